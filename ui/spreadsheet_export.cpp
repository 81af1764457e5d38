#include "ui/spreadsheet_export.h"

#include "core/list_query.h"
#include "core/numbers.h"
#include "db/db_error.h"
#include "ui/data_grid.h"
#include "ui/platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <algorithm>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Rows written between two looks at the progress dialog, and the least time
// between two updates of the dialog once it shows.
constexpr int kProgressStep = 64;
constexpr int kProgressIntervalMs = 50;

// A workbook written in libxlsxwriter's constant-memory mode: rows go to a
// temporary file as they are finished, so memory stays flat however long the
// list. Rows must be written in order, one sheet after the other: a cell
// above the current row is refused. Closing writes the .xlsx file.
class Workbook {
  public:
    // The first sheet is named `sheetName`, or "Sheet1" when it is empty.
    Workbook(const QString &path, const QString &sheetName)
        : m_tmpdir(QFile::encodeName(QDir::tempPath())) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpdir.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (m_book)
            addSheet(sheetName);
        if (!m_sheet)
            m_error = LXW_ERROR_MEMORY_MALLOC_FAILED;
    }

    // Continues on a new sheet of that name.
    void addSheet(const QString &name) {
        if (!m_book || (m_sheet && !ok()))
            return;
        m_sheetName = name.toUtf8();
        m_sheet =
            workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : m_sheetName.constData());
        if (!m_sheet)
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    ~Workbook() { close(); }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // False once any call has failed.
    bool ok() const { return m_error == LXW_NO_ERROR; }

    lxw_format *format(uint8_t align, const char *font, double size, const char *numFormat) {
        if (!ok())
            return nullptr;
        lxw_format *f = workbook_add_format(m_book);
        if (align != LXW_ALIGN_NONE)
            format_set_align(f, align);
        if (font)
            format_set_font_name(f, font);
        if (size > 0)
            format_set_font_size(f, size);
        if (numFormat)
            format_set_num_format(f, numFormat);
        return f;
    }

    // Merges the range (a single cell needs no merge) and formats it.
    void merge(const CellRange &r, lxw_format *f) {
        if (!ok())
            return;
        if (r.firstRow == r.lastRow && r.firstColumn == r.lastColumn)
            check(worksheet_write_blank(m_sheet, r.firstRow, col(r.firstColumn), f));
        else
            check(worksheet_merge_range(m_sheet, r.firstRow, col(r.firstColumn), r.lastRow,
                                        col(r.lastColumn), "", f));
    }

    // An empty text writes a formatted blank, or nothing without a format.
    void text(int row, int column, const QString &value, lxw_format *f = nullptr) {
        if (!ok())
            return;
        if (value.isEmpty()) {
            if (f)
                check(worksheet_write_blank(m_sheet, row, col(column), f));
            return;
        }
        // Encoded into a buffer kept from cell to cell: no allocation per cell.
        const qsizetype room = value.size() * 3 + 1;
        if (m_utf8.size() < room)
            m_utf8.resize(room);
        *m_encoder.appendToBuffer(m_utf8.data(), value) = '\0';
        check(worksheet_write_string(m_sheet, row, col(column), m_utf8.constData(), f));
    }

    void number(int row, int column, double value) {
        if (ok())
            check(worksheet_write_number(m_sheet, row, col(column), value, nullptr));
    }

    // Writes the file and frees the workbook; false when anything failed.
    bool close() {
        if (m_book) {
            check(workbook_close(m_book));
            m_book = nullptr;
        }
        return ok();
    }

  private:
    static lxw_col_t col(int c) { return static_cast<lxw_col_t>(c); }
    void check(lxw_error e) {
        if (m_error == LXW_NO_ERROR)
            m_error = e;
    }

    QByteArray m_tmpdir; // the options keep a pointer to it
    QByteArray m_sheetName;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
    QByteArray m_utf8;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

bool isNumber(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A value's plain text: amounts without padded decimals, texts trimmed.
QString plainText(const QVariant &v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return shortestDecimal(v.toDouble());
    return v.toString().trimmed();
}

// A file name part made of the title: characters no file name may hold
// become "-".
QString fileNamePart(const QString &title) {
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString s = title.trimmed();
    s.replace(unsafe, QStringLiteral("-"));
    return s.isEmpty() ? QStringLiteral("hygl") : s;
}

enum class Outcome { Written, Cancelled, Failed };

} // namespace

QString spreadsheetMissingMessage(ExportCaller caller) {
    return caller == ExportCaller::Statement ? QStringLiteral("您的机器里未安装Microsoft Excel!")
                                             : QStringLiteral("您的机器里未安装Microsoft Excel。");
}

QString spreadsheetFailedMessage(ExportCaller caller) {
    return caller == ExportCaller::Statement
               ? QStringLiteral("不能正确操作Excel文件!")
               : QStringLiteral(
                     "不能正确操作Excel文件。可能是该文件已被其他程序打开, 或系统错误。");
}

