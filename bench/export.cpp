// Spreadsheet export of 100,000 cards in seven columns, next to a bare
// libxlsxwriter constant-memory write of the same cells (already in memory)
// in the same run. Prints times, their ratio, the export's peak memory growth
// and the file sizes; asserts nothing.
//
//   bench_export [database]   (default /tmp/bench.mdb; created with 100000
//                              demo cards when missing)

#include "bench/bench_support.h"
#include "core/data_module.h"
#include "db/engine.h"
#include "db/seed.h"
#include "ui/data_grid.h"
#include "ui/platform.h"
#include "ui/spreadsheet_export.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>

namespace {

// One cell of the bare write: a number, or a text with or without "@".
struct Cell {
    // Holds the trimmed value for every non-number cell; left empty when isNumber is set.
    std::string text;
    double number = 0;
    // Picks worksheet_write_number over worksheet_write_string in bareWrite.
    bool isNumber = false;
    // Set from kText for every cell of a text column, but bareWrite uses it only on string cells,
    // where it applies the "@" format.
    bool textFormat = false;
};

// Captions and kFields are parallel by index, and both are used by the grid columns and by the
// bare write, so reordering one needs the other reordered too.
const char *const kCaptions[] = {"会员卡号", "卡类型",   "会员姓名", "联系电话",
                                 "单位名称", "办理日期", "卡内余额"};
const char *const kFields[] = {"f_kmh", "kplb", "f_khmc", "f_dh", "f_dwmc", "f_blrq", "f_syje"};
constexpr int kColumns = 7;
// Marks columns 0, 2 and 4 as text: their cells are always written as strings with "@", even when
// the value is a double.
const bool kText[kColumns] = {true, false, true, false, true, false, false};

// The same sheet written straight through libxlsxwriter from cells in memory.
void bareWrite(const QString &path, const std::vector<Cell> &cells) {
    lxw_workbook_options options{};
    // In libxlsxwriter's constant-memory mode, rows must be written in ascending order; the
    // row-major cells vector guarantees that.
    options.constant_memory = LXW_TRUE;
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    // The options keep only a pointer, so the tmpdir byte array must stay alive until
    // workbook_close at the end of the function.
    options.tmpdir = tmpdir.data();
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *t1 = workbook_add_format(wb);
    format_set_align(t1, LXW_ALIGN_CENTER);
    format_set_font_name(t1, "宋体");
    format_set_font_size(t1, 18);
    lxw_format *t2 = workbook_add_format(wb);
    format_set_align(t2, LXW_ALIGN_LEFT);
    format_set_font_name(t2, "宋体");
    format_set_font_size(t2, 10);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    // Row 0 holds the title merged across columns A to G, and row 1 is an empty merged row,
    // matching titleRange1 and titleRange2 of the export; captions go on row 2.
    worksheet_merge_range(ws, 0, 0, 0, 6, "会员卡办理统计表", t1);
    worksheet_merge_range(ws, 1, 0, 1, 6, "", t2);
    for (int i = 0; i < kColumns; ++i)
        worksheet_write_string(ws, 2, static_cast<lxw_col_t>(i), kCaptions[i], nullptr);
    for (size_t k = 0; k < cells.size(); ++k) {
        const Cell &c = cells[k];
        // Data starts at row 3 with seven cells per record, so k = 15 lands on row 3 + 2 = 5,
        // column 1.
        const auto row = static_cast<lxw_row_t>(3 + k / kColumns);
        const auto col = static_cast<lxw_col_t>(k % kColumns);
        if (c.isNumber)
            worksheet_write_number(ws, row, col, c.number, nullptr);
        else
            worksheet_write_string(ws, row, col, c.text.c_str(), c.textFormat ? text : nullptr);
    }
    workbook_close(wb);
}

} // namespace

