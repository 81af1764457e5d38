/*
 * Reads back an .xlsx package for tests in layers. readZip finds the zip end record, walks the
 * central directory and inflates each entry with zlib into a map by name. readXlsx takes
 * styles.xml and sharedStrings.xml from that map, turning each cell's style index into font, size,
 * alignment and number format and each shared-string index into text. It then walks the sheet XML
 * cell by cell into an XlsxSheet, which converts references such as "B7" to row and column to read
 * whole rows. A bad zip, a missing sheet or malformed sheet XML gives nothing; missing styles or
 * shared strings just leave defaults.
 */
#include "support/xlsx_reader.h"

#include "support/files.h"

#include <QXmlStreamReader>
#include <zlib.h>

namespace {

// Little-endian: the byte at `at` is the lowest, so bytes 50 4B 05 06 give 0x06054b50.
quint32 le(const QByteArray &b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(b.at(at + i));
    return v;
}

std::optional<QByteArray> inflateRaw(const QByteArray &in, qsizetype outSize) {
    QByteArray out(outSize, Qt::Uninitialized);
    z_stream z{};
    // Negative window bits select raw deflate without a zlib header, the form zip entries store.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // The buffer is sized to the declared uncompressed size; a stream that does not end within it,
    // or ends short of it, returns nothing.
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (rc != Z_STREAM_END || z.total_out != static_cast<uLong>(outSize))
        return std::nullopt;
    return out;
}

struct Style {
    QString font;
    double size = 0;
    QString align;
    QString numberFormat = QStringLiteral("General");
};

QList<Style> readStyles(const QByteArray &xml) {
    // Only built-in ids 0 and 49 are known without a numFmt entry; any other undeclared id yields
    // an empty format string.
    QMap<int, QString> formats{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
    QList<std::pair<QString, double>> fonts;
    QList<Style> styles;
    QXmlStreamReader r(xml);
    bool inFont = false, inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        const auto name = r.name();
        if (r.isEndElement()) {
            if (name == QLatin1String("font"))
                inFont = false;
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = false;
            continue;
        }
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (name == QLatin1String("numFmt")) {
            formats[a.value(QLatin1String("numFmtId")).toInt()] =
                a.value(QLatin1String("formatCode")).toString();
        } else if (name == QLatin1String("font")) {
            inFont = true;
            // Fonts are indexed by their order, which is what fontId refers to; sz and name inside
            // the open font fill its entry.
            fonts.append({QString(), 0});
        } else if (inFont && name == QLatin1String("sz")) {
            fonts.last().second = a.value(QLatin1String("val")).toDouble();
        } else if (inFont && name == QLatin1String("name")) {
            fonts.last().first = a.value(QLatin1String("val")).toString();
        } else if (name == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && name == QLatin1String("xf")) {
            // Only xf entries inside cellXfs become styles, so list position matches a cell's s
            // attribute; an out-of-range fontId leaves an empty font of size 0.
            Style s;
            const int font = a.value(QLatin1String("fontId")).toInt();
            if (font < fonts.size()) {
                s.font = fonts.at(font).first;
                s.size = fonts.at(font).second;
            }
            s.numberFormat = formats.value(a.value(QLatin1String("numFmtId")).toInt());
            styles.append(s);
        } else if (inCellXfs && name == QLatin1String("alignment") && !styles.isEmpty()) {
            styles.last().align = a.value(QLatin1String("horizontal")).toString();
        }
    }
    return styles;
}

// The texts of <si> entries: every <t> inside one entry joined.
QStringList readSharedStrings(const QByteArray &xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            out.append(QString());
        else if (r.isStartElement() && r.name() == QLatin1String("t") && !out.isEmpty())
            out.last() += r.readElementText();
    }
    return out;
}

// Row number and zero-based column of a reference such as "AB12".
std::pair<int, int> position(const QString &ref) {
    // For "AB12": A gives 1, B gives 1*26+2 = 28, so the column is 27 and the row 12; only
    // upper-case letters count correctly.
    int column = 0, i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        column = column * 26 + (ref.at(i).unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), column - 1};
}

QString columnLetters(int column) {
    QString s;
    // Base 26 without zero: column 27 makes c 28, giving 'B', then c 1 giving 'A', so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

} // namespace

XlsxCell XlsxSheet::cell(const QString &ref) const {
    if (cells.contains(ref))
        return cells.value(ref);
    XlsxCell c;
    c.numberFormat = QStringLiteral("General");
    return c;
}

QStringList XlsxSheet::rowValues(int row) const {
    // Finds the highest column used in the row by scanning every cell, then fills gaps: with A5
    // and C5 present, row 5 gives three values, the middle one empty.
    int last = -1;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const auto [r, c] = position(it.key());
        if (r == row)
            last = qMax(last, c);
    }
    QStringList out;
    for (int c = 0; c <= last; ++c)
        out << cell(columnLetters(c) + QString::number(row)).value;
    return out;
}

