/*
 * Shows a report one page at a time. `render` draws only the current page into a `QImage` at the
 * zoom's resolution and shows it in a label inside a scroll area. The toolbar actions, the page
 * spin box and the find box all lead to `showPage`, `setZoom` or `render`. `updateControls` keeps
 * the spin box and page count label in step without feeding back into `showPage`. Printing and
 * page setup share one printer that is created once and takes the report's page layout each time
 * it is fetched; printing and PDF export report progress through a cancellable dialog, and
 * database errors are shown in a box rather than passed on.
 */
#include "ui/report_preview.h"

#include "db/db_error.h"
#include "ui/platform.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Fixed zoom levels that `zoomIn` and `zoomOut` step through; `setZoom` also clamps any fixed zoom
// to the first and last of them, 0.25 to 4.0.
const QList<double> kZoomSteps{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Pixels per inch at zoom 1.0; `render` multiplies it by the zoom to get the resolution the page
// is drawn at.
constexpr double kScreenDpi = 96.0;
constexpr int kGap = 12; // pixels around the page in the view

// A progress dialog with a cancel button for a long print, shown when the
// print takes longer than a moment.
class PrintProgress {
  public:
    // The range starts at 0 to 1 and the callback replaces the maximum with the real total. The
    // dialog stays hidden unless the work runs past 500 ms, and window modality blocks the preview
    // meanwhile.
    PrintProgress(QWidget *parent, const QString &label)
        : m_dialog(label, QStringLiteral("取消"), 0, 1, parent) {
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
    }
    // The returned function shows done out of total and returns false once cancel has been
    // pressed. It captures `this`, so it must not be called after this object is gone; both
    // callers keep the object on the stack across the whole call.
    Report::Progress callback() {
        return [this](int done, int total) {
            m_dialog.setMaximum(total);
            m_dialog.setValue(done);
            return !m_dialog.wasCanceled();
        };
    }
    // Lets a caller tell a cancel from a real failure, so no error box follows a cancel.
    bool cancelled() const { return m_dialog.wasCanceled(); }

  private:
    QProgressDialog m_dialog;
};

} // namespace

// Builds the toolbar, then the scroll area holding the page label, then sizes the dialog and draws
// the first page. `render` must come last because it reads the viewport size and writes the zoom
// label created above.
ReportPreview::ReportPreview(const Report &report, QWidget *parent)
    : QDialog(parent), m_report(report) {
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);

    auto *bar = new QToolBar(this);
    // Adds a toolbar action named so it can be found by object name, wired to the slot, with a
    // shortcut only when one is given.
    auto action = [this, bar](const char *name, const QString &text, auto slot,
                              const QKeySequence &key = {}) {
        QAction *a = bar->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    action("fitWidth", QStringLiteral("适合宽度"), [this] { setZoom(ZoomMode::FitWidth); });
    action("fitPage", QStringLiteral("适合页面"), [this] { setZoom(ZoomMode::FitPage); });
    action("zoomIn", QStringLiteral("放大"), &ReportPreview::zoomIn, QKeySequence::ZoomIn);
    action("zoomOut", QStringLiteral("缩小"), &ReportPreview::zoomOut, QKeySequence::ZoomOut);
    m_zoomLabel = new QLabel(bar);
    m_zoomLabel->setMinimumWidth(48);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_zoomLabel);
    bar->addSeparator();
    action(
        "firstPage", QStringLiteral("首页"), [this] { showPage(0); },
        QKeySequence(Qt::CTRL | Qt::Key_Home));
    action(
        "previousPage", QStringLiteral("上一页"), [this] { showPage(m_page - 1); },
        QKeySequence(Qt::Key_PageUp));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setRange(1, m_report.pageCount());
    // Without keyboard tracking the spin box emits `valueChanged` only when editing finishes, so
    // typing 12 does not jump to page 1 on the way.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    m_pages = new QLabel(bar);
    bar->addWidget(m_pages);
    action(
        "nextPage", QStringLiteral("下一页"), [this] { showPage(m_page + 1); },
        QKeySequence(Qt::Key_PageDown));
    action(
        "lastPage", QStringLiteral("末页"), [this] { showPage(m_report.pageCount() - 1); },
        QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    action("print", QStringLiteral("打印"), &ReportPreview::printReport, QKeySequence::Print);
    action("pageSetup", QStringLiteral("页面设置"), &ReportPreview::pageSetup);
    action("savePdf", QStringLiteral("保存为PDF"), &ReportPreview::savePdf);
    bar->addSeparator();
    m_find = new QLineEdit(bar);
    m_find->setObjectName(QStringLiteral("findText"));
    m_find->setPlaceholderText(QStringLiteral("查找内容"));
    m_find->setMaximumWidth(160);
    bar->addWidget(m_find);
    action("findNext", QStringLiteral("查找"), &ReportPreview::findNext, QKeySequence::FindNext);
    // The find shortcut lives on the dialog rather than the toolbar, so it works from anywhere in
    // the preview and adds no button; it only moves focus to the find box.
    auto *findKey = new QAction(this);
    findKey->setShortcut(QKeySequence::Find);
    connect(findKey, &QAction::triggered, m_find, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    addAction(findKey);
    bar->addSeparator();
    action("close", QStringLiteral("关闭"), &QDialog::accept);

    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("page"));
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_view);
    // Watching the viewport lets `eventFilter` refit the page whenever the visible area changes
    // size.
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    // The spin box is 1-based and `showPage` is 0-based, hence v - 1.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(m_find, &QLineEdit::returnPressed, this, &ReportPreview::findNext);

    const QRect area = platform().workArea();
    // For example, a 1920 by 1040 work area gives a 1536 by 936 dialog.
    resize(area.width() * 4 / 5, area.height() * 9 / 10);
    updateControls();
    render();
}

