// The template format (reports/*.frf): UTF-8 text, one statement a line, in
// sections. Blank lines are ignored, and '#' outside quotes starts a comment
// that runs to the end of the line.
//
//   [page]
//   size A4                    A3, A4, A5, B5, Letter, or WIDTHxHEIGHT in millimetres
//   orientation landscape      portrait or landscape
//   margins 15 12 15 12        left top right bottom, in millimetres
//   font 9                     points, of the data rows and the column captions
//   [title]                    lines on top of the first page
//   text "会员卡信息一览表" size=16 bold align=center
//   [header]                   lines on top of every page, above the column captions
//   [data]                     the columns, left to right; their captions head every page
//   column "卡内余额" f_syje width=12 align=right format=0.00
//   [summary]                  one row after the last data row, then lines of text
//   total f_kmh "合计"          a fixed text under the column of f_kmh
//   total f_khmc count         the number of rows
//   total f_syje sum           the sum of the field over all rows
//   text "..."
//   [footer]                   lines at the bottom of every page
//   text "第 [page] 页  共 [pages] 页" align=center
//
// Options: size=POINTS and bold (texts), align=left|center|right, width=SHARE
// (the columns share the page width in proportion), format=0, 0.0, 0.00, ...
// (that many decimals; without it the value prints as stored), and if=FIELD or
// if=!FIELD: the text, column or total appears only when the bound list has
// (or lacks) that field, so that one template serves two lists. A field the
// list lacks prints empty. Quoted texts write a double quote as "".
//
// Variables in texts: [page], [pages], [date], [time], [dwmc] (the using
// unit), [czy] (the operator) and those the printing screen supplies, such as
// [hykh]; "[[" prints "[". A supplied value in single quotes is a text
// ('0012' prints 0012); any other value prints as it is.

#include "ui/report_template.h"

#include <QFile>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringDecoder>
#include <algorithm>

ReportError::ReportError(const QString &file, int line, const QString &reason)
    : ReportError(line > 0 ? QStringLiteral("%1 第 %2 行：%3").arg(file).arg(line).arg(reason)
                           : QStringLiteral("%1：%2").arg(file, reason)) {}

// Margins, and custom paper sizes, are kept in millimetres, as the template gives them.
QPageLayout ReportTemplate::pageLayout() const {
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter);
}

namespace {

// One word of a statement. `align=center` becomes key align and value center; `"标题"` becomes an
// unkeyed value marked quoted; `bold` becomes an unkeyed, unquoted value.
struct Token {
    QString key; // before '=', empty for a plain word or text
    QString value;
    bool quoted = false;
};

// None holds until the first section header, and any statement seen then is an error.
enum class Section { None, Page, Title, Header, Data, Summary, Footer };

// One parser reads one file: statements add to `m_t`, and `m_line` follows the current line so
// every error names it.
class Parser {
  public:
    Parser(const QString &file) : m_file(file) {}

    // Lines are split on LF, and a trailing CR is dropped so CRLF files read the same. Two checks
    // wait until the end because they need the whole file: at least one column must exist, and
    // every total must name the field of some column.
    ReportTemplate run(const QByteArray &content) {
        m_t.fileName = m_file;
        const QList<QByteArray> lines = content.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            m_line = i + 1;
            QByteArray raw = lines.at(i);
            if (raw.endsWith('\r'))
                raw.chop(1);
            // The three marker bytes are removed only at the start of the first line, before
            // decoding.
            if (i == 0 && raw.startsWith("\xEF\xBB\xBF"))
                raw.remove(0, 3);
            // A fresh decoder for each line keeps a bad sequence on one line from carrying into
            // the next, and lets the error name that line.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8(raw);
            if (utf8.hasError())
                fail(QStringLiteral("不是 UTF-8 文本"));
            statement(text.trimmed());
        }
        if (m_t.columns.isEmpty())
            throw ReportError(m_file, 0, QStringLiteral("[data] 段没有列"));
        // Only field names are compared; a total and its column can carry different if= conditions
        // and still match. The error points at the total's own line.
        for (const ReportTotal &t : m_t.totals) {
            const bool found =
                std::any_of(m_t.columns.cbegin(), m_t.columns.cend(),
                            [&t](const ReportColumn &c) { return c.field == t.field; });
            if (!found)
                throw ReportError(m_file, t.line,
                                  QStringLiteral("没有显示字段 %1 的列").arg(t.field));
        }
        return m_t;
    }

