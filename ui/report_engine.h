#pragma once
// The report engine: a template laid out over the rows of a list query.
// Every row takes one line, so where each row falls is known from the row
// count alone: a page is laid out when it is shown, from its own rows, and
// printing streams the list once from its first row to its last. A list of
// any length opens at once and never sits in memory.

#include "ui/report_template.h"

#include <QHash>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class ListQuery;
class QFont;
class QPainter;
class QPrinter;
class QSqlRecord;

class Report {
  public:
    // The report of the list's rows as they are now (their number is taken
    // here; a closed list prints no rows). variables are the values the screen
    // supplies, such as "hykh", each read as an expression: a value in single
    // quotes is a text, any other prints as it is. Throws ReportError when a
    // text uses a variable that has no value or the page has no room for a row.
    Report(ReportTemplate tpl, const ListQuery *list, const QVariantMap &variables = {});

    const ReportTemplate &reportTemplate() const { return m_tpl; }
    QPageLayout pageLayout() const { return m_layout; }
    // Lays the report out on another page (page set-up). Throws ReportError
    // when that page has no room for a row; the report then stays as it was.
    void setPageLayout(const QPageLayout &layout);

    int pageCount() const { return m_pages; }

    // Paints the page (0-based) at the resolution of the painter's device,
    // with the paper's top-left corner at the painter's origin. Throws DbError.
    void paintPage(QPainter &painter, int page) const;
    // The texts of the page in reading order, whole (as printed, but not
    // shortened to their column). Throws DbError.
    QStringList pageTexts(int page) const;
    // The first page after `from` holding the text (ignoring case), going
    // round to the first page; `from` itself last. -1 when no page holds it.
    int findText(const QString &text, int from) const;
    // Told before each page the pages done and the pages to print; false stops.
    using Progress = std::function<bool(int done, int total)>;
    // Prints pages first..last (0-based, inclusive; -1 is the last page) in
    // as many copies as the printer asks, streaming the list. False when the
    // printer fails, or is stopped (then aborted). Throws DbError.
    bool print(QPrinter &printer, int first = 0, int last = -1,
               const Progress &progress = {}) const;
    // Writes the whole report as a PDF file; an existing file is replaced only
    // when the new one is complete. False when it cannot be written or is
    // stopped. Throws DbError.
    bool writePdf(const QString &path, const Progress &progress = {}) const;

    // Drawing target of the layout: texts and rules placed in millimetres.
    class Sink {
      public:
        virtual ~Sink() = default;
        virtual void text(const QRectF &mm, const QString &s, const QFont &font,
                          Qt::Alignment align) = 0;
        virtual void rule(double y, double x1, double x2) = 0;
    };

  private:
    struct Column {
        int index; // into the template's columns
        double x, width;
    };
    struct Total {
        int index;  // into the template's totals
        int column; // into m_columns
    };

    void layOut();
    double lineHeight(double points) const;
    double bandHeight(const QList<int> &lines, const QList<ReportText> &band) const;
    QFont font(double points, bool bold) const;
    QString variable(const QString &name, int page) const;
    QString cell(const QSqlRecord &r, const ReportColumn &c) const;
    int firstRow(int page) const;
    int pageOfRow(int row) const;
    int rowsOn(int page) const;
    double rowsTop(int page) const;

    void drawTexts(Sink &sink, const QList<int> &lines, const QList<ReportText> &band, double y,
                   int page) const;
    void drawFrame(Sink &sink, int page) const;
    void drawRow(Sink &sink, int page, int slot, const QSqlRecord &r) const;
    // Ends a page: the rule under its rows, the summary on the last page, the footer.
    void drawEnd(Sink &sink, int page) const;
    void drawSummary(Sink &sink, double y) const;
    void drawPage(Sink &sink, int page) const;
    const QStringList &totals() const;

    ReportTemplate m_tpl;
    const ListQuery *m_list;
    QHash<QString, QString> m_vars;
    QStringList m_fields;
    QPageLayout m_layout;
    int m_rows = 0;

    // Layout, in millimetres on the paper.
    QList<Column> m_columns;
    QList<Total> m_totals;
    QList<int> m_title, m_header, m_summary, m_footer; // shown lines of each band
    QRectF m_body;
    double m_rowHeight = 0;
    double m_titleHeight = 0, m_headerHeight = 0, m_summaryHeight = 0, m_footerHeight = 0;
    int m_rowsFirst = 0, m_rowsOther = 0, m_pages = 1;
    mutable std::optional<QStringList> m_totalTexts;
};