ReportPreview::~ReportPreview() = default;

// Clamping makes previous on the first page and next on the last do nothing visible. Redrawing is
// skipped when the page is unchanged and an image already exists; a new page starts scrolled to
// the top.
void ReportPreview::showPage(int page) {
    page = qBound(0, page, m_report.pageCount() - 1);
    if (page == m_page && !m_image.isNull())
        return;
    m_page = page;
    updateControls();
    render();
    m_scroll->verticalScrollBar()->setValue(0);
}

// `zoom` is used only for Fixed; in the fit modes `render` computes `m_zoom` from the viewport
// instead.
void ReportPreview::setZoom(ZoomMode mode, double zoom) {
    m_mode = mode;
    if (mode == ZoomMode::Fixed)
        m_zoom = qBound(kZoomSteps.first(), zoom, kZoomSteps.last());
    render();
}

// Picks the first step above the current zoom; the 1e-6 margin keeps a zoom that already equals a
// step from picking that step again. At 0.545 it moves to 0.75, at 1.0 to 1.25, and at 4.0 nothing
// happens.
void ReportPreview::zoomIn() {
    for (double z : kZoomSteps)
        if (z > m_zoom + 1e-6)
            return setZoom(ZoomMode::Fixed, z);
}

// Mirror of `zoomIn` from the top: at 0.545 it moves to 0.5, at 1.0 to 0.75, and at 0.25 nothing
// happens.
void ReportPreview::zoomOut() {
    for (auto it = kZoomSteps.crbegin(); it != kZoomSteps.crend(); ++it)
        if (*it < m_zoom - 1e-6)
            return setZoom(ZoomMode::Fixed, *it);
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *e) {
    // A fitted page follows the size of the room it is shown in.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && m_mode != ZoomMode::Fixed)
        render();
    return QDialog::eventFilter(watched, e);
}

// The signal blocker stops `setValue` from emitting `valueChanged`, which would call `showPage`
// again from inside `showPage` or `pageSetup`. The range is reset as well because page setup can
// change the page count.
void ReportPreview::updateControls() {
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(1, m_report.pageCount());
    m_pageBox->setValue(m_page + 1);
    m_pages->setText(QStringLiteral(" / %1 ").arg(m_report.pageCount()));
}

