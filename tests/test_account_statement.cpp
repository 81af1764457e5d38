// The card account statement: the card's boxes by category, the history of
// three kinds in date order, an unknown number, printing with the card number.
#include "pos/account_statement_screen.h"
#include "support/fixture.h"
#include "support/xlsx_reader.h"
#include "ui/data_grid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Drives the account statement screen through its widgets on a fresh Fixture, checking its boxes,
// its history grid, and the report preview and workbook the fake platform records. addHistory
// adds, for one card number, a renewal on 2024-01-05, a purchase on 2024-01-03 and a points
// exchange on 2024-01-04, so the screen must reorder them. rows flattens the grid into "cell|cell"
// strings, and lookUp types a number and presses Return, which starts the lookup.
void addHistory(Fixture &fx, const QString &kmh) {
    fx.exec("insert into d_xfjl(f_rq,f_kmh,f_khmc,f_xfje,f_bz,f_czsj,f_czy)"
            " values('2024-01-05',:k,'张三',100,'续一年','2024-01-05 09:00:00','0000')",
            {{"k", kmh}});
    fx.exec("insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz,f_czy,f_czwz)"
            " values(:k,'1','张三',12.5,12.5,'2024-01-03','10:00:00','午饭','0000',0)",
            {{"k", kmh}});
    fx.exec("insert into d_jfjl(f_rq,f_kmh,f_kplb,f_khmc,f_xfje,f_lw,f_bz,f_czsj,f_czy)"
            " values('2024-01-04',:k,'积分卡','张三',300,'雨伞','备注','2024-01-04 09:00:00',"
            "'0000')",
            {{"k", kmh}});
}

QStringList rows(TFhykcz &s) {
    QStringList out;
    const QAbstractItemModel *m = s.RzDBGrid1->view()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join('|');
    }
    return out;
}

void lookUp(TFhykcz &s, const QString &number) {
    s.Ekmbh->setText(number);
    QTest::keyClick(s.Ekmbh, Qt::Key_Return);
}

} // namespace

// Each test builds its own Fixture, so no rows or platform records carry over between functions.
class TestAccountStatement : public QObject {
    Q_OBJECT
  private slots:
    void historyInDateOrder();
    void valueByCategory_data();
    void valueByCategory();
    void unknownNumberEmptiesTheScreen();
    void printsWithTheCardNumber();
    void exportsWithTheCardNumber();
};

void TestAccountStatement::historyInDateOrder() {
    Fixture fx;
    // Type "1" must show as the points card, the phone number fills Edwmc, and the status comes
    // through unchanged.
    fx.addCard("8001", "1",
               {{"f_khmc", "张三"},
                {"f_dh", "13800000000"},
                {"f_blrq", "2023-12-01"},
                {"f_bz", "老会员"},
                {"f_flag", "作废"}});
    addHistory(fx, "8001");
    addHistory(fx, "80011"); // another card whose number begins the same
    TFhykcz s;
    s.show();
    QVERIFY(rows(s).isEmpty());
    // The padded number must be trimmed, and only an exact match counts: with 80011 present too,
    // the grid must hold three rows, not six.
    lookUp(s, " 8001 ");
    QCOMPARE(s.Ekhmc->text(), QStringLiteral("张三"));
    QCOMPARE(s.Ekplb->text(), QStringLiteral("积分卡"));
    QCOMPARE(s.Edwmc->text(), QStringLiteral("13800000000"));
    QCOMPARE(s.Ezt->text(), QStringLiteral("作废"));
    QCOMPARE(s.Eblrq->text(), QStringLiteral("2023-12-01"));
    QCOMPARE(s.Ebz->text(), QStringLiteral("老会员"));
    QCOMPARE(rows(s), (QStringList{"2024-01-03|消费|12.5|午饭", "2024-01-04|兑换|300|雨伞",
                                   "2024-01-05|续费|100|续一年"}));
    // "刷卡" empties only the card number box.
    s.SpeedButton1->click();
    QCOMPARE(s.Ekmbh->text(), QString());
    QCOMPARE(rows(s).size(), 3);
    // Shown again, the screen starts empty.
    s.hide();
    s.show();
    QVERIFY(rows(s).isEmpty());
    QCOMPARE(s.Ekhmc->text(), QString());
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestAccountStatement::valueByCategory_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    // Each card type selects which stored value, and which caption, the screen shows.
    QTest::newRow("points") << "1"
                            << "卡内积分："
                            << "120";
    QTest::newRow("stored value") << "2"
                                  << "卡内余额："
                                  << "88.5";
    QTest::newRow("count") << "3"
                           << "剩余次数："
                           << "7";
    QTest::newRow("period") << "4"
                            << "有效时间："
                            << "2025-01-31";
}

