#pragma once
// The platform of the tests: records messages and printed lines, answers
// questions and file dialogs from queues, and pins the clock.

#include "ui/platform.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QStringList>

// A report shown in the preview: its template file and the texts of each page.
struct ShownReport {
    QString fileName;
    QList<QStringList> pages;
};

struct Message {
    QString kind; // "error", "information", "question", "plain"
    QString text;
    bool operator==(const Message &o) const { return kind == o.kind && text == o.text; }
};

class FakePlatform : public Platform {
public:
    void error(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    void plain(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString folder(QWidget *parent, const QString &caption, const QString &start) override;
    std::unique_ptr<TextPrintJob> textPrintJob() override;
    bool hasSpreadsheetApp() override { return spreadsheetApp; }
    bool openWorkbook(const QString &path) override;
    void showReport(QWidget *parent, const Report &report) override;
    bool printImage(QWidget *, const QImage &image) override {
        printedImages << image;
        return true;
    }
    QDate today() override { return clock.date(); }
    QDateTime now() override { return clock; }
    void pause(int ms) override { pauses << ms; }
    QRect workArea() override { return QRect(0, 0, 1280, 1000); }

    // Texts of the recorded messages, in order.
    QStringList texts() const;
    // The last message's text, or empty.
    QString lastText() const;
    void clear();

    QList<Message> messages;
    // Answers of question(); true (OK) when empty.
    QList<bool> answers;
    // Results of the file dialogs, taken in order; empty (cancel) when none left.
    QStringList fileNames;
    QDateTime clock{QDate(2024, 6, 15), QTime(10, 30, 0)};
    QList<int> pauses;

    // Every line sent to the printer; a page end shows as "<new page>",
    // a finished job as "<end>".
    QStringList printed;
    // When set, the print job fails at begin() with this text.
    QString printFailure;
    int printJobs = 0;

    // Every image printed through the print dialog.
    QList<QImage> printedImages;

    // Every report shown in the preview, in order.
    QList<ShownReport> reports;

    bool spreadsheetApp = true;
    // When false, opening a workbook fails (and nothing is recorded).
    bool workbookOpens = true;
    QStringList openedWorkbooks;
};
