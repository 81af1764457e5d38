#pragma once
// The report preview: one page at a time, drawn when it is shown, so a report
// of thousands of pages opens at once. Zoom, page navigation, find, page
// set-up, printing through the system's print dialog and saving as PDF.

#include "ui/report_engine.h"

#include <QDialog>
#include <QImage>
#include <memory>

class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;

class ReportPreview : public QDialog {
    Q_OBJECT
  public:
    enum class ZoomMode { FitWidth, FitPage, Fixed };

    explicit ReportPreview(const Report &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int currentPage() const { return m_page; }
    // Shows the page (0-based), kept within the report.
    void showPage(int page);
    ZoomMode zoomMode() const { return m_mode; }
    // Screen pixels per pixel of the page at 96 dots an inch (1.0 is actual size).
    double zoom() const { return m_zoom; }
    void setZoom(ZoomMode mode, double zoom = 1.0);
    // The page as last drawn.
    const QImage &pageImage() const { return m_image; }

    // Toolbar actions, also reached by their object names.
    void zoomIn();
    void zoomOut();
    // Jumps to the next page holding the text of the find box.
    void findNext();
    void printReport();
    void pageSetup();
    void savePdf();

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    void render();
    void updateControls();
    QPrinter &printer();

    Report m_report;
    int m_page = 0;
    ZoomMode m_mode = ZoomMode::FitWidth;
    double m_zoom = 1.0;
    QImage m_image;
    std::unique_ptr<QPrinter> m_printer;

    QScrollArea *m_scroll;
    QLabel *m_view;
    QSpinBox *m_pageBox;
    QLabel *m_pages;
    QLabel *m_zoomLabel;
    QLineEdit *m_find;
};
