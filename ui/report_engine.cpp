/*
 * Lays a report template over the rows of a list query and draws its pages through a Sink, so that
 * painting, printing, PDF writing, text extraction and search share one drawing path. The
 * constructor gathers variables and calls layOut, which turns the page layout into bands, column
 * positions, rows per page and the page count. All later drawing reads only these results.
 * firstRow, pageOfRow and rowsOn place any row by arithmetic on the row count, without reading the
 * list. drawPage fetches a page's rows by index, while print and findText stream the list once.
 * Summary figures are queried once and cached.
 */
#include "ui/report_engine.h"

#include "core/data_module.h"
#include "core/list_query.h"
#include "core/numbers.h"
#include "ui/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

// A point is 1/72 inch, and an inch is 25.4 mm, which gives about 0.3528 mm per point.
constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kLineSpacing = 1.5; // a line's height in font sizes
constexpr double kPad = 1.0;         // millimetres between a cell's text and its edges

// True when the condition has no field, or when the field's presence in the list matches want.
// With want false, the item shows only when the list lacks the field.
bool shown(const ReportCondition &c, const QStringList &fields) {
    return c.field.isEmpty() || fields.contains(c.field) == c.want;
}

// A value with a fixed number of decimals, halves away from zero.
QString fixed(double v, int decimals) {
    // The small nudge toward the value's sign rounds values stored just below a half. 2.345 times
    // 100 is 234.4999..., and adding 1e-6 rounds it to 235, giving 2.35; -2.345 likewise gives
    // -2.35.
    const double scale = std::pow(10.0, decimals);
    double r = std::round(v * scale + (v >= 0 ? 1e-6 : -1e-6)) / scale;
    // -0.001 at two decimals rounds to -0.0, which would print as -0.00; assigning 0 clears the
    // sign.
    if (r == 0)
        r = 0; // no "-0.00"
    return QString::number(r, 'f', decimals);
}

// Paints on the painter's device: millimetres to device pixels.
class PainterSink : public Report::Sink {
  public:
    // The scale factors are device pixels per millimetre. At 600 dpi, 600/25.4 is about 23.6, so
    // the 0.2 mm pen is about 4.7 pixels wide.
    explicit PainterSink(QPainter &p)
        : m_p(p), m_kx(p.device()->logicalDpiX() / 25.4), m_ky(p.device()->logicalDpiY() / 25.4) {
        QPen pen(Qt::black);
        pen.setWidthF(0.2 * m_kx);
        m_p.setPen(pen);
    }
    // Drawn at a computed baseline rather than laid out in a rectangle: a
    // report draws a million cells, and the plain call is several times faster.
    void text(const QRectF &mm, const QString &s, const QFont &font, Qt::Alignment align) override {
        // Empty cells draw nothing and leave the cached font untouched.
        if (s.isEmpty())
            return;
        const QRectF r(mm.x() * m_kx, mm.y() * m_ky, mm.width() * m_kx, mm.height() * m_ky);
        // Font metrics are rebuilt only when the font changes, since consecutive cells mostly
        // share one font.
        if (!m_fm || !(m_font == font)) {
            m_font = font;
            m_p.setFont(font);
            m_fm.emplace(font, m_p.device());
        }
        QString shown = s;
        double w = m_fm->horizontalAdvance(s);
        // Text wider than its cell is cut with an ellipsis, and the width is measured again so
        // that alignment uses the shortened text.
        if (w > r.width()) {
            shown = m_fm->elidedText(s, Qt::ElideRight, r.width());
            w = m_fm->horizontalAdvance(shown);
        }
        const double x = align & Qt::AlignRight     ? r.right() - w
                         : align & Qt::AlignHCenter ? r.x() + (r.width() - w) / 2
                                                    : r.x();
        // drawText takes a baseline: the line box is centred vertically in the cell, and the
        // ascent moves from its top to the baseline.
        const double y = r.y() + (r.height() - m_fm->height()) / 2 + m_fm->ascent();
        m_p.drawText(QPointF(x, y), shown);
    }
    void rule(double y, double x1, double x2) override {
        m_p.drawLine(QPointF(x1 * m_kx, y * m_ky), QPointF(x2 * m_kx, y * m_ky));
    }