std::optional<QMap<QString, QByteArray>> readZip(const QString &path) {
    const QByteArray b = readFile(path);
    qsizetype eocd = -1;
    // The end record takes 22 bytes and may be followed by a comment of up to 65535 bytes, so only
    // that tail is searched, last position first. A file under 22 bytes, an unreadable one
    // included, gives nothing.
    for (qsizetype i = b.size() - 22; i >= 0 && i >= b.size() - 22 - 65535; --i)
        if (le(b, i, 4) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return std::nullopt;
    // The total entry count sits at offset 10 and the central directory's start at offset 16 of
    // the end record.
    const int entries = static_cast<int>(le(b, eocd + 10, 2));
    qsizetype at = le(b, eocd + 16, 4);
    QMap<QString, QByteArray> out;
    for (int e = 0; e < entries; ++e) {
        if (at + 46 > b.size() || le(b, at, 4) != 0x02014b50)
            return std::nullopt;
        const int method = static_cast<int>(le(b, at + 10, 2));
        const qsizetype packed = le(b, at + 20, 4);
        const qsizetype size = le(b, at + 24, 4);
        const int nameLen = static_cast<int>(le(b, at + 28, 2));
        const int extraLen = static_cast<int>(le(b, at + 30, 2));
        const int commentLen = static_cast<int>(le(b, at + 32, 2));
        const qsizetype local = le(b, at + 42, 4);
        const QString name = QString::fromUtf8(b.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;
        if (local + 30 > b.size() || le(b, local, 4) != 0x04034b50)
            return std::nullopt;
        // Data begins after the local header's own name and extra lengths, which can differ from
        // those in the central directory.
        const qsizetype data = local + 30 + le(b, local + 26, 2) + le(b, local + 28, 2);
        const QByteArray raw = b.mid(data, packed);
        // Method 0 is stored and 8 deflated; any other method rejects the whole file.
        if (method == 0) {
            out[name] = raw;
        } else if (method == 8) {
            const auto inflated = inflateRaw(raw, size);
            if (!inflated)
                return std::nullopt;
            out[name] = *inflated;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

QStringList xlsxSheetNames(const QString &path) {
    QStringList names;
    const auto zip = readZip(path);
    if (!zip)
        return names;
    QXmlStreamReader r(zip->value(QStringLiteral("xl/workbook.xml")));
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sheet"))
            names << r.attributes().value(QLatin1String("name")).toString();
    }
    return names;
}

std::optional<XlsxSheet> readXlsx(const QString &path, int number) {
    const auto zip = readZip(path);
    // The number picks the file sheetN.xml, not the Nth name listed in the workbook.
    const QString sheetFile = QStringLiteral("xl/worksheets/sheet%1.xml").arg(number);
    if (!zip || !zip->contains(sheetFile))
        return std::nullopt;
    const QList<Style> styles = readStyles(zip->value(QStringLiteral("xl/styles.xml")));
    const QStringList shared =
        readSharedStrings(zip->value(QStringLiteral("xl/sharedStrings.xml")));

    XlsxSheet sheet;
    QXmlStreamReader r(zip->value(sheetFile));
    QString ref, type;
    XlsxCell cur;
    while (!r.atEnd()) {
        r.readNext();
        // A cell is stored when its </c> closes, so a cell with no value element is still kept,
        // empty but styled.
        if (!r.isStartElement()) {
            if (r.isEndElement() && r.name() == QLatin1String("c"))
                sheet.cells[ref] = cur;
            continue;
        }
        const auto a = r.attributes();
        const auto name = r.name();
        if (name == QLatin1String("row")) {
            sheet.rows << a.value(QLatin1String("r")).toInt();
        } else if (name == QLatin1String("c")) {
            ref = a.value(QLatin1String("r")).toString();
            type = a.value(QLatin1String("t")).toString();
            cur = XlsxCell();
            // A missing s reads as 0, the first style; an index past the list gives the default
            // Style.
            const int s = a.value(QLatin1String("s")).toInt();
            const Style st = s < styles.size() ? styles.at(s) : Style();
            cur.font = st.font;
            cur.size = st.size;
            cur.align = st.align;
            cur.numberFormat = st.numberFormat;
        } else if (name == QLatin1String("v")) {
            const QString v = r.readElementText();
            if (type == QLatin1String("s"))
                cur.value = shared.value(v.toInt());
            else
                cur.value = v;
            // Only a cell with a <v> can be numeric: no type or "n" counts, while shared and
            // formula strings do not.
            cur.number = type.isEmpty() || type == QLatin1String("n");
        } else if (name == QLatin1String("t")) {
            cur.value += r.readElementText();
        } else if (name == QLatin1String("mergeCell")) {
            sheet.merged << a.value(QLatin1String("ref")).toString();
        }
    }
    // Malformed sheet XML gives nothing rather than the cells read so far.
    if (r.hasError())
        return std::nullopt;
    return sheet;
}
