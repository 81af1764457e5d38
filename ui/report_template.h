#pragma once
// Report templates: the layout of a printed list, read from a small text file
// of our own (reports/*.frf). The format is described at the top of
// report_template.cpp and in the README.

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <stdexcept>

// A template that cannot be read or laid out. The text names the file and,
// where one is at fault, the line; it is shown like every uncaught error.
class ReportError : public std::runtime_error {
  public:
    explicit ReportError(const QString &text) : std::runtime_error(text.toStdString()) {}
    // "<file> 第 <line> 行：<reason>", or "<file>：<reason>" without a line.
    ReportError(const QString &file, int line, const QString &reason);
    QString text() const { return QString::fromStdString(what()); }
};

// Shown only when the bound list has (or, with want false, lacks) a field;
// an empty field means always.
struct ReportCondition {
    QString field;
    bool want = true;
};

// One line of text in a band; [name] in the text is a variable.
struct ReportText {
    QString text;
    double size = 0; // points; 0 is the template's font size
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    ReportCondition when;
    int line = 0;
};

// A column of the data band: its caption on every page, one cell per row.
struct ReportColumn {
    QString caption;
    QString field;
    double width = 10; // share of the page width
    Qt::Alignment align = Qt::AlignLeft;
    int decimals = -1; // -1: the value as it is; otherwise a fixed number of decimals
    ReportCondition when;
    int line = 0;
};

// A figure of the summary band, under the column that shows its field.
struct ReportTotal {
    enum Kind { Text, Count, Sum };
    QString field;
    Kind kind = Text;
    QString text;      // for Text
    int decimals = -1; // for Sum: -1 takes the column's
    ReportCondition when;
    int line = 0;
};

struct ReportTemplate {
    QString fileName;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 12, 15, 12}; // millimetres: left, top, right, bottom
    double fontSize = 9;               // points, of the data rows and captions
    QList<ReportText> title;           // once, on top of the first page
    QList<ReportText> header;          // on top of every page, above the captions
    QList<ReportColumn> columns;
    QList<ReportTotal> totals; // one row after the last data row
    QList<ReportText> summary; // lines under the totals
    QList<ReportText> footer;  // at the bottom of every page

    QPageLayout pageLayout() const;
};

// Reads a template from its text; fileName is used in error texts.
// Throws ReportError naming the file and the line at fault.
ReportTemplate parseReportTemplate(const QByteArray &content, const QString &fileName);
// Reads the template file at path. Throws ReportError.
ReportTemplate loadReportTemplate(const QString &path);

// The variables a text uses ([name]), in order; "[[" stands for "[".
QStringList textVariables(const QString &text);
// The text with each variable replaced by lookup(name).
QString expandText(const QString &text, const std::function<QString(const QString &)> &lookup);