  private:
    QPainter &m_p;
    double m_kx, m_ky;
    QFont m_font;
    std::optional<QFontMetricsF> m_fm;
};

// Collects the texts of a page.
class TextSink : public Report::Sink {
  public:
    // Keeps every text whole and in drawing order, ignoring position, font and width, so nothing
    // is shortened here.
    void text(const QRectF &, const QString &s, const QFont &, Qt::Alignment) override {
        texts << s;
    }
    void rule(double, double, double) override {}
    QStringList texts;
};

} // namespace

Report::Report(ReportTemplate tpl, const ListQuery *list, const QVariantMap &variables)
    : m_tpl(std::move(tpl)), m_list(list), m_layout(m_tpl.pageLayout()) {
    // A null or closed list leaves no fields and zero rows. The row count is fixed here, and later
    // changes to the list are not seen.
    if (m_list && m_list->isOpen()) {
        m_fields = m_list->fieldNames();
        m_rows = m_list->recordCount();
    }
    // Built-in values go in first, so that same-named values from the caller replace them, since
    // QHash::insert overwrites an existing key.
    const QDateTime now = platform().now();
    m_vars.insert(QStringLiteral("date"), dateText(now.date()));
    m_vars.insert(QStringLiteral("time"), timeText(now.time()));
    if (TDM *dm = DM()) {
        m_vars.insert(QStringLiteral("dwmc"), dm->session.dwmc);
        m_vars.insert(QStringLiteral("czy"), dm->session.czymc);
    }
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        QString v = it.value().toString();
        // A value in single quotes is a text literal: the outer quotes are dropped and doubled
        // quotes collapse, so 'a''b' becomes a'b. Unquoted values are kept as they are.
        if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
            v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        m_vars.insert(it.key(), v);
    }
    // Every variable used in the four text bands must have a value before any layout is done. page
    // and pages are filled in per page when drawing.
    for (const auto *band : {&m_tpl.title, &m_tpl.header, &m_tpl.summary, &m_tpl.footer})
        for (const ReportText &t : *band)
            for (const QString &name : textVariables(t.text))
                if (!m_vars.contains(name) && name != QLatin1String("page") &&
                    name != QLatin1String("pages"))
                    throw ReportError(m_tpl.fileName, t.line,
                                      QStringLiteral("变量 [%1] 没有值").arg(name));
    layOut();
}

void Report::setPageLayout(const QPageLayout &layout) {
    // If the new page has no room, the old layout is put back and laid out again before
    // rethrowing, so the derived sizes match m_layout once more.
    const QPageLayout old = m_layout;
    m_layout = layout;
    try {
        layOut();
    } catch (const ReportError &) {
        m_layout = old;
        layOut();
        throw;
    }
}

double Report::lineHeight(double points) const {
    return (points > 0 ? points : m_tpl.fontSize) * kMmPerPoint * kLineSpacing;
}

// Only the listed line indices count, so hidden lines take no height.
double Report::bandHeight(const QList<int> &lines, const QList<ReportText> &band) const {
    double h = 0;
    for (int i : lines)
        h += lineHeight(band.at(i).size);
    return h;
}

QFont Report::font(double points, bool bold) const {
    QFont f;
    f.setPointSizeF(points > 0 ? points : m_tpl.fontSize);
    f.setBold(bold);
    return f;
}