std::optional<CellRange> parseCellRange(const QString &text) {
    static const QRegularExpression re(
        QStringLiteral("^([A-Za-z]{1,3})([0-9]{1,7}):([A-Za-z]{1,3})([0-9]{1,7})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    auto column = [](const QString &letters) {
        int c = 0;
        for (const QChar ch : letters)
            c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
        return c - 1;
    };
    CellRange r{m.captured(2).toInt() - 1, column(m.captured(1)), m.captured(4).toInt() - 1,
                column(m.captured(3))};
    if (r.firstRow < 0 || r.lastRow < r.firstRow || r.lastColumn < r.firstColumn ||
        r.lastColumn >= 16384)
        return std::nullopt;
    return r;
}

bool exportToSpreadsheet(QWidget *parent, DataGrid &grid, const SpreadsheetExport &params) {
    if (!platform().hasSpreadsheetApp()) {
        platform().error(parent, spreadsheetMissingMessage(params.caller));
        return false;
    }
    const auto range1 = parseCellRange(params.titleRange1);
    const auto range2 = parseCellRange(params.titleRange2);
    ListQuery *list = grid.list();
    const QList<DataGrid::VisibleColumn> columns = grid.visibleColumns();
    const int n = static_cast<int>(columns.size());

    // A new file of the export's own in the temporary folder: never one the
    // operator keeps. Qt gives an empty folder when TMPDIR names none, which
    // must not turn into the root or the working directory.
    const QString folder = QDir::tempPath();
    QTemporaryFile reserved(folder + QLatin1Char('/') + fileNamePart(params.title) +
                            QStringLiteral("-XXXXXX.xlsx"));
    reserved.setAutoRemove(false);
    if (!range1 || !range2 || folder.isEmpty() || !reserved.open()) {
        platform().error(parent, spreadsheetFailedMessage(params.caller));
        return false;
    }
    const QString path = reserved.fileName();
    reserved.close();

    Outcome outcome = Outcome::Written;
    int written = 0;
    const int total = list ? list->recordCount() : 0;
    const int perSheet = std::max(1, params.rowsPerSheet);
    // Sheets are named by their part number when there are several.
    auto sheetName = [&](int part) {
        return total > perSheet ? QStringLiteral("第%1部分").arg(part) : QString();
    };
    int sheets = 1;
    {
        Workbook book(path, sheetName(1));
        lxw_format *title1 = book.format(LXW_ALIGN_CENTER, "宋体", 18, nullptr);
        lxw_format *title2 = book.format(LXW_ALIGN_LEFT, "宋体", 10, nullptr);
        // The title rows and the captions on top of every sheet.
        auto writeHeader = [&] {
            book.merge(*range1, title1);
            book.text(0, 0, params.title, title1);
            book.merge(*range2, title2);
            if (!params.row2.isEmpty())
                book.text(1, 0, params.row2, title2);
            for (int i = 0; i < n; ++i)
                book.text(2, i, columns.at(i).caption.trimmed());
        };
        writeHeader();

        lxw_format *textFormat = book.format(LXW_ALIGN_NONE, nullptr, 0, "@");
        std::vector<bool> isText(static_cast<size_t>(n), false);
        QList<int> textBeyond; // text columns right of the written ones
        for (int c : params.textColumns) {
            if (c >= 1 && c <= n)
                isText[static_cast<size_t>(c - 1)] = true;
            else if (c > n)
                textBeyond << c - 1;
        }

        QProgressDialog progress(QStringLiteral("正在导出到电子表格……"), QStringLiteral("取消"), 0,
                                 total + 1, parent);
        progress.setWindowTitle(QStringLiteral("导出"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(params.progressAfterMs);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setValue(0);

        QElapsedTimer sinceUpdate;
        QStringList fields;
        for (const auto &c : columns)
            fields << c.field;
        try {
            const bool complete =
                !list || list->forEachRowValues(fields, [&](const QVariantList &values) {
                    if (written == sheets * perSheet) {
                        book.addSheet(sheetName(++sheets));
                        writeHeader();
                    }
                    const int row = 3 + written - (sheets - 1) * perSheet;
                    for (int i = 0; i < n; ++i) {
                        const QVariant &v = values.at(i);
                        if (isText[static_cast<size_t>(i)])
                            book.text(row, i, plainText(v), textFormat);
                        else if (isNumber(v))
                            book.number(row, i, v.toDouble());
                        else
                            book.text(row, i, plainText(v));
                    }
                    for (int c : textBeyond)
                        book.text(row, c, QString(), textFormat);
                    ++written;
                    // Once the dialog shows, each update repaints it and
                    // handles the operator's input: a few times a second is
                    // enough and costs next to nothing.
                    if (written % kProgressStep == 0 &&
                        (!progress.isVisible() || !sinceUpdate.isValid() ||
                         sinceUpdate.elapsed() >= kProgressIntervalMs)) {
                        if (progress.isVisible())
                            sinceUpdate.start();
                        progress.setValue(written);
                        if (progress.wasCanceled())
                            return false;
                    }
                    return book.ok();
                });
            if (!complete)
                outcome = book.ok() ? Outcome::Cancelled : Outcome::Failed;
        } catch (const DbError &) {
            outcome = Outcome::Failed;
        }
        if (outcome == Outcome::Written) {
            progress.setLabelText(QStringLiteral("正在保存……"));
            progress.setValue(total);
        }
        if (!book.close() && outcome == Outcome::Written)
            outcome = Outcome::Failed;
    }

    // The list keeps its current row: the walk reads the rows without moving
    // it, so a following "删除" or "修改" still acts on the row the operator chose.

    if (outcome == Outcome::Written && platform().openWorkbook(path)) {
        if (sheets > 1)
            platform().information(
                parent, QStringLiteral("列表的行数超过一个工作表所能容纳的，已分%1个工作表导出。")
                            .arg(sheets));
        return true;
    }
    QFile::remove(path);
    if (outcome != Outcome::Cancelled)
        platform().error(parent, spreadsheetFailedMessage(params.caller));
    return false;
}