  private:
    [[noreturn]] void fail(const QString &reason) const {
        throw ReportError(m_file, m_line, reason);
    }

    // Splits a trimmed line into tokens. For `text "a ""b""" size=16` it yields text, then the
    // quoted value `a "b"`, then key size with value 16.
    QList<Token> tokens(const QString &s) const {
        QList<Token> out;
        int i = 0;
        while (i < s.size()) {
            if (s.at(i).isSpace()) {
                ++i;
                continue;
            }
            // A '#' starts a comment only where a token would begin; inside a word (`abc#x`) or
            // inside quotes it is kept as text.
            if (s.at(i) == QLatin1Char('#'))
                break; // the rest of the line is a comment
            Token t;
            const int start = i;
            while (i < s.size() && !s.at(i).isSpace() && s.at(i) != QLatin1Char('"') &&
                   s.at(i) != QLatin1Char('='))
                ++i;
            QString word = s.mid(start, i - start);
            // An '=' right after a word turns that word into the key, and the value follows; a
            // bare `=value` has no key and fails.
            if (i < s.size() && s.at(i) == QLatin1Char('=')) {
                if (word.isEmpty())
                    fail(QStringLiteral("“=”前缺少选项名"));
                t.key = word;
                word.clear();
                ++i;
            }
            // A quote may follow only whitespace or '=', so `abc"x"` fails.
            if (i < s.size() && s.at(i) == QLatin1Char('"')) {
                if (!word.isEmpty())
                    fail(QStringLiteral("引号前缺少空格"));
                ++i;
                QString text;
                for (;;) {
                    if (i >= s.size())
                        fail(QStringLiteral("引号没有结束"));
                    if (s.at(i) == QLatin1Char('"')) {
                        if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('"')) {
                            text += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += s.at(i++);
                }
                // The closing quote must be followed by whitespace or the end of the line, so
                // `"a"b` fails.
                if (i < s.size() && !s.at(i).isSpace())
                    fail(QStringLiteral("引号后缺少空格"));
                t.value = text;
                t.quoted = true;
            } else {
                // An unquoted value runs to the next space; a further '"' or '=' in it fails, so
                // `a=b=c` is rejected. Without a key, `word` already holds the whole token and the
                // remainder is empty.
                const int vstart = i;
                while (i < s.size() && !s.at(i).isSpace()) {
                    if (s.at(i) == QLatin1Char('"') || s.at(i) == QLatin1Char('='))
                        fail(QStringLiteral("无法识别“%1”").arg(s.mid(start).section(' ', 0, 0)));
                    ++i;
                }
                t.value = word + s.mid(vstart, i - vstart);
                // `size=` with nothing after it is refused here rather than later as a bad number.
                if (!t.key.isEmpty() && t.value.isEmpty())
                    fail(QStringLiteral("选项 %1 缺少值").arg(t.key));
            }
            out << t;
        }
        return out;
    }

    // Both bounds are inclusive: margins accept 0 and 100.
    double number(const QString &s, double min, double max) const {
        bool ok = false;
        const double v = s.toDouble(&ok);
        // Written so that "nan" (which compares false with everything) and
        // "inf" fail the range as well.
        if (!ok || !(v >= min && v <= max))
            fail(QStringLiteral("“%1”不是 %2 到 %3 之间的数").arg(s).arg(min).arg(max));
        return v;
    }

    // Field and variable names must look like identifiers: f_syje passes, 1abc and an empty name
    // fail.
    QString field(const QString &s) const {
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!name.match(s).hasMatch())
            fail(QStringLiteral("“%1”不是字段名").arg(s));
        return s;
    }

    Qt::Alignment alignment(const QString &s) const {
        if (s == QLatin1String("left"))
            return Qt::AlignLeft;
        if (s == QLatin1String("center"))
            return Qt::AlignHCenter;
        if (s == QLatin1String("right"))
            return Qt::AlignRight;
        // `fail` never returns, so no return is needed after it.
        fail(QStringLiteral("对齐方式“%1”不是 left、center 或 right").arg(s));
    }