void Report::layOut() {
    // Keeps the indices of band lines whose condition holds for this list's fields.
    auto pick = [this](const QList<ReportText> &band) {
        QList<int> out;
        for (int i = 0; i < band.size(); ++i)
            if (shown(band.at(i).when, m_fields))
                out << i;
        return out;
    };
    m_title = pick(m_tpl.title);
    m_header = pick(m_tpl.header);
    m_summary = pick(m_tpl.summary);
    m_footer = pick(m_tpl.footer);

    // The printable area in millimetres, measured on the paper; every later position lies inside
    // it.
    m_body = m_layout.paintRect(QPageLayout::Millimeter);
    m_rowHeight = lineHeight(0);

    // Shown columns share the body width in proportion to their template widths: widths 1, 2 and 2
    // on 190 mm give 38, 76 and 76 mm, laid side by side from the left edge.
    m_columns.clear();
    double shares = 0;
    for (int i = 0; i < m_tpl.columns.size(); ++i)
        if (shown(m_tpl.columns.at(i).when, m_fields)) {
            m_columns << Column{i, 0, 0};
            shares += m_tpl.columns.at(i).width;
        }
    double x = m_body.left();
    for (Column &c : m_columns) {
        c.x = x;
        c.width = m_body.width() * m_tpl.columns.at(c.index).width / shares;
        x += c.width;
    }
    // Each shown total attaches to the first shown column with its field; a total whose field has
    // no shown column is left out.
    m_totals.clear();
    for (int i = 0; i < m_tpl.totals.size(); ++i) {
        const ReportTotal &t = m_tpl.totals.at(i);
        if (!shown(t.when, m_fields))
            continue;
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_tpl.columns.at(m_columns.at(c).index).field == t.field) {
                m_totals << Total{i, c};
                break;
            }
    }

    // A non-empty title and a non-empty footer each get half a row of space separating them from
    // the table.
    m_titleHeight = bandHeight(m_title, m_tpl.title);
    if (m_titleHeight > 0)
        m_titleHeight += m_rowHeight / 2;
    m_headerHeight = bandHeight(m_header, m_tpl.header);
    m_footerHeight = bandHeight(m_footer, m_tpl.footer);
    if (m_footerHeight > 0)
        m_footerHeight += m_rowHeight / 2;
    // The totals line takes one row, and only when there is at least one total.
    m_summaryHeight = (m_totals.isEmpty() ? 0 : m_rowHeight) + bandHeight(m_summary, m_tpl.summary);

    // Room for rows under the captions and above the footer.
    const double other = m_body.height() - m_headerHeight - m_rowHeight - m_footerHeight;
    const double first = other - m_titleHeight;
    // The 1e-9 lets a quotient that floating-point sums leave just under a whole number still
    // count as that number. For example, a 277 mm body with a 10 mm header, a 5 mm caption row and
    // a 12 mm footer leaves 250 mm, which holds 50 rows; a 20 mm title leaves 46 rows on the first
    // page.
    m_rowsFirst = static_cast<int>(std::floor(first / m_rowHeight + 1e-9));
    m_rowsOther = static_cast<int>(std::floor(other / m_rowHeight + 1e-9));
    if (m_columns.isEmpty())
        throw ReportError(m_tpl.fileName, 0, QStringLiteral("没有可打印的列"));
    if (m_rowsFirst < 1 || m_rowsOther < 1)
        throw ReportError(m_tpl.fileName, 0, QStringLiteral("页面太小，放不下一行数据"));

    int lastRows;
    double lastRoom;
    // With 46 and 50 rows per page, 100 rows give 1 + (54 + 49) / 50 = 3 pages, the last holding
    // 100 - 46 - 50 = 4 rows. An empty list still gets one page. 96 rows fill the second page
    // exactly, so any summary then adds a third page that holds only the summary.
    if (m_rows <= m_rowsFirst) {
        m_pages = 1;
        lastRows = m_rows;
        lastRoom = first;
    } else {
        m_pages = 1 + (m_rows - m_rowsFirst + m_rowsOther - 1) / m_rowsOther;
        lastRows = m_rows - m_rowsFirst - (m_pages - 2) * m_rowsOther;
        lastRoom = other;
    }
    // The summary goes on a page of its own when the last one is full.
    if (lastRoom - lastRows * m_rowHeight < m_summaryHeight - 1e-9)
        ++m_pages;
}

// Counts the rows before the page, capped at the row count so that the summary-only page starts
// after the last row: with 46 and 50 rows per page, page 2 starts at row 96.
int Report::firstRow(int page) const {
    return page == 0 ? 0 : qMin(m_rows, m_rowsFirst + (page - 1) * m_rowsOther);
}

// The inverse of firstRow: row 95 falls on page 1 + 49/50 = 1, and row 96 on page 2.
int Report::pageOfRow(int row) const {
    return row < m_rowsFirst ? 0 : 1 + (row - m_rowsFirst) / m_rowsOther;
}

