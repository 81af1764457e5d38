#pragma once
// The one seam between the screens and the desktop: message boxes, file
// dialogs, the receipt printer, the spreadsheet application, the report
// preview, the clock and the desktop work area. Production uses QtPlatform; tests install a fake.

#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QString>
#include <memory>

class QImage;
class QWidget;
class Report;

// A plain-text print job on the default printer.
class TextPrintJob {
public:
    virtual ~TextPrintJob() = default;
    // Starts the document; false (with errorText) when no printer can be used.
    virtual bool begin() = 0;
    // Prints one line at the current position and moves to the next line.
    virtual bool line(const QString &text) = 0;
    // Ends the current page and starts a new one.
    virtual bool newPage() = 0;
    // Ends the document and hands it to the printer.
    virtual bool end() = 0;
    virtual QString errorText() const = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Message boxes titled "信息提示".
    virtual void error(QWidget *parent, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &text) = 0;
    // Question with OK and Cancel; true for OK.
    virtual bool question(QWidget *parent, const QString &text) = 0;
    // The plain box for an error a screen does not catch: the error's own text.
    virtual void plain(QWidget *parent, const QString &text) = 0;

    // File dialogs; an empty result means the operator cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &filter) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter) = 0;
    virtual QString folder(QWidget *parent, const QString &caption, const QString &start) = 0;

    virtual std::unique_ptr<TextPrintJob> textPrintJob() = 0;

    // The desktop's spreadsheet application: whether one exists, and opening a
    // written workbook in it.
    virtual bool hasSpreadsheetApp() = 0;
    virtual bool openWorkbook(const QString &path) = 0;

    // Shows a built report in the modal preview, from which the operator
    // prints; returns when the preview is closed.
    virtual void showReport(QWidget *parent, const Report &report) = 0;

    // Prints one page holding the image, through the print dialog (printer,
    // copies); false when the operator cancelled or printing failed.
    virtual bool printImage(QWidget *parent, const QImage &image) = 0;

    virtual QDate today() = 0;
    virtual QDateTime now() = 0;
    // Lets the screen repaint, then blocks for ms milliseconds.
    virtual void pause(int ms) = 0;

    // The desktop without the task bar.
    virtual QRect workArea() = 0;
};

// The platform in use. QtPlatform until another one is installed.
Platform &platform();
// Installs p (not owned) as the platform; nullptr restores QtPlatform.
void setPlatform(Platform *p);