    // Only 0 or 0 followed by a point and one to six zeros pass. "0" gives 0 decimals, "0.00"
    // gives 4 - 2 = 2, and "0." fails.
    int decimals(const QString &s) const {
        static const QRegularExpression fmt(QStringLiteral("^0(\\.0{1,6})?$"));
        if (!fmt.match(s).hasMatch())
            fail(QStringLiteral("格式“%1”无法识别（可用 0、0.0、0.00 等）").arg(s));
        return s.size() > 1 ? static_cast<int>(s.size()) - 2 : 0;
    }

    // "!f_kmh" gives want false and field f_kmh; "f_kmh" gives want true.
    ReportCondition condition(const QString &s) const {
        ReportCondition c;
        c.want = !s.startsWith(QLatin1Char('!'));
        c.field = field(c.want ? s : s.mid(1));
        return c;
    }

    void unknownOption(const Token &t) const {
        fail(QStringLiteral("无法识别的选项“%1”").arg(t.key.isEmpty() ? t.value : t.key));
    }

    // The second token must be a plain quoted text; options start at the third, and a repeated
    // option replaces the earlier one.
    ReportText text(const QList<Token> &ts) const {
        if (ts.size() < 2 || !ts.at(1).quoted || !ts.at(1).key.isEmpty())
            fail(QStringLiteral("text 后应是带引号的文字"));
        ReportText r;
        r.text = checkedText(ts.at(1).value);
        r.line = m_line;
        for (int i = 2; i < ts.size(); ++i) {
            const Token &t = ts.at(i);
            // `bold` counts only as a bare word, so `"bold"` or `bold=1` falls through to the
            // unknown-option error.
            if (t.key.isEmpty() && !t.quoted && t.value == QLatin1String("bold"))
                r.bold = true;
            else if (t.key == QLatin1String("size"))
                r.size = number(t.value, 4, 72);
            else if (t.key == QLatin1String("align"))
                r.align = alignment(t.value);
            else if (t.key == QLatin1String("if"))
                r.when = condition(t.value);
            else
                unknownOption(t);
        }
        return r;
    }

