#pragma once
// Export of a list to the desktop's spreadsheet application: the list's shown
// columns are written as a new .xlsx workbook of its own in the temporary
// folder, which is then opened for the operator to save, edit or print there.
//
// Every list screen calls exportToSpreadsheet from its "导出" button, for
// example the card information list:
//
//     SpreadsheetExport p;
//     p.title = QStringLiteral("会员卡信息一览表");
//     p.titleRange1 = QStringLiteral("A1:l1");
//     p.titleRange2 = QStringLiteral("A2:l2");
//     p.textColumns = {1, 3, 5};
//     exportToSpreadsheet(this, *grid, p);
//
// and the card account statement adds its second line and its own messages:
//
//     p.row2 = QStringLiteral("会员卡号:") + Ekmbh->text().trimmed();
//     p.caller = ExportCaller::Statement;

#include <QList>
#include <QString>
#include <optional>

class DataGrid;
class QWidget;

// Which failure texts the export shows: those of the lists or those of the
// card account statement (same meaning, different punctuation).
enum class ExportCaller { List, Statement };

struct SpreadsheetExport {
    // Row 1: the title, in cell A1.
    QString title;
    // The merged title ranges of rows 1 and 2, as the screen names them
    // ("A1:g1", "A2:g2"; letters in either case). Row 1 is centred in
    // "宋体" 18, row 2 left-aligned in "宋体" 10.
    QString titleRange1;
    QString titleRange2;
    // Columns (1 = A) whose data cells get the text format "@", so that
    // numbers such as card numbers keep their leading zeros.
    QList<int> textColumns;
    // Row 2's text in cell A2; empty for every list but the account statement.
    QString row2;
    ExportCaller caller = ExportCaller::List;
    // How long an export runs before its progress dialog (with a cancel
    // button) shows; the dialog also shows early when the rows written so far
    // promise a longer run.
    int progressAfterMs = 500;
    // The list rows one sheet takes: as many as a worksheet holds below the
    // title rows. A longer list continues on further sheets.
    int rowsPerSheet = kSheetRows - 3;

    static constexpr int kSheetRows = 1048576;
};

// Failure texts of the export, by caller.
QString spreadsheetMissingMessage(ExportCaller caller);
QString spreadsheetFailedMessage(ExportCaller caller);

// A cell range such as "A1:g1", zero-based and inclusive.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};
// Reads "A1:g1" (column letters in either case); nothing for any other text.
std::optional<CellRange> parseCellRange(const QString &text);

// Writes the grid's list to a new workbook and opens it:
//   row 1 the title, row 2 `row2`, row 3 the trimmed captions of the shown
//   columns, from row 4 one row per list row in list order with each shown
//   column's value as plain text (trimmed; numbers without grouping or padded
//   decimals). Numeric values outside the text columns are written as numbers.
// A list longer than a sheet holds continues on further sheets, each named
// with its part number ("第2部分") and starting with the title rows and the
// captions again; the operator is told how many sheets were written. The
// list keeps its current row. Without a spreadsheet application, or when the
// file cannot be written or opened, shows the caller's message; a cancelled
// export writes nothing and opens nothing. True when the workbook was opened.
bool exportToSpreadsheet(QWidget *parent, DataGrid &grid, const SpreadsheetExport &params);