// Clamped at 0, so a page past the rows, such as the summary-only page, draws no rows.
int Report::rowsOn(int page) const {
    return qBound(0, m_rows - firstRow(page), page == 0 ? m_rowsFirst : m_rowsOther);
}

// Rows start below the title on the first page, then below the header and the caption row.
double Report::rowsTop(int page) const {
    return m_body.top() + (page == 0 ? m_titleHeight : 0) + m_headerHeight + m_rowHeight;
}

// page is 0-based here but printed 1-based; an unknown name gives an empty string.
QString Report::variable(const QString &name, int page) const {
    if (name == QLatin1String("page"))
        return QString::number(page + 1);
    if (name == QLatin1String("pages"))
        return QString::number(m_pages);
    return m_vars.value(name);
}

// A missing field or a null value leaves the cell empty. With decimals set, values that convert to
// a number are formatted by fixed; others, such as text, print unchanged.
QString Report::cell(const QSqlRecord &r, const ReportColumn &c) const {
    const int i = r.indexOf(c.field);
    if (i < 0 || r.isNull(i))
        return QString();
    const QVariant v = r.value(i);
    if (c.decimals >= 0) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return fixed(d, c.decimals);
    }
    return v.toString();
}

void Report::drawTexts(Sink &sink, const QList<int> &lines, const QList<ReportText> &band, double y,
                       int page) const {
    // Each line spans the full body width at its own height, with its variables expanded for this
    // page.
    for (int i : lines) {
        const ReportText &t = band.at(i);
        const double h = lineHeight(t.size);
        sink.text(QRectF(m_body.left(), y, m_body.width(), h),
                  expandText(t.text, [&](const QString &n) { return variable(n, page); }),
                  font(t.size, t.bold), t.align);
        y += h;
    }
}

void Report::drawFrame(Sink &sink, int page) const {
    // The title is drawn only on the first page. Then come the header, a rule, the bold captions
    // inset by kPad, and a rule under the caption row.
    double y = m_body.top();
    if (page == 0) {
        drawTexts(sink, m_title, m_tpl.title, y, page);
        y += m_titleHeight;
    }
    drawTexts(sink, m_header, m_tpl.header, y, page);
    y += m_headerHeight;
    const QFont bold = font(0, true);
    sink.rule(y, m_body.left(), m_body.right());
    for (const Column &c : m_columns) {
        const ReportColumn &col = m_tpl.columns.at(c.index);
        sink.text(QRectF(c.x + kPad, y, c.width - 2 * kPad, m_rowHeight), col.caption, bold,
                  col.align);
    }
    sink.rule(y + m_rowHeight, m_body.left(), m_body.right());
}

void Report::drawRow(Sink &sink, int page, int slot, const QSqlRecord &r) const {
    // slot counts rows from the top of this page's rows, not from the start of the list.
    const double y = rowsTop(page) + slot * m_rowHeight;
    const QFont plain = font(0, false);
    for (const Column &c : m_columns) {
        const ReportColumn &col = m_tpl.columns.at(c.index);
        sink.text(QRectF(c.x + kPad, y, c.width - 2 * kPad, m_rowHeight), cell(r, col), plain,
                  col.align);
    }
}