    // Only checks that every variable name is a valid field name and returns the text unchanged;
    // names are resolved later by `expandText`. "第 [page] 页" checks page, and "[]" fails as an
    // empty name.
    QString checkedText(const QString &s) const {
        int i = 0;
        while (i < s.size()) {
            if (s.at(i) != QLatin1Char('[')) {
                ++i;
                continue;
            }
            // "[[" is the escape for a literal '[', so both characters are skipped and nothing
            // after them is checked as a variable.
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('[')) {
                i += 2;
                continue;
            }
            const int close = static_cast<int>(s.indexOf(QLatin1Char(']'), i));
            if (close < 0)
                fail(QStringLiteral("变量缺少“]”"));
            field(s.mid(i + 1, close - i - 1));
            i = close + 1;
        }
        return s;
    }

    // The caption must be quoted and the field bare, in that order; options begin at the fourth
    // token.
    void column(const QList<Token> &ts) {
        if (ts.size() < 3 || !ts.at(1).quoted || !ts.at(1).key.isEmpty() || ts.at(2).quoted ||
            !ts.at(2).key.isEmpty())
            fail(QStringLiteral("column 后应是带引号的标题和字段名"));
        ReportColumn c;
        c.caption = ts.at(1).value;
        c.field = field(ts.at(2).value);
        c.line = m_line;
        for (int i = 3; i < ts.size(); ++i) {
            const Token &t = ts.at(i);
            if (t.key == QLatin1String("width"))
                c.width = number(t.value, 0.1, 1000);
            else if (t.key == QLatin1String("align"))
                c.align = alignment(t.value);
            else if (t.key == QLatin1String("format"))
                c.decimals = decimals(t.value);
            else if (t.key == QLatin1String("if"))
                c.when = condition(t.value);
            else
                unknownOption(t);
        }
        m_t.columns << c;
    }

    // The third token picks the kind: a quoted text, count or sum. The line is recorded so the
    // check in `run` can point back here.
    void total(const QList<Token> &ts) {
        if (ts.size() < 3 || ts.at(1).quoted || !ts.at(1).key.isEmpty() || !ts.at(2).key.isEmpty())
            fail(QStringLiteral("total 后应是字段名和 count、sum 或带引号的文字"));
        ReportTotal r;
        r.field = field(ts.at(1).value);
        r.line = m_line;
        if (ts.at(2).quoted) {
            r.kind = ReportTotal::Text;
            r.text = ts.at(2).value;
        } else if (ts.at(2).value == QLatin1String("count")) {
            r.kind = ReportTotal::Count;
        } else if (ts.at(2).value == QLatin1String("sum")) {
            r.kind = ReportTotal::Sum;
        } else {
            fail(QStringLiteral("“%1”不是 count、sum 或带引号的文字").arg(ts.at(2).value));
        }
        for (int i = 3; i < ts.size(); ++i) {
            const Token &t = ts.at(i);
            // format= is taken only for sum; on count or text it falls through to the
            // unknown-option error.
            if (t.key == QLatin1String("format") && r.kind == ReportTotal::Sum)
                r.decimals = decimals(t.value);
            else if (t.key == QLatin1String("if"))
                r.when = condition(t.value);
            else
                unknownOption(t);
        }
        m_t.totals << r;
    }

    // Every [page] statement takes a fixed number of bare values; a quoted or keyed value fails.
    void pageStatement(const QList<Token> &ts) {
        const QString &what = ts.at(0).value;
        auto args = [&](int n) {
            if (ts.size() != n + 1)
                fail(QStringLiteral("%1 需要 %2 个值").arg(what).arg(n));
            for (int i = 1; i <= n; ++i)
                if (ts.at(i).quoted || !ts.at(i).key.isEmpty())
                    fail(QStringLiteral("%1 的值无法识别").arg(what));
        };
        if (what == QLatin1String("size")) {
            args(1);
            m_t.pageSize = pageSize(ts.at(1).value);
        } else if (what == QLatin1String("orientation")) {
            args(1);
            if (ts.at(1).value == QLatin1String("portrait"))
                m_t.orientation = QPageLayout::Portrait;
            else if (ts.at(1).value == QLatin1String("landscape"))
                m_t.orientation = QPageLayout::Landscape;
            else
                fail(QStringLiteral("方向“%1”不是 portrait 或 landscape").arg(ts.at(1).value));
        } else if (what == QLatin1String("margins")) {
            args(4);
            // The values map in the order left, top, right, bottom, each from 0 to 100 mm.
            m_t.margins = QMarginsF(number(ts.at(1).value, 0, 100), number(ts.at(2).value, 0, 100),
                                    number(ts.at(3).value, 0, 100), number(ts.at(4).value, 0, 100));
        } else if (what == QLatin1String("font")) {
            args(1);
            m_t.fontSize = number(ts.at(1).value, 4, 72);
        } else {
            fail(QStringLiteral("[page] 段中无法识别“%1”").arg(what));
        }
    }

    // Named sizes match case-insensitively, so a4 works. Otherwise WIDTHxHEIGHT is required with a
    // lowercase x, so 210x297 passes and 210X297 fails; each side must be 50 to 2000 mm.
    QPageSize pageSize(const QString &s) const {
        static const QList<QPair<QString, QPageSize::PageSizeId>> named{
            {QStringLiteral("A3"), QPageSize::A3},
            {QStringLiteral("A4"), QPageSize::A4},
            {QStringLiteral("A5"), QPageSize::A5},
            {QStringLiteral("B5"), QPageSize::B5},
            {QStringLiteral("Letter"), QPageSize::Letter}};
        for (const auto &n : named)
            if (s.compare(n.first, Qt::CaseInsensitive) == 0)
                return QPageSize(n.second);
        static const QRegularExpression custom(
            QStringLiteral("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)$"));
        const auto m = custom.match(s);
        if (!m.hasMatch())
            fail(QStringLiteral("纸张“%1”无法识别（可用 A3、A4、A5、B5、Letter 或 宽x高）").arg(s));
        const double w = number(m.captured(1), 50, 2000);
        const double h = number(m.captured(2), 50, 2000);
        // ExactMatch keeps the given millimetres instead of letting the size snap to a nearby
        // standard one.
        return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }

    // Lines arrive trimmed, so a blank line or one starting with '#' is skipped whole.
    void statement(const QString &s) {
        if (s.isEmpty() || s.startsWith(QLatin1Char('#')))
            return;
        if (s.startsWith(QLatin1Char('['))) {
            static const QList<QPair<QString, Section>> names{
                {QStringLiteral("[page]"), Section::Page},
                {QStringLiteral("[title]"), Section::Title},
                {QStringLiteral("[header]"), Section::Header},
                {QStringLiteral("[data]"), Section::Data},
                {QStringLiteral("[summary]"), Section::Summary},
                {QStringLiteral("[footer]"), Section::Footer}};
            // A header may carry a trailing comment, as in "[data] # columns". With no '#',
            // `indexOf` gives -1 and `left` keeps the whole line.
            const QString head = s.left(s.indexOf(QLatin1Char('#'))).trimmed();
            for (const auto &n : names)
                if (head == n.first) {
                    m_section = n.second;
                    return;
                }
            fail(QStringLiteral("未知的段“%1”").arg(head));
        }
        // The line is non-empty and starts with neither space nor '#', so it yields at least one
        // token and `at(0)` is in range.
        const QList<Token> ts = tokens(s);
        const Token &first = ts.at(0);
        if (first.quoted || !first.key.isEmpty())
            fail(QStringLiteral("行首应是关键字"));
        const QString &what = first.value;
        switch (m_section) {
        // `fail` throws, so there is no fall into the next case.
        case Section::None:
            fail(QStringLiteral("“%1”不在任何段中").arg(what));
        case Section::Page:
            pageStatement(ts);
            return;
        case Section::Data:
            if (what != QLatin1String("column"))
                fail(QStringLiteral("[data] 段中只能有 column，不能有“%1”").arg(what));
            column(ts);
            return;
        case Section::Summary:
            if (what == QLatin1String("total")) {
                total(ts);
                return;
            }
            // A [summary] line that is not a total must be a text and is handled like the title,
            // header and footer.
            [[fallthrough]];
        case Section::Title:
        case Section::Header:
        case Section::Footer:
            if (what != QLatin1String("text"))
                fail(QStringLiteral("无法识别的关键字“%1”").arg(what));
            band().append(text(ts));
            return;
        }
    }

    // Reached only from the title, header, summary and footer cases, so the default returns the
    // footer list.
    QList<ReportText> &band() {
        switch (m_section) {
        case Section::Title:
            return m_t.title;
        case Section::Header:
            return m_t.header;
        case Section::Summary:
            return m_t.summary;
        default:
            return m_t.footer;
        }
    }

    QString m_file;
    int m_line = 0;
    Section m_section = Section::None;
    ReportTemplate m_t;
};

} // namespace

