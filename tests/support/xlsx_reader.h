#pragma once
// Reads back a sheet of an .xlsx file written by an export: each
// cell's value and format, and the merged ranges. Just enough of the format
// for tests; the zip container is read with zlib.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct XlsxCell {
    QString value;        // the text, or the number as written in the file
    bool number = false;  // a numeric cell rather than a text
    QString font;         // font name of the cell's format
    double size = 0;      // font size
    QString align;        // horizontal alignment ("center", "left", empty)
    QString numberFormat; // "@" for text, "General" when none is set
};

struct XlsxSheet {
    QMap<QString, XlsxCell> cells; // by reference, "A1"
    QStringList merged;            // "A1:L1", upper-case as stored
    QList<int> rows;               // numbers of the rows present, in file order

    // The cell, or an empty one with the default format when absent.
    XlsxCell cell(const QString &ref) const;
    // The values of a row from column A to the last cell present.
    QStringList rowValues(int row) const;
};

// The entries of a zip file by name, inflated; nothing when it is no zip.
std::optional<QMap<QString, QByteArray>> readZip(const QString &path);

// Sheet `number` (1 the first) of the workbook; nothing when the file or
// the sheet cannot be read.
std::optional<XlsxSheet> readXlsx(const QString &path, int number = 1);
// The names of the workbook's sheets, in order.
QStringList xlsxSheetNames(const QString &path);