const QStringList &Report::totals() const {
    // Computed once per report and kept in the mutable cache, because each computation queries the
    // list.
    if (m_totalTexts)
        return *m_totalTexts;
    QStringList sums;
    for (const Total &t : m_totals) {
        const ReportTotal &rt = m_tpl.totals.at(t.index);
        // All sums go to the list in one aggregate call. None are asked for on an empty list or
        // for a field the list lacks.
        if (rt.kind == ReportTotal::Sum && m_rows > 0 && m_fields.contains(rt.field))
            sums << QStringLiteral("sum(%1)").arg(rt.field);
    }
    const QVariantList values = sums.isEmpty() ? QVariantList() : m_list->aggregates(sums);
    QStringList out;
    int next = 0;
    // The second pass reads the aggregate results in the order the first pass built them, and
    // advances next only on the branch that uses a sum. Decimals come from the total, else from
    // its column, else from the shortest decimal form; with no rows the figure is 0.
    for (const Total &t : m_totals) {
        const ReportTotal &rt = m_tpl.totals.at(t.index);
        const int columnDecimals = m_tpl.columns.at(m_columns.at(t.column).index).decimals;
        if (rt.kind == ReportTotal::Text) {
            out << rt.text;
        } else if (rt.kind == ReportTotal::Count) {
            out << QString::number(m_rows);
        } else if (!m_fields.contains(rt.field)) {
            out << QString();
        } else {
            const double v = m_rows > 0 ? values.value(next++).toDouble() : 0.0;
            const int d = rt.decimals >= 0 ? rt.decimals : columnDecimals;
            out << (d >= 0 ? fixed(v, d) : shortestDecimal(v));
        }
    }
    m_totalTexts = out;
    return *m_totalTexts;
}

void Report::drawEnd(Sink &sink, int page) const {
    // The rule sits under the page's last row, and on the last page the summary starts there.
    double y = rowsTop(page) + rowsOn(page) * m_rowHeight;
    sink.rule(y, m_body.left(), m_body.right());
    if (page == m_pages - 1)
        drawSummary(sink, y);
    // The footer is anchored to the bottom of the body, so its half-row gap stays above it.
    drawTexts(sink, m_footer, m_tpl.footer, m_body.bottom() - bandHeight(m_footer, m_tpl.footer),
              page);
}

void Report::drawSummary(Sink &sink, double y) const {
    // Variables in the summary band are expanded as on the last page.
    const int page = m_pages - 1;
    if (!m_totals.isEmpty()) {
        const QFont bold = font(0, true);
        const QStringList &texts = totals();
        // A figure wider than its column is not shortened: it reaches into the
        // row on the side away from its alignment.
        for (int i = 0; i < m_totals.size(); ++i) {
            const Column &c = m_columns.at(m_totals.at(i).column);
            const Qt::Alignment align = m_tpl.columns.at(c.index).align;
            // A right-aligned figure may extend left to the body edge, and a left-aligned one
            // right to it; a centred one keeps its column.
            double left = c.x + kPad, right = c.x + c.width - kPad;
            if (align & Qt::AlignRight)
                left = m_body.left();
            else if (align & Qt::AlignLeft)
                right = m_body.right();
            sink.text(QRectF(left, y, right - left, m_rowHeight), texts.at(i), bold, align);
        }
        y += m_rowHeight;
        sink.rule(y, m_body.left(), m_body.right());
    }
    drawTexts(sink, m_summary, m_tpl.summary, y, page);
}

void Report::drawPage(Sink &sink, int page) const {
    // Pages outside 0..pageCount-1 draw nothing.
    if (page < 0 || page >= m_pages)
        return;
    drawFrame(sink, page);
    const int first = firstRow(page);
    const int n = rowsOn(page);
    for (int i = 0; i < n; ++i)
        drawRow(sink, page, i, m_list->record(first + i));
    drawEnd(sink, page);
}

void Report::paintPage(QPainter &painter, int page) const {
    PainterSink sink(painter);
    drawPage(sink, page);
}

QStringList Report::pageTexts(int page) const {
    TextSink sink;
    drawPage(sink, page);
    return sink.texts;
}

