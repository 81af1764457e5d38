/*
 * Implements Platform with Qt widgets and services. Message boxes share the fixed title kTitle,
 * except plain, which uses the application's name. QtTextPrintJob prints text lines on the default
 * printer. begin must come first, since it creates the printer and starts the painter that line,
 * newPage and end use. line keeps the vertical position between calls. The other methods wrap Qt
 * dialogs, desktop services, the clock and the screen.
 */
#include "ui/qt_platform.h"

#include "ui/report_preview.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace {

// The title shared by the error, information and question boxes.
const QString kTitle = QStringLiteral("信息提示");

// Prints lines top to bottom in the printer's default font; a line wider than
// the page wraps, a full page continues on the next one.
class QtTextPrintJob : public TextPrintJob {
  public:
    // Fails with errorText set when there is no default printer or the painter cannot start on it;
    // m_y restarts at the top of the page.
    bool begin() override {
        if (QPrinterInfo::defaultPrinter().isNull()) {
            m_error = QStringLiteral("没有默认打印机");
            return false;
        }
        m_printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter());
        if (!m_painter.begin(m_printer.get())) {
            m_error = QStringLiteral("打印机无法使用");
            return false;
        }
        m_y = 0;
        return true;
    }
    bool line(const QString &text) override {
        const QRect page = m_painter.viewport();
        // Measured for the printer device, so widths are in the same pixels as the viewport.
        const QFontMetrics fm(m_painter.font(), m_printer.get());
        const int h = fm.lineSpacing();
        QString rest = text;
        do {
            int n = rest.size();
            // Shrinks the piece one character at a time until it fits the page width. It keeps at
            // least one character, so a too-wide character still prints and the loop moves on. An
            // empty text still prints one blank line, because the do-while runs once.
            while (n > 1 && fm.horizontalAdvance(rest.left(n)) > page.width())
                --n;
            if (m_y + h > page.height() && !newPage())
                return false;
            // drawText takes a baseline, so the ascent is added to the line's top.
            m_painter.drawText(0, m_y + fm.ascent(), rest.left(n));
            m_y += h;
            rest = rest.mid(n);
        } while (!rest.isEmpty());
        return true;
    }
    bool newPage() override {
        // m_y is reset even when the new page fails.
        m_y = 0;
        if (!m_printer->newPage()) {
            m_error = QStringLiteral("打印机无法换页");
            return false;
        }
        return true;
    }
    bool end() override {
        if (!m_painter.end()) {
            m_error = QStringLiteral("打印失败");
            return false;
        }
        return true;
    }
    QString errorText() const override { return m_error; }

  private:
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    // Top of the next line in device pixels, measured from the viewport's top.
    int m_y = 0;
    QString m_error;
};

} // namespace

void QtPlatform::error(QWidget *parent, const QString &text) {
    QMessageBox::critical(parent, kTitle, text);
}

void QtPlatform::information(QWidget *parent, const QString &text) {
    QMessageBox::information(parent, kTitle, text);
}

bool QtPlatform::question(QWidget *parent, const QString &text) {
    // OK is also the default button, so Enter answers true.
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

void QtPlatform::plain(QWidget *parent, const QString &text) {
    QMessageBox::warning(parent, QApplication::applicationName(), text);
}

// No starting directory is given, so the dialog chooses its own.
QString QtPlatform::saveFileName(QWidget *parent, const QString &caption, const QString &filter) {
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

QString QtPlatform::openFileName(QWidget *parent, const QString &caption, const QString &filter) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString QtPlatform::folder(QWidget *parent, const QString &caption, const QString &start) {
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

std::unique_ptr<TextPrintJob> QtPlatform::textPrintJob() {
    return std::make_unique<QtTextPrintJob>();
}

// Searches the executable path for a fixed list of program names; the first one found is enough.
bool QtPlatform::hasSpreadsheetApp() {
    for (const char *exe : {"localc", "libreoffice", "soffice", "gnumeric", "et"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(exe)).isEmpty())
            return true;
    return false;
}

bool QtPlatform::openWorkbook(const QString &path) {
    // Hands the file to the desktop's default handler for its type; the result says whether that
    // request was accepted.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtPlatform::showReport(QWidget *parent, const Report &report) {
    ReportPreview preview(report, parent);
    // Modal: returns when the preview is closed, and the preview is destroyed here.
    preview.exec();
}

bool QtPlatform::printImage(QWidget *parent, const QImage &image) {
    QPrinter printer;
    // An image wider than it is tall prints in landscape.
    printer.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The whole image on the page, as large as it fits.
    const QRect page = painter.viewport();
    // Scales to the largest size that fits while keeping the shape: a 2000×1000 image on a
    // 4000×3000 page becomes 4000×2000.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    // The viewport shrinks to that size at the page corner, and the window is the image's own
    // pixel rectangle, so drawing at 0,0 fills the scaled area.
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
    return painter.end();
}

QDate QtPlatform::today() {
    return QDate::currentDate();
}

QDateTime QtPlatform::now() {
    return QDateTime::currentDateTime();
}

void QtPlatform::pause(int ms) {
    // Pending events, such as repaints, run first; none run during the sleep.
    QApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(ms));
}

QRect QtPlatform::workArea() {
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    // Fallback size when there is no primary screen.
    return QRect(0, 0, 1024, 768);
}