int main(int argc, char *argv[]) {
    BenchApplication app(argc, argv);
    QuietPlatform &quiet = app.quiet;
    quiet.spreadsheetApp = true;

    const QString path = benchDatabasePath(argc, argv);
    BenchDatabase bench(path);
    TDM &dm = bench.dm();

    // Orders by f_id so that the grid and the later forward-only read see the rows in the same
    // order.
    const QString statement = QStringLiteral(
        "select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb from d_kpxx a "
        "order by a.f_id");
    ListQuery *list = dm.Qbljl;
    dm.runQuery(list, statement);
    DataGrid grid;
    grid.setList(list);
    for (int i = 0; i < kColumns; ++i)
        grid.addColumn(QString::fromUtf8(kCaptions[i]), QString::fromLatin1(kFields[i]));
    SpreadsheetExport params;
    params.title = QStringLiteral("会员卡办理统计表");
    params.titleRange1 = QStringLiteral("A1:g1");
    params.titleRange2 = QStringLiteral("A2:g2");
    params.textColumns = {1, 3, 5};
    std::printf("%s: %d rows x %d columns\n", qPrintable(path), list->recordCount(), kColumns);

    QElapsedTimer t;
    auto timeExport = [&] {
        t.start();
        // Any failure ends the whole benchmark with exit code 1, so the medians never include a
        // failed run.
        if (!exportToSpreadsheet(nullptr, grid, params)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(quiet.last));
            std::exit(1);
        }
        return t.nsecsElapsed() / 1e6;
    };

    // The export's memory: peak growth over the resident size before it.
    resetPeak();
    const auto before = memoryKb();
    const double first = timeExport();
    const auto after = memoryKb();
    // The file size is taken from the path the platform records as opened, and the file is then
    // deleted so later runs write fresh.
    const qint64 exportSize = QFileInfo(quiet.opened).size();
    QFile::remove(quiet.opened);
    std::printf("export, first run       %8.1f ms; resident before %ld kB, peak %ld kB, "
                "growth %.1f MB\n",
                first, before.first, after.second, (after.second - before.first) / 1024.0);

    // The same cells in memory for the bare write (not timed).
    std::vector<Cell> cells;
    cells.reserve(static_cast<size_t>(list->recordCount()) * kColumns);
    {
        QSqlQuery q(dm.Conn());
        q.setForwardOnly(true);
        // Reruns the statement on the bare connection instead of reading the list, so the cell
        // data does not come from the export's own model.
        q.exec(statement);
        while (q.next())
            for (int i = 0; i < kColumns; ++i) {
                const QVariant v = q.value(QString::fromLatin1(kFields[i]));
                Cell c;
                c.textFormat = kText[i];
                // Only non-text columns whose value comes back as a double become numbers; nulls
                // and other types fall through to trimmed text.
                if (!kText[i] && v.typeId() == QMetaType::Double) {
                    c.isNumber = true;
                    c.number = v.toDouble();
                } else {
                    c.text = v.toString().trimmed().toStdString();
                }
                cells.push_back(std::move(c));
            }
    }

    const QString barePath = bench.dir() + QStringLiteral("/bare.xlsx");
    std::vector<double> ours, bare;
    // The two writes take turns for three rounds so both see similar caches, and each is
    // summarised by its median.
    for (int i = 0; i < 3; ++i) {
        ours.push_back(timeExport());
        QFile::remove(quiet.opened);
        t.start();
        bareWrite(barePath, cells);
        bare.push_back(t.nsecsElapsed() / 1e6);
    }
    // Measured after the last bare write; exportSize comes from the first export run.
    const qint64 bareSize = QFileInfo(barePath).size();
    std::printf("export  median of 3     %8.1f ms\n", median(ours));
    std::printf("bare    median of 3     %8.1f ms\n", median(bare));
    std::printf("export/bare             %8.2f\n", median(ours) / median(bare));
    std::printf("file sizes: export %lld bytes, bare %lld bytes\n",
                static_cast<long long>(exportSize), static_cast<long long>(bareSize));
    return 0;
}