void TestAccountStatement::valueByCategory() {
    QFETCH(QString, type);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    Fixture fx;
    // The card carries all four values at once, so only its type decides which appears.
    fx.addCard("9001", type,
               {{"f_knjf", 120.0}, {"f_syje", 88.5}, {"f_sycs", 7}, {"f_gqrq", "2025-01-31"}});
    TFhykcz s;
    s.show();
    lookUp(s, "9001");
    QCOMPARE(s.Label9->text(), caption);
    QCOMPARE(s.Esyje->text(), value);
}

void TestAccountStatement::unknownNumberEmptiesTheScreen() {
    Fixture fx;
    fx.addCard("8001", "3", {{"f_sycs", 5}});
    addHistory(fx, "8001");
    TFhykcz s;
    s.show();
    lookUp(s, "8001");
    QCOMPARE(rows(s).size(), 3);
    // 8002 has no card, so the boxes and grid clear without any message being raised.
    lookUp(s, "8002");
    QCOMPARE(s.Ekhmc->text(), QString());
    QCOMPARE(s.Ekplb->text(), QString());
    QVERIFY(rows(s).isEmpty());
    // The value and its caption keep what they showed.
    QCOMPARE(s.Label9->text(), QStringLiteral("剩余次数："));
    QCOMPARE(s.Esyje->text(), QStringLiteral("5"));
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestAccountStatement::printsWithTheCardNumber() {
    Fixture fx;
    fx.addCard("8001", "1");
    addHistory(fx, "8001");
    TFhykcz s;
    s.show();
    lookUp(s, "8001");
    s.XPButton3->click();
    // Without a template in the fixture's reports folder, printing only reports the missing file.
    QCOMPARE(fx.fake().texts(), QStringList{"找不到报表文件！"});
    fx.fake().clear();

    QDir().mkpath(fx.dir() + "reports");
    // The template is copied from beside the test executable into the directory the data module
    // was built on.
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/reports/hyklsb.frf",
                        fx.dir() + "reports/hyklsb.frf"));
    // The card number box at print time, even while the list shows another card.
    s.Ekmbh->setText(" 8002 ");
    s.XPButton3->click();
    QVERIFY2(fx.fake().messages.isEmpty(), qPrintable(fx.fake().lastText()));
    QCOMPARE(fx.fake().reports.size(), 1);
    // The page must carry the trimmed box text 8002 while still listing 8001's history, such as
    // its exchange row.
    const QStringList page = fx.fake().reports.at(0).pages.value(0);
    QVERIFY2(page.contains("会员卡号：8002"), qPrintable(page.join(',')));
    QVERIFY(page.contains("雨伞"));
}

void TestAccountStatement::exportsWithTheCardNumber() {
    Fixture fx;
    fx.addCard("8001", "1");
    addHistory(fx, "8001");
    TFhykcz s;
    s.show();
    lookUp(s, "8001");
    // Without a spreadsheet application the export stops with a message and opens nothing.
    fx.fake().spreadsheetApp = false;
    s.XPButton1->click();
    QCOMPARE(fx.fake().texts(), QStringList{"您的机器里未安装Microsoft Excel!"});
    fx.fake().spreadsheetApp = true;
    // The card number box at export time.
    s.Ekmbh->setText(" 8002 ");
    s.XPButton1->click();
    QCOMPARE(fx.fake().openedWorkbooks.size(), 1);
    const QString file = fx.fake().openedWorkbooks.first();
    const std::optional<XlsxSheet> sheet = readXlsx(file);
    // The file is removed before the check so it is deleted even when reading failed.
    QFile::remove(file);
    QVERIFY(sheet);
    QCOMPARE(sheet->cell("A1").value, QStringLiteral("会员续费/消费历史记录表"));
    QCOMPARE(sheet->cell("A2").value, QStringLiteral("会员卡号:8002"));
    QCOMPARE(sheet->merged, (QStringList{"A1:D1", "A2:D2"}));
    // Row 3 holds the headers and row 4 the earliest record, so row 5 is the 2024-01-04 exchange,
    // its amount written as 300.
    QCOMPARE(sheet->rowValues(3), (QStringList{"日期", "类别", "金额(元)", "备注"}));
    QCOMPARE(sheet->rowValues(5), (QStringList{"2024-01-04", "兑换", "300", "雨伞"}));
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(TestAccountStatement)
#include "test_account_statement.moc"