void ReportPreview::render() {
    const QSizeF paper = m_report.pageLayout().fullRect(QPageLayout::Inch).size();
    if (m_mode != ZoomMode::Fixed) {
        // For a Letter page, 8.5 by 11 inches, a viewport of 840 by 600 leaves room 816 by 576. So
        // `byWidth` is 816 / 816 = 1.0 and `byHeight` is 576 / 1056 ≈ 0.545: FitWidth shows 100%,
        // FitPage 55%. The floor of 0.1 keeps a tiny viewport from giving an empty image.
        const QSize room = m_scroll->viewport()->size() - QSize(2 * kGap, 2 * kGap);
        const double byWidth = room.width() / (paper.width() * kScreenDpi);
        const double byHeight = room.height() / (paper.height() * kScreenDpi);
        m_zoom = qMax(0.1, m_mode == ZoomMode::FitWidth ? byWidth : qMin(byWidth, byHeight));
    }
    m_zoomLabel->setText(QStringLiteral("%1%").arg(std::lround(m_zoom * 100)));
    const double dpi = kScreenDpi * m_zoom;
    const QSize size(qRound(paper.width() * dpi), qRound(paper.height() * dpi));
    // The image is reallocated only when its pixel size or resolution changes. The resolution is
    // stored as dots per metre, for example 96 / 0.0254 ≈ 3780 at zoom 1.0, so sizes given in
    // physical units scale with the zoom.
    if (m_image.size() != size || m_image.dotsPerMeterX() != qRound(dpi / 0.0254)) {
        m_image = QImage(size, QImage::Format_RGB32);
        m_image.setDotsPerMeterX(qRound(dpi / 0.0254));
        m_image.setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    // Cleared on every call because `paintPage` draws over whatever the reused image held.
    m_image.fill(Qt::white);
    // The painter lives inside the try block so it has finished before the image becomes a pixmap.
    // After a database error the box is shown and the page, as far as it got drawn, is still
    // displayed.
    try {
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_report.paintPage(p, m_page);
    } catch (const DbError &e) {
        platform().plain(this, e.text());
    }
    m_view->setPixmap(QPixmap::fromImage(m_image));
    m_view->resize(size);
}

// Passes the current page to `findText` as the starting point. A negative result brings up a
// not-found box; a database error shows the plain box and leaves the page where it was.
void ReportPreview::findNext() {
    const QString text = m_find->text().trimmed();
    if (text.isEmpty())
        return;
    int page = -1;
    try {
        page = m_report.findText(text, m_page);
    } catch (const DbError &e) {
        platform().plain(this, e.text());
        return;
    }
    if (page < 0)
        platform().information(this, QStringLiteral("找不到“%1”。").arg(text));
    else
        showPage(page);
}

// Created once and kept, so settings chosen in the print or page setup dialogs carry over between
// calls. The report's layout is applied on every call so the printer matches it.
QPrinter &ReportPreview::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(false);
    m_printer->setPageLayout(m_report.pageLayout());
    return *m_printer;
}

void ReportPreview::printReport() {
    QPrinter &p = printer();
    QPrintDialog dialog(&p, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setMinMax(1, m_report.pageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Turns the dialog's 1-based range into 0-based pages: entering 3 to 5 prints pages 2 to 4
    // here. The current-page choice prints only `m_page`, and any other choice prints all pages.
    int first = 0, last = m_report.pageCount() - 1;
    if (p.printRange() == QPrinter::PageRange) {
        first = p.fromPage() - 1;
        last = p.toPage() - 1;
    } else if (p.printRange() == QPrinter::CurrentPage) {
        first = last = m_page;
    }
    try {
        PrintProgress progress(this, QStringLiteral("正在打印……"));
        // A false result counts as a failure only when the operator did not cancel.
        if (!m_report.print(p, first, last, progress.callback()) && !progress.cancelled())
            platform().error(this, QStringLiteral("打印失败！"));
    } catch (const DbError &e) {
        platform().plain(this, e.text());
    }
}

// Edits the shared printer's layout and hands it to the report, which can change the page count.
// The current page is pulled back within the new count before the controls and the image are
// refreshed. A layout the report refuses shows an error and leaves the preview unchanged.
void ReportPreview::pageSetup() {
    QPrinter &p = printer();
    QPageSetupDialog dialog(&p, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        m_report.setPageLayout(p.pageLayout());
    } catch (const ReportError &e) {
        platform().error(this, e.text());
        return;
    }
    m_page = qMin(m_page, m_report.pageCount() - 1);
    updateControls();
    render();
}

// A name typed without an extension gets .pdf added: report becomes report.pdf, while a.txt is
// kept as it is.
void ReportPreview::savePdf() {
    QString path = platform().saveFileName(this, QStringLiteral("保存为PDF"),
                                           QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    try {
        PrintProgress progress(this, QStringLiteral("正在保存 PDF 文件……"));
        if (!m_report.writePdf(path, progress.callback()) && !progress.cancelled())
            platform().error(this, QStringLiteral("PDF 文件保存失败！"));
    } catch (const DbError &e) {
        platform().plain(this, e.text());
    }
}
