// Spreadsheet export: the sheet read back from the written file, the failure
// messages of both kinds of caller, cancelling, and range texts.
#include "support/fixture.h"
#include "support/xlsx_reader.h"
#include "ui/data_grid.h"
#include "ui/spreadsheet_export.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

// Points the temporary folder (TMPDIR) at a directory of the test's own, so
// that the files an export leaves there can be counted.
class TempFolder {
  public:
    // The old TMPDIR is saved in the initialiser and TMPDIR is pointed at m_dir in the body; the
    // destructor restores the saved value, so each test's exports land only in its own folder.
    TempFolder() : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(m_dir.path())); }
    ~TempFolder() { qputenv("TMPDIR", m_old); }
    QString path() const { return m_dir.path(); }
    QStringList files() const {
        // Hidden and system entries are listed too, so a leftover temporary file whose name starts
        // with a dot is still counted.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

  private:
    // m_dir is declared before m_old, so it already exists when the constructor body reads its
    // path, and it is destroyed only after the destructor has restored TMPDIR.
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// Every column of d_kpxx plus kplb looked up from d_kplx through f_kplb, ordered by f_id, so rows
// come out in the order the cards were added.
const QString kCardStatement = QStringLiteral(
    "select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb from d_kpxx a order by "
    "a.f_id");

// The card information list's grid: a hidden f_id first, then its ten
// columns; the balance shown with two decimals as on the screen.
std::unique_ptr<DataGrid> cardGrid(ListQuery *list) {
    auto g = std::make_unique<DataGrid>();
    g->setList(list);
    g->addColumn(QStringLiteral("f_id"), QStringLiteral("f_id"));
    // Hiding column 0 keeps f_id out of the sheet: cardListSheet expects ten captions in the
    // header row and no eleventh cell.
    g->view()->setColumnHidden(0, true);
    const QList<std::pair<const char *, const char *>> cols = {
        {"会员卡号", "f_kmh"},  {"卡类型", "kplb"},     {"会员姓名", "f_khmc"},
        {"联系电话", "f_dh"},   {"单位名称", "f_dwmc"}, {"办理日期", "f_blrq"},
        {"卡内余额", "f_syje"}, {"卡内积分", "f_knjf"}, {"状态", "f_flag"},
        {" 备注 ", "f_bz"}};
    // Only f_syje gets DataGrid::money; every other column gets a default-constructed Formatter.
    // The blanks around the last caption must be trimmed in the header row.
    for (const auto &[caption, field] : cols)
        g->addColumn(QString::fromUtf8(caption), QString::fromLatin1(field),
                     QString::fromLatin1(field) == QLatin1String("f_syje") ? DataGrid::money
                                                                           : DataGrid::Formatter());
    return g;
}

// The ranges end in a lower-case column, which must still be accepted; the sheet reports them as
// A1:L1 and A2:L2. textColumns count visible columns from one, so 1, 3 and 5 become sheet columns
// A, C and E.
SpreadsheetExport cardListParams() {
    SpreadsheetExport p;
    p.title = QStringLiteral("会员卡信息一览表");
    p.titleRange1 = QStringLiteral("A1:l1");
    p.titleRange2 = QStringLiteral("A2:l2");
    p.textColumns = {1, 3, 5};
    return p;
}

// A value-returning helper cannot use QVERIFY, so anything but exactly one opened workbook, or one
// that cannot be read back, ends the run with qFatal.
XlsxSheet readBack(Fixture &fx) {
    if (fx.fake().openedWorkbooks.size() != 1)
        qFatal("expected one opened workbook, got %d", int(fx.fake().openedWorkbooks.size()));
    const auto sheet = readXlsx(fx.fake().openedWorkbooks.first());
    if (!sheet)
        qFatal("the workbook cannot be read back");
    return *sheet;
}

} // namespace

class TestSpreadsheetExport : public QObject {
    Q_OBJECT

