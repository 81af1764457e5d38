/*
 * Declares the production Platform, which overrides all sixteen of its pure virtual operations
 * with Qt-based ones. platform() returns a static instance of this class whenever no other
 * platform is installed.
 */
#pragma once
// The production platform: Qt message boxes, dialogs, printer and clock.

#include "ui/platform.h"

// Declares no data members, so each call stands alone.
class QtPlatform : public Platform {
public:
    void error(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    void plain(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString folder(QWidget *parent, const QString &caption, const QString &start) override;
    std::unique_ptr<TextPrintJob> textPrintJob() override;
    bool hasSpreadsheetApp() override;
    bool openWorkbook(const QString &path) override;
    void showReport(QWidget *parent, const Report &report) override;
    bool printImage(QWidget *parent, const QImage &image) override;
    QDate today() override;
    QDateTime now() override;
    void pause(int ms) override;
    QRect workArea() override;
};