int Report::findText(const QString &text, int from) const {
    // An empty search text matches nothing.
    if (text.isEmpty())
        return -1;
    auto holds = [&text](const QString &s) { return s.contains(text, Qt::CaseInsensitive); };
    // The nearest page after `from`, going round.
    int best = -1;
    // Starting at m_pages means any match improves on it.
    int bestDistance = m_pages;
    // The distance counts pages after from, wrapping round: with 5 pages and from 2, page 3 is 0,
    // page 0 is 2 and page 2 itself is 4. Adding 2 * m_pages keeps the value non-negative for any
    // from between -1 and the last page, and from -1 makes page 0 the nearest.
    auto distance = [&](int page) { return (page - from - 1 + 2 * m_pages) % m_pages; };
    auto consider = [&](int page) {
        if (distance(page) < bestDistance) {
            bestDistance = distance(page);
            best = page;
        }
    };
    // The texts around the rows, page by page; then the rows, streamed once.
    for (int page = 0; page < m_pages; ++page) {
        TextSink sink;
        drawFrame(sink, page);
        drawEnd(sink, page);
        if (std::any_of(sink.texts.cbegin(), sink.texts.cend(), holds))
            consider(page);
    }
    if (m_rows > 0) {
        int row = 0;
        m_list->forEachRow([&](const QSqlRecord &r) {
            const int at = row++;
            // Rows past the counted number, and rows on pages no nearer than the best match so
            // far, are skipped without being formatted.
            if (at >= m_rows || distance(pageOfRow(at)) >= bestDistance)
                return;
            for (const Column &c : m_columns)
                if (holds(cell(r, m_tpl.columns.at(c.index)))) {
                    consider(pageOfRow(at));
                    return;
                }
        });
    }
    return best;
}

bool Report::print(QPrinter &printer, int first, int last, const Progress &progress) const {
    // -1, or any page past the end, means the last page; first is then clamped into 0..last.
    if (last < 0 || last >= m_pages)
        last = m_pages - 1;
    first = qBound(0, first, last);
    // A full page with zero margins puts the painter's origin at the paper corner, where the
    // layout's millimetre positions are measured from.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(m_layout.pageSize(), m_layout.orientation(), QMarginsF(),
                                      QPageLayout::Millimeter));
    // When the printer makes copies itself, the pages are drawn once; otherwise each copy is drawn
    // in turn, at least one.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PainterSink sink(painter);
    bool ok = true;
    bool fresh = true;
    int done = 0;
    // Printing pages 2 to 4 in two drawn copies gives a total of 6 for the progress callback.
    const int total = (last - first + 1) * copies;
    // Opens a page: it asks progress first and aborts the printer on false, starts a new sheet
    // except for the very first page, then draws the frame. Once ok is false, all later drawing
    // stops.
    auto open = [&](int page) {
        if (progress && !progress(done, total)) {
            printer.abort();
            ok = false;
            return;
        }
        ++done;
        if (!fresh && !printer.newPage())
            ok = false;
        fresh = false;
        drawFrame(sink, page);
    };
    for (int copy = 0; copy < copies && ok; ++copy) {
        int page = first;
        open(page);
        if (!ok)
            break;
        // The list streams from its first row: rows before `first` are passed over.
        const int begin = firstRow(first);
        // Covers the rows from the first row of the first printed page to the end of the last
        // page's rows.
        const int end = firstRow(last) + rowsOn(last);
        if (end > begin) {
            int row = 0;
            m_list->forEachRow([&](const QSqlRecord &r) {
                const int at = row++;
                if (at < begin || at >= end || !ok)
                    return;
                // A row on a later page closes the current page and opens each following page
                // until its own page is reached.
                while (ok && page < pageOfRow(at)) {
                    drawEnd(sink, page);
                    open(++page);
                }
                if (ok)
                    drawRow(sink, page, at - firstRow(page), r);
            });
        }
        // Pages after the last streamed row, such as a summary-only page or every page when the
        // list has no rows, are opened here.
        while (ok && page < last) {
            drawEnd(sink, page);
            open(++page);
        }
        if (ok)
            drawEnd(sink, page);
        // A printer aborted elsewhere also counts as a failure.
        if (printer.printerState() == QPrinter::Aborted)
            ok = false;
    }
    return painter.end() && ok;
}

bool Report::writePdf(const QString &path, const Progress &progress) const {
    // Output goes to a side file first, so that an existing file is replaced only by a complete
    // one; a side file left over from before is removed.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    bool ok;
    try {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(part);
        pdf.setDocName(QFileInfo(m_tpl.fileName).completeBaseName());
        ok = print(pdf, 0, -1, progress);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // An empty output file counts as a failure; the old file is removed just before the rename.
    if (ok && QFileInfo(part).size() > 0) {
        QFile::remove(path);
        if (QFile::rename(part, path))
            return true;
    }
    QFile::remove(part);
    return false;
}
