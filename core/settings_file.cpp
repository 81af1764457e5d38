#include "core/settings_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The files are in the Chinese ANSI code page. GB18030 is a superset of GBK
// that reads every GBK file alike and can also write the characters GBK
// lacks, so nothing typed is ever lost on the way to disk.
constexpr const char *kDiskCodec = "GB18030";

// Converts bytes between two encodings; nullopt when the input is not valid
// in the source encoding.
std::optional<QByteArray> convert(const char *to, const char *from, const QByteArray &in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == size_t(-1) || srcLeft != 0)
        return std::nullopt;
    out.truncate(out.size() - qsizetype(dstLeft));
    return out;
}

// One line of a settings file as read: the text decoded for parsing, and the
// raw bytes kept so that a write gives back every untouched line unchanged.
struct Line {
    QByteArray raw; // without the line ending
    QByteArray eol; // "\r\n", "\n" or empty for a last line without one
    QString text;
};

// Decodes one line as GBK (GB18030), as the files are written. Some GBK
// text is also valid UTF-8, so the encoding is never guessed; only bytes that
// are no GB18030 at all are read as UTF-8 with replacement characters, never
// refused.
QString decodeLine(const QByteArray &raw) {
    if (auto utf8 = convert("UTF-8", kDiskCodec, raw))
        return QString::fromUtf8(*utf8);
    return QString::fromUtf8(raw);
}

struct Content {
    std::vector<Line> lines;
    bool utf8 = false;    // the file starts with a UTF-8 mark and stays UTF-8
    bool readable = true; // false when the file exists but cannot be read
};

Content readLines(const QString &path) {
    Content content;
    std::vector<Line> &lines = content.lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        content.readable = !f.exists();
        return content;
    }
    QByteArray data = f.readAll();
    // A UTF-8 mark at the start is not part of the first line.
    static const QByteArray bom("\xEF\xBB\xBF");
    qsizetype pos = 0;
    const bool utf8File = data.startsWith(bom);
    content.utf8 = utf8File;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        Line line;
        if (end < 0) {
            line.raw = data.mid(pos);
            pos = data.size();
        } else {
            line.raw = data.mid(pos, end - pos);
            line.eol = "\n";
            pos = end + 1;
        }
        if (line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.eol.prepend('\r');
        }
        const QByteArray body = lines.empty() && utf8File ? line.raw.mid(bom.size()) : line.raw;
        line.text = utf8File ? QString::fromUtf8(body) : decodeLine(body);
        lines.push_back(std::move(line));
    }
    return content;
}

// "[name]" opens a section; returns the trimmed name.
std::optional<QString> sectionOf(const QString &text) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// "key=value": the trimmed key, or nullopt for comments and other lines.
std::optional<QString> keyOf(const QString &text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key lives in the lines: the index of its section header and of
// its own line (-1 when absent), and the section's last key line (its header
// when it has none), after which a new key goes.
struct Place {
    qsizetype section = -1;
    qsizetype key = -1;
    qsizetype sectionEnd = -1;
};

Place find(const std::vector<Line> &lines, const QString &section, const QString &key) {
    Place p;
    bool inside = false;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        if (auto name = sectionOf(lines[i].text)) {
            if (inside)
                break; // the first section of that name is the one used
            inside = sameName(*name, section);
            if (inside)
                p.section = p.sectionEnd = i;
            continue;
        }
        if (!inside)
            continue;
        const auto k = keyOf(lines[i].text);
        if (!k)
            continue;
        p.sectionEnd = i;
        if (p.key < 0 && sameName(*k, key))
            p.key = i;
    }
    return p;
}

QByteArray encode(const QString &text, bool utf8) {
    if (utf8)
        return text.toUtf8();
    return convert(kDiskCodec, "UTF-8", text.toUtf8()).value_or(text.toLatin1());
}

bool hasLineBreak(const QString &s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    const std::vector<Line> lines = readLines(m_path).lines;
    const Place p = find(lines, section, key);
    if (p.key < 0)
        return def;
    const QString &t = lines[p.key].text;
    return t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    const QString s = readString(section, key, QString());
    // Only an optional sign and decimal digits; "12abc", "1.5", " " read as def.
    qsizetype i = (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (i >= s.size())
        return def;
    for (qsizetype j = i; j < s.size(); ++j)
        if (s[j] < QLatin1Char('0') || s[j] > QLatin1Char('9'))
            return def;
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    return ok ? v : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    // A section, key or value that would break the line structure cannot be
    // written faithfully.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) ||
        key.trimmed().isEmpty())
        return false;

    Content content = readLines(m_path);
    // Never replace a file whose content we could not read.
    if (!content.readable)
        return false;
    std::vector<Line> &lines = content.lines;
    auto encode = [utf8 = content.utf8](const QString &text) { return ::encode(text, utf8); };
    // New lines follow the file's own line endings; a new file gets CRLF
    // like the settings files of the Windows installations.
    QByteArray eol = "\r\n";
    for (const Line &l : lines)
        if (!l.eol.isEmpty()) {
            eol = l.eol;
            break;
        }

    const Place p = find(lines, section, key);
    const QByteArray newValue = encode(value);
    if (p.key >= 0) {
        // Keep the key as spelt in the file, and the blanks after the equals
        // sign, and replace only the value. GBK and GB18030 never use the
        // bytes of '=', blank or tab inside a character, so bytes are safe.
        Line &l = lines[p.key];
        qsizetype start = l.raw.indexOf('=') + 1;
        while (start < l.raw.size() && (l.raw[start] == ' ' || l.raw[start] == '\t'))
            ++start;
        l.raw = l.raw.left(start) + newValue;
    } else {
        std::vector<Line> added;
        if (p.section < 0) {
            if (!lines.empty() && !lines.back().text.trimmed().isEmpty())
                added.push_back({QByteArray(), eol, QString()});
            added.push_back({"[" + encode(section) + "]", eol, QString()});
        }
        added.push_back({encode(key) + "=" + newValue, eol, QString()});
        const qsizetype at = p.section < 0 ? qsizetype(lines.size()) : p.sectionEnd + 1;
        // The line before the insertion point may lack a line ending (last
        // line of the file).
        if (at > 0 && lines[at - 1].eol.isEmpty())
            lines[at - 1].eol = eol;
        lines.insert(lines.begin() + at, added.begin(), added.end());
    }

    QByteArray data;
    for (const Line &l : lines)
        data += l.raw + l.eol;
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value) {
    return writeString(section, key, QString::number(value));
}