  private slots:
    void cardListSheet() {
        Fixture fx;
        TempFolder tmp;
        // The name and remark have blanks around them and the phone number a leading zero, which
        // the sheet is expected to trim and to keep respectively.
        fx.addCard("00123", "2",
                   {{"f_khmc", " 张三 "},
                    {"f_dh", "013800001111"},
                    {"f_dwmc", "单位A"},
                    {"f_blrq", "2024-06-01"},
                    {"f_syje", 12.5},
                    {"f_knjf", 100.0},
                    {"f_bz", "  备注一 "}});
        // Fields not given come from Fixture's defaults; 1000000 checks that no grouping appears
        // and 33.3333 that decimals are not cut to the two the money column shows on screen.
        fx.addCard("2", "1", {{"f_khmc", "李四"}, {"f_syje", 1000000.0}, {"f_knjf", 33.3333}});
        ListQuery *list = fx.dm().Qhykxx;
        fx.dm().runQuery(list, kCardStatement);
        auto grid = cardGrid(list);

        QVERIFY(exportToSpreadsheet(nullptr, *grid, cardListParams()));
        QVERIFY(fx.fake().messages.isEmpty());
        const QFileInfo file(fx.fake().openedWorkbooks.value(0));
        // The workbook is written to the folder TMPDIR points at, its name made of the title, a
        // '-' and a suffix, ending in .xlsx.
        QCOMPARE(file.absolutePath(), QFileInfo(tmp.path()).absoluteFilePath());
        QVERIFY(file.fileName().startsWith(QStringLiteral("会员卡信息一览表-")));
        QVERIFY(file.fileName().endsWith(QStringLiteral(".xlsx")));
        const XlsxSheet s = readBack(fx);

        // Row 1 holds the title, row 2 the second line, row 3 the captions, and rows 4 and 5 one
        // card each.
        QCOMPARE(s.rows, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(s.merged, (QStringList{"A1:L1", "A2:L2"}));
        const XlsxCell a1 = s.cell("A1");
        QCOMPARE(a1.value, QStringLiteral("会员卡信息一览表"));
        QCOMPARE(a1.font, QStringLiteral("宋体"));
        QCOMPARE(a1.size, 18.0);
        QCOMPARE(a1.align, QStringLiteral("center"));
        // L1 lies inside the merged title range and carries the same centring.
        QCOMPARE(s.cell("L1").align, QStringLiteral("center"));
        const XlsxCell a2 = s.cell("A2");
        QCOMPARE(a2.value, QString());
        QCOMPARE(a2.font, QStringLiteral("宋体"));
        QCOMPARE(a2.size, 10.0);
        QCOMPARE(a2.align, QStringLiteral("left"));

        QCOMPARE(s.rowValues(3),
                 (QStringList{"会员卡号", "卡类型", "会员姓名", "联系电话", "单位名称", "办理日期",
                              "卡内余额", "卡内积分", "状态", "备注"}));
        QCOMPARE(s.cell("A3").numberFormat, QStringLiteral("General"));
        QCOMPARE(s.rowValues(4), (QStringList{"00123", "储值卡", "张三", "013800001111", "单位A",
                                              "2024-06-01", "12.5", "100", "正常", "备注一"}));
        QCOMPARE(s.rowValues(5), (QStringList{"2", "积分卡", "李四", "", "", "2024-06-15",
                                              "1000000", "33.3333", "正常"}));
        // Text format on columns 1, 3 and 5 of every data row, and only there.
        for (int row : {4, 5})
            for (int c = 0; c < 10; ++c) {
                const QString ref = QChar('A' + c) + QString::number(row);
                // Columns 1, 3 and 5 counted from one are c = 0, 2 and 4 here, sheet columns A, C
                // and E.
                const bool text = c == 0 || c == 2 || c == 4;
                QCOMPARE(s.cell(ref).numberFormat,
                         text ? QStringLiteral("@") : QStringLiteral("General"));
            }
        QVERIFY(!s.cell("A4").number);
        QVERIFY(!s.cell("D4").number);
        // G holds the balance, written as a number even though its grid column uses the money
        // formatter.
        QVERIFY(s.cell("G4").number);
        QVERIFY(s.cell("G5").number);
        // No eleventh cell: the hidden f_id column takes no sheet column.
        QVERIFY(!s.cells.contains("K4"));
        // The current row stays where the operator left it (the first row).
        QCOMPARE(list->currentRow(), 0);
    }

    void valuesAsPlainText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("amount") << QVariant(12.5) << "12.5" << true;
        QTest::newRow("whole amount") << QVariant(100.0) << "100" << true;
        QTest::newRow("no grouping") << QVariant(1234567.0) << "1234567" << true;
        // 0.1 + 0.2 is 0.30000000000000004 in binary floating point; the sheet is expected to hold
        // it as 0.3.
        QTest::newRow("binary noise") << QVariant(0.1 + 0.2) << "0.3" << true;
        QTest::newRow("negative") << QVariant(-0.75) << "-0.75" << true;
        QTest::newRow("integer") << QVariant(qlonglong(42)) << "42" << true;
        QTest::newRow("leading zeros") << QVariant("007") << "007" << false;
        QTest::newRow("blanks trimmed") << QVariant("  a b  ") << "a b" << false;
        // Text that looks like a number stays text in both columns, so "12.50" keeps its trailing
        // zero.
        QTest::newRow("number-like text") << QVariant("12.50") << "12.50" << false;
    }
    void valuesAsPlainText() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(bool, number);
        Fixture fx;
        TempFolder tmp;
        ListQuery *list = fx.dm().Qls;
        // One value shown in two columns: column A is the only text column (textColumns {1}),
        // column B is not.
        fx.dm().runQuery(list, "select :v as f_v", {{"v", value}});
        DataGrid grid;
        grid.setList(list);
        grid.addColumn("文本", "f_v");
        grid.addColumn("其他", "f_v");
        SpreadsheetExport p = cardListParams();
        p.textColumns = {1};
        QVERIFY(exportToSpreadsheet(nullptr, grid, p));
        const XlsxSheet s = readBack(fx);
        // A text column always holds text; another column holds numbers as numbers.
        QCOMPARE(s.cell("A4").value, text);
        QVERIFY(!s.cell("A4").number);
        // Both cells must agree numerically; for non-numeric text both sides convert to 0, so the
        // checks after it are what tell text from numbers.
        QCOMPARE(s.cell("B4").value.toDouble(), text.toDouble());
        if (!number)
            QCOMPARE(s.cell("B4").value, text);
        QCOMPARE(s.cell("B4").number, number);
    }

    // A column the list computes per row (the card type rule text) is written
    // like any other; a field the list lacks gives empty cells.
    void calculatedAndMissingFields() {
        Fixture fx;
        TempFolder tmp;
        // Cards of type '1'; ms is not a table column but is computed by the list for each row.
        ListQuery *list = fx.dm().Qlx;
        fx.dm().runQuery(list, "select * from d_kplx where f_bh='1' order by f_id");
        DataGrid grid;
        grid.setList(list);
        grid.addColumn("名称", "f_mc");
        grid.addColumn("说明", "ms");
        grid.addColumn("无", "f_none");
        QVERIFY(exportToSpreadsheet(nullptr, grid, cardListParams()));
        const XlsxSheet s = readBack(fx);
        QCOMPARE(s.cell("A4").value, QStringLiteral("积分卡"));
        // The expected ms comes from the list itself, so its wording does not matter, and the next
        // check keeps an empty ms from passing unnoticed.
        QCOMPARE(s.cell("B4").value, list->value(0, "ms").toString());
        QVERIFY(!s.cell("B4").value.isEmpty());
        QCOMPARE(s.cell("C4").value, QString());
    }

    // With no cards the sheet still gets the title, second line and captions, and the list has no
    // current row (-1).
    void emptyListGivesThreeRows() {
        Fixture fx;
        TempFolder tmp;
        ListQuery *list = fx.dm().Qhykxx;
        fx.dm().runQuery(list, kCardStatement);
        auto grid = cardGrid(list);
        QVERIFY(exportToSpreadsheet(nullptr, *grid, cardListParams()));
        const XlsxSheet s = readBack(fx);
        QCOMPARE(s.rows, (QList<int>{1, 2, 3}));
        QCOMPARE(s.rowValues(3).size(), 10);
        QCOMPARE(list->currentRow(), -1);
    }

    // The account statement: its own row 2, four columns, no text columns.
    void statementSecondLine() {
        Fixture fx;
        TempFolder tmp;
        fx.exec("insert into d_xfjl(f_kmh,f_kplb,f_khmc,f_xfje,f_rq,f_bz,f_czy) values"
                "('00123','2','张三',50,'2024-01-05','','0000')");
        ListQuery *list = fx.dm().Qls;
        fx.dm().runQuery(list,
                         "select f_id,f_rq,'续费' as f_lx,f_xfje,f_bz from d_xfjl "
                         "where f_kmh=:k order by f_rq",
                         {{"k", "00123"}});
        DataGrid statementGrid;
        statementGrid.setList(list);
        statementGrid.addColumn("日期", "f_rq");
        statementGrid.addColumn("类别", "f_lx");
        statementGrid.addColumn("金额(元)", "f_xfje");
        statementGrid.addColumn("备注", "f_bz");
        SpreadsheetExport p;
        p.title = QStringLiteral("会员续费/消费历史记录表");
        p.titleRange1 = QStringLiteral("A1:d1");
        p.titleRange2 = QStringLiteral("A2:d2");
        // The card number is trimmed before it is joined, so row 2 holds "会员卡号:00123" with no
        // blanks.
        p.row2 = QStringLiteral("会员卡号:") + QStringLiteral("  00123 ").trimmed();
        p.caller = ExportCaller::Statement;
        QVERIFY(exportToSpreadsheet(nullptr, statementGrid, p));
        const XlsxSheet s = readBack(fx);
        // The '/' of the title cannot be in a file name; the file name has '-' in its place.
        QVERIFY(QFileInfo(fx.fake().openedWorkbooks.first())
                    .fileName()
                    .startsWith(QStringLiteral("会员续费-消费历史记录表-")));
        QCOMPARE(s.merged, (QStringList{"A1:D1", "A2:D2"}));
        QCOMPARE(s.cell("A2").value, QStringLiteral("会员卡号:00123"));
        QCOMPARE(s.cell("A2").size, 10.0);
        QCOMPARE(s.cell("A2").align, QStringLiteral("left"));
        QCOMPARE(s.rowValues(3), (QStringList{"日期", "类别", "金额(元)", "备注"}));
        // Three values only, since f_bz was inserted empty; with no textColumns every cell of the
        // row stays General.
        QCOMPARE(s.rowValues(4), (QStringList{"2024-01-05", "续费", "50"}));
        for (const char *ref : {"A4", "B4", "C4", "D4"})
            QCOMPARE(s.cell(ref).numberFormat, QStringLiteral("General"));
    }

    // Each caller words a failure its own way, and for each caller a failure to write and a
    // failure to open give the same message.
    void failures_data() {
        QTest::addColumn<int>("caller");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        const int list = int(ExportCaller::List), statement = int(ExportCaller::Statement);
        QTest::newRow("list, no application") << list << "no application"
                                              << "您的机器里未安装Microsoft Excel。";
        QTest::newRow("statement, no application") << statement << "no application"
                                                   << "您的机器里未安装Microsoft Excel!";
        const QString listFailed =
            "不能正确操作Excel文件。可能是该文件已被其他程序打开, 或系统错误。";
        QTest::newRow("list, cannot write") << list << "cannot write" << listFailed;
        QTest::newRow("list, cannot open") << list << "cannot open" << listFailed;
        QTest::newRow("statement, cannot write") << statement << "cannot write"
                                                 << "不能正确操作Excel文件!";
        QTest::newRow("statement, cannot open") << statement << "cannot open"
                                                << "不能正确操作Excel文件!";
    }
    void failures() {
        QFETCH(int, caller);
        QFETCH(QString, situation);
        QFETCH(QString, message);
        Fixture fx;
        TempFolder tmp;
        fx.addCard("00123", "1");
        ListQuery *list = fx.dm().Qhykxx;
        fx.dm().runQuery(list, kCardStatement);
        auto grid = cardGrid(list);
        SpreadsheetExport p = cardListParams();
        p.caller = ExportCaller(caller);
        // The fake reports no spreadsheet program for "no application" and refuses to open the
        // workbook for "cannot open".
        fx.fake().spreadsheetApp = situation != "no application";
        fx.fake().workbookOpens = situation != "cannot open";
        if (situation == "cannot write")
            qputenv("TMPDIR", QFile::encodeName(tmp.path() + "/missing"));
        QVERIFY(!exportToSpreadsheet(nullptr, *grid, p));
        QCOMPARE(fx.fake().messages, (QList<Message>{{"error", message}}));
        QVERIFY(fx.fake().openedWorkbooks.isEmpty());
        // Whichever step failed, nothing is left behind in the temporary folder, not even a
        // workbook that was written but not opened.
        QCOMPARE(tmp.files(), QStringList());
    }

    void twoExportsTwoWorkbooks() {
        Fixture fx;
        TempFolder tmp;
        fx.addCard("1", "1");
        ListQuery *list = fx.dm().Qhykxx;
        fx.dm().runQuery(list, kCardStatement);
        auto grid = cardGrid(list);
        QVERIFY(exportToSpreadsheet(nullptr, *grid, cardListParams()));
        QVERIFY(exportToSpreadsheet(nullptr, *grid, cardListParams()));
        const QStringList opened = fx.fake().openedWorkbooks;
        QCOMPARE(opened.size(), 2);
        // Each export gets a file name of its own, so the second one does not overwrite the first,
        // and both remain readable.
        QVERIFY(opened.at(0) != opened.at(1));
        QVERIFY(readXlsx(opened.at(0)).has_value());
        QVERIFY(readXlsx(opened.at(1)).has_value());
        QCOMPARE(tmp.files().size(), 2);
    }

    // A list longer than a sheet holds goes on over further sheets, each
    // with the title rows and captions, its part number as its name; the
    // operator is told.
    void longListContinuesOnNextSheets() {
        Fixture fx;
        TempFolder tmp;
        {
            // The seven inserts run in one transaction, committed before the list is queried.
            Transaction t(fx.dm().Conn());
            for (int i = 0; i < 7; ++i)
                fx.addCard(QString::number(100 + i), "1");
            t.commit();
        }
        ListQuery *list = fx.dm().Qhykxx;
        fx.dm().runQuery(list, kCardStatement);
        auto grid = cardGrid(list);
        SpreadsheetExport p = cardListParams();
        // With three rows to a sheet the seven cards take three sheets of 3, 3 and 1 rows.
        p.rowsPerSheet = 3;
        QVERIFY(exportToSpreadsheet(nullptr, *grid, p));
        QCOMPARE(fx.fake().texts(),
                 QStringList{"列表的行数超过一个工作表所能容纳的，已分3个工作表导出。"});
        const QString file = fx.fake().openedWorkbooks.value(0);
        QCOMPARE(xlsxSheetNames(file), (QStringList{"第1部分", "第2部分", "第3部分"}));
        QStringList numbers;
        for (int sheet = 1; sheet <= 3; ++sheet) {
            const std::optional<XlsxSheet> s = readXlsx(file, sheet);
            QVERIFY(s);
            QCOMPARE(s->cell("A1").value, QStringLiteral("会员卡信息一览表"));
            QCOMPARE(s->merged, (QStringList{"A1:L1", "A2:L2"}));
            QCOMPARE(s->rowValues(3).value(0), QStringLiteral("会员卡号"));
            // Each sheet has the three heading rows plus its data rows; rows run on from 1, so
            // data rows are 4 through rows.size().
            QCOMPARE(s->rows.size(), 3 + (sheet < 3 ? 3 : 1));
            for (int row = 4; row <= s->rows.size(); ++row)
                numbers << s->cell("A" + QString::number(row)).value;
        }
        QCOMPARE(numbers, (QStringList{"100", "101", "102", "103", "104", "105", "106"}));
        QFile::remove(file);

        // A list that fits keeps one sheet of the usual name, and no message.
        fx.fake().clear();
        // Seven rows to a sheet for seven cards is the boundary case where one sheet just
        // suffices.
        p.rowsPerSheet = 7;
        QVERIFY(exportToSpreadsheet(nullptr, *grid, p));
        QVERIFY(fx.fake().messages.isEmpty());
        QCOMPARE(xlsxSheetNames(fx.fake().openedWorkbooks.value(1)), QStringList{"Sheet1"});
        QFile::remove(fx.fake().openedWorkbooks.value(1));
    }

    void cancelledExportLeavesNothing() {
        Fixture fx;
        TempFolder tmp;
        {
            Transaction t(fx.dm().Conn());
            for (int i = 0; i < 300; ++i)
                fx.addCard(QString::number(i), "1");
            t.commit();
        }
        ListQuery *list = fx.dm().Qhykxx;
        fx.dm().runQuery(list, kCardStatement);
        auto grid = cardGrid(list);
        // Row 7 is made current first, to show that the export puts the current row back even when
        // it is cancelled.
        list->setCurrentRow(7);
        SpreadsheetExport p = cardListParams();
        // A delay of 0 ms makes the progress dialog appear at once rather than after some rows.
        p.progressAfterMs = 0;
        bool sawProgress = false;
        // whenModal hands each modal widget to this callback as it opens; cancelling the progress
        // dialog there stops the export partway through the 300 rows.
        whenModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QProgressDialog *>(w);
            sawProgress = dialog != nullptr;
            if (dialog)
                dialog->cancel();
        });
        QVERIFY(!exportToSpreadsheet(nullptr, *grid, p));
        QVERIFY(sawProgress);
        QVERIFY(fx.fake().messages.isEmpty());
        QVERIFY(fx.fake().openedWorkbooks.isEmpty());
        // A cancelled export shows no message, opens no workbook and leaves no file in the
        // temporary folder.
        QCOMPARE(tmp.files(), QStringList());
        // The current row stays where the operator left it.
        QCOMPARE(list->currentRow(), 7);
    }

    void cellRanges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("range");
        // Results are listed as {firstRow, firstColumn, lastRow, lastColumn}, counted from zero:
        // "A1:g1" gives row 0 and columns 0 to 6.
        QTest::newRow("lower-case end") << "A1:g1" << true << QList<int>{0, 0, 0, 6};
        QTest::newRow("twelve columns") << "A2:l2" << true << QList<int>{1, 0, 1, 11};
        // Two letters carry on after Z: AA is column 26 and AB 27, and row 3 is index 2.
        QTest::newRow("two letters") << "aa3:AB4" << true << QList<int>{2, 26, 3, 27};
        QTest::newRow("one cell") << "A1" << false << QList<int>{};
        QTest::newRow("reversed") << "g1:A1" << false << QList<int>{};
        // Rows count from one, so row 0 is rejected.
        QTest::newRow("row zero") << "A0:B0" << false << QList<int>{};
        QTest::newRow("empty") << "" << false << QList<int>{};
    }
    void cellRanges() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<int>, range);
        const auto r = parseCellRange(text);
        QCOMPARE(r.has_value(), valid);
        if (valid)
            QCOMPARE((QList<int>{r->firstRow, r->firstColumn, r->lastRow, r->lastColumn}), range);
    }
};

// QTEST_MAIN creates a full application object, which the export needs for widgets such as the
// progress dialog.
QTEST_MAIN(TestSpreadsheetExport)
#include "test_spreadsheet_export.moc"