// `fileName` is used only in error messages.
ReportTemplate parseReportTemplate(const QByteArray &content, const QString &fileName) {
    return Parser(fileName).run(content);
}

ReportTemplate loadReportTemplate(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(path, 0, f.errorString());
    const QByteArray content = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ReportError(path, 0, f.errorString());
    return parseReportTemplate(content, path);
}

// Replaces each [name] with `lookup(name)` and writes "[[" as a single '['. A '[' with no closing
// ']' copies the rest of the text as it stands. With page giving 3, "第 [page] 页" becomes "第 3 页",
// and "a[[b]" becomes "a[b]".
QString expandText(const QString &text, const std::function<QString(const QString &)> &lookup) {
    QString out;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            out += c;
            ++i;
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            out += c;
            i += 2;
        } else {
            const int close = static_cast<int>(text.indexOf(QLatin1Char(']'), i));
            if (close < 0) {
                out += text.mid(i);
                break;
            }
            out += lookup(text.mid(i + 1, close - i - 1));
            i = close + 1;
        }
    }
    return out;
}

// Lists the variable names in order of appearance by running the expansion with a lookup that
// records each name; "[page]/[pages]" gives page, pages.
QStringList textVariables(const QString &text) {
    QStringList names;
    expandText(text, [&names](const QString &name) {
        names << name;
        return QString();
    });
    return names;
}
