// The record browsers: default selections around a month's end, the query of
// each through its filter dialog, footers, refresh, failures and the main
// window's entries.
#include "app/main_window.h"
#include "pos/consumption_screen.h"
#include "records/card_list_screen.h"
#include "records/consumption_records_screen.h"
#include "records/exchange_records_screen.h"
#include "records/filter_dialogs.h"
#include "records/issue_records_screen.h"
#include "records/loss_records_screen.h"
#include "records/lost_card_list_screen.h"
#include "records/renewal_records_screen.h"
#include "records/swipe_records_screen.h"
#include "support/fixture.h"
#include "support/xlsx_reader.h"
#include "ui/data_grid.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Records on the last second of May, the first and last seconds of June and
// the first second of July (A to D), and a few more (E, F).
void addRecords(Fixture &fx) {
    // The four days and times pair up by index and give cards A–D. C is at 23:59:30, not the last
    // second, so the one-day loss query can show it falling outside.
    const QStringList days{"2024-05-31", "2024-06-01", "2024-06-30", "2024-07-01"};
    const QStringList times{"23:59:59", "00:00:00", "23:59:30", "00:00:00"};
    // Every sale is 12.5 on a category '2' card by operator '0000'. Only czwz varies: A–D get 0
    // and E gets 1, which the swipe browser's default selection filters on.
    auto sale = [&](const QString &kmh, const QString &rq, const QString &sj, int czwz) {
        fx.exec("insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz,f_czy,f_czwz)"
                " values(:kmh,'2',:mc,12.5,12.5,:rq,:sj,'','0000',:czwz)",
                {{"kmh", kmh}, {"mc", "会员" + kmh}, {"rq", rq}, {"sj", sj}, {"czwz", czwz}});
    };
    // Each renewal is 100, with f_czsj set to the bare date.
    auto renewal = [&](const QString &kmh, const QString &rq) {
        fx.exec("insert into d_xfjl(f_rq,f_kmh,f_khmc,f_xfje,f_bz,f_czsj,f_czy)"
                " values(:rq,:kmh,:mc,100,'',:rq,'0000')",
                {{"kmh", kmh}, {"mc", "会员" + kmh}, {"rq", rq}});
    };
    // Each exchange is worth 30, so one day with C and E sums to 60.
    auto exchange = [&](const QString &kmh, const QString &rq) {
        fx.exec("insert into d_jfjl(f_rq,f_kmh,f_kplb,f_khmc,f_xfje,f_lw,f_bz,f_czsj,f_czy)"
                " values(:rq,:kmh,'积分卡',:mc,30,'杯子','',:rq,'0000')",
                {{"kmh", kmh}, {"mc", "会员" + kmh}, {"rq", rq}});
    };
    for (int i = 0; i < 4; ++i) {
        const QString kmh = QString(QChar('A' + i));
        sale(kmh, days[i], times[i], 0);
        renewal(kmh, days[i]);
        exchange(kmh, days[i]);
        // B's card is flagged 作废 and A, C and D's are 挂失. The loss queries must list B too,
        // whatever its status.
        fx.addCard(kmh, "2",
                   {{"f_blrq", days[i]},
                    {"f_gssj", days[i] + " " + times[i]},
                    {"f_csje", 100.0},
                    {"f_syje", 25.5},
                    {"f_flag", i == 1 ? "作废" : "挂失"}});
    }
    // E has a sale at the other czwz, an exchange and a card issued 15 June with a phone number
    // and no loss time. F was issued 1 May and lost at 23:59:00 on 30 June.
    sale("E", "2024-06-30", "12:00:00", 1);
    exchange("E", "2024-06-30");
    fx.addCard("E", "1", {{"f_blrq", "2024-06-15"}, {"f_dh", "13900001111"}});
    fx.addCard("F", "1", {{"f_blrq", "2024-05-01"}, {"f_gssj", "2024-06-30 23:59:00"}});
}

// The enum value is what the data rows store. browser() maps it to the screen's factory, with
// LostCards and any other value going to the default.
enum Browser { Skjl, Xsjl, Xfjl, Gsjl, Bljl, Dhjl, CardList, LostCards };

// The tests hold the result in a unique_ptr, so each screen is deleted when its test function
// ends.
RecordBrowser *browser(int b) {
    switch (b) {
    case Skjl:
        return Fhyskjl();
    case Xsjl:
        return Fhyxsjl();
    case Xfjl:
        return Fhykxfjl();
    case Gsjl:
        return Fhykgsjl();
    case Bljl:
        return Fhykbljl();
    case Dhjl:
        return Fhykdhjl();
    case CardList:
        return Fhykxx();
    default:
        return Fhykxx1();
    }
}

// Lists the card-number column of every row in the browser's list, in display order.
QStringList listed(RecordBrowser *b) {
    QStringList out;
    for (int i = 0; i < b->list()->recordCount(); ++i)
        out << b->list()->value(i, "f_kmh").toString();
    return out;
}

// Runs a statement with no bound values through the data module and collects f_kmh. The
// defaultSelection test uses it to check the browser's rows against an independent query.
QStringList rowsOf(Fixture &fx, const QString &sql) {
    QSqlQuery q(fx.dm().Conn());
    fx.dm().runQuery(q, sql, {}, true);
    QStringList out;
    while (q.next())
        out << q.value("f_kmh").toString();
    return out;
}

// Fills the filter dialog the browser opens and confirms it; returns the
// dialog's name and date caption as shown.
QString runQuery(RecordBrowser *b, const QDate &from, const QDate &to, const QString &kh = {},
                 const QString &mc = {}, const QString &dh = {}) {
    QString seen;
    // The handler must be registered before XPButton5 opens the dialog, because the dialog runs
    // modally. Widgets that are not filter dialogs are ignored. Label3 exists only on some
    // dialogs, and only those get ":" and its caption appended.
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<FilterDialog *>(w);
        if (!dlg)
            return;
        seen = dlg->objectName();
        if (auto *label = dlg->findChild<QLabel *>("Label3"))
            seen += ":" + label->text();
        dlg->Drq1->setDate(from);
        dlg->Drq2->setDate(to);
        dlg->Ekh->setText(kh);
        dlg->Emc->setText(mc);
        // Only some filter dialogs have a phone box, so Edh is checked before use.
        if (dlg->Edh)
            dlg->Edh->setText(dh);
        dlg->XPButton1->click();
    });
    b->XPButton5->click();
    return seen;
}

} // namespace

class TestRecordBrowsers : public QObject {
    Q_OBJECT
  private slots:
    void defaultSelection_data();
    void defaultSelection();
    void query_data();
    void query();
    void cancelledQueryKeepsTheList();
    void failures();
    void refreshKeepsTheStatementUntilShownAgain();
    void printsItsOwnRows();
    void exportsItsSheet_data();
    void exportsItsSheet();
    void mainWindowEntries();
};

void TestRecordBrowsers::defaultSelection_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QDate>("today");
    // likeStatement is the selection each browser is expected to start with. Renewals, losses and
    // issues match the month ("2024-06"); the others match the full day.
    QTest::addColumn<QString>("likeStatement"); // as the rows were first selected; %1 the key
    QTest::addColumn<QStringList>("expected");
    const QDate june30(2024, 6, 30), july1(2024, 7, 1);
    const QString sales = "select a.* from d_xsjl a where f_rq='%1' ";
    QTest::newRow("swipe records: today, this shop")
        << int(Skjl) << june30 << sales + "and f_czwz=0 order by a.f_id" << QStringList{"C"};
    QTest::newRow("consumption records: today")
        << int(Xsjl) << june30 << sales + "order by a.f_id" << QStringList{"C", "E"};
    const QString renewals = "select a.* from d_xfjl a where f_rq like'%1%' order by f_id";
    // With the month key 2024-06, the renewals of B (1 June) and C (30 June) match and A's 31 May
    // does not. On 1 July only D matches.
    QTest::newRow("renewals: last day of the month")
        << int(Xfjl) << june30 << renewals << QStringList{"B", "C"};
    QTest::newRow("renewals: first day of the month")
        << int(Xfjl) << july1 << renewals << QStringList{"D"};
    const QString losses =
        "select a.* from d_kpxx a where f_gssj<>'-' and f_gssj like '%1%' order by a.f_id";
    // F joins B and C because its loss time is in June, although its issue date is in May.
    QTest::newRow("losses: last day of the month")
        << int(Gsjl) << june30 << losses << QStringList{"B", "C", "F"};
    QTest::newRow("losses: first day of the month")
        << int(Gsjl) << july1 << losses << QStringList{"D"};
    const QString issues = "select a.* from d_kpxx a where f_blrq like '%1%' order by a.f_id";
    QTest::newRow("issues: last day of the month")
        << int(Bljl) << june30 << issues << QStringList{"B", "C", "E"};
    QTest::newRow("issues: first day of the month")
        << int(Bljl) << july1 << issues << QStringList{"D"};
    const QString exchanges = "select a.* from d_jfjl a where f_rq like'%1%' order by f_id";
    QTest::newRow("exchanges: today") << int(Dhjl) << june30 << exchanges << QStringList{"C", "E"};
    QTest::newRow("exchanges: the next day") << int(Dhjl) << july1 << exchanges << QStringList{"D"};
}

void TestRecordBrowsers::defaultSelection() {
    QFETCH(int, which);
    QFETCH(QDate, today);
    QFETCH(QString, likeStatement);
    QFETCH(QStringList, expected);
    Fixture fx;
    addRecords(fx);
    fx.fake().clock = QDateTime(today, QTime(10, 0));
    std::unique_ptr<RecordBrowser> b(browser(which));
    b->show();
    QCOMPARE(listed(b.get()), expected);
    // Which browsers match by month must agree with the data rows; the key format follows from it.
    const bool byMonth = which == Xfjl || which == Gsjl || which == Bljl;
    const QString key = today.toString(byMonth ? "yyyy-MM" : "yyyy-MM-dd");
    QCOMPARE(rowsOf(fx, likeStatement.arg(key)), expected);
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestRecordBrowsers::query_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("kh");
    QTest::addColumn<QString>("mc");
    QTest::addColumn<QString>("dh");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("footerField");
    QTest::addColumn<QString>("footer");
    const QDate may31(2024, 5, 31), june1(2024, 6, 1), june30(2024, 6, 30), july1(2024, 7, 1);
    // Groups the card, name and phone texts so a row can give all three in one brace list.
    struct Texts {
        QString kh, mc, dh;
    };
    auto row = [](const char *name, Browser b, QDate from, QDate to, Texts t, QString dialog,
                  QStringList expected, QString field, QString footer) {
        QTest::newRow(name) << int(b) << from << to << t.kh << t.mc << t.dh << dialog << expected
                            << field << footer;
    };
    // Unlike the default, the filtered swipe query ignores czwz, so E appears. B at 00:00:00 on 1
    // June shows the start bound is inclusive. The footer sums 3 × 12.5 = 37.50.
    row("swipe records: every place, bounds included", Skjl, june1, june30, {}, "Fcxtj2",
        {"B", "C", "E"}, "f_xfje", "37.50");
    // The name " 员C " is trimmed and matched against the end of "会员C", so only C is listed.
    row("consumption records: name ends with", Xsjl, may31, july1, {"", " 员C ", ""}, "Fcxtj2",
        {"C"}, "f_xfje", "12.50");
    // "会" begins every name but ends none, so no row matches. The sum footer then reads 0.00.
    row("consumption records: not a name that begins with it", Xsjl, may31, july1, {"", "会", ""},
        "Fcxtj2", {}, "f_xfje", "0.00");
    // The lower-case "d" finds card D, so the card-number match ignores case.
    row("renewals: card number contains", Xfjl, may31, july1, {"d", "", ""}, "Fcxtj2", {"D"},
        "f_xfje", "100.00");
    // A one-day range on 30 June keeps F at 23:59:00 and leaves out C at 23:59:30. The f_khmc
    // footer is a row count.
    row("losses: 23:59:30 of the last day is outside", Gsjl, june30, june30, {},
        "Fcxtj1:挂失日期 ：", {"F"}, "f_khmc", "1");
    // A and B are listed though B is void. The f_syje footer is 2 × 25.5 = 51.00.
    row("losses: whatever the status now", Gsjl, may31, june1, {}, "Fcxtj1:挂失日期 ：", {"A", "B"},
        "f_syje", "51.00");
    // "0001" is found inside E's number 13900001111.
    row("issues: telephone contains", Bljl, june1, june30, {"", "", "0001"}, "Fcxtj1:办理日期 ：",
        {"E"}, "f_khmc", "1");
    // With empty boxes only the dates filter. The issue-amount footer is A, B and C at 100 each,
    // 300.00.
    row("issues: empty boxes, the range alone", Bljl, may31, june30, {}, "Fcxtj1:办理日期 ：",
        {"A", "B", "C", "E"}, "f_csje", "300.00");
    // A start date after the end date lists nothing. The exchange footer prints as a plain
    // integer, "0", unlike the two-decimal sums.
    row("exchanges: reversed range", Dhjl, july1, may31, {}, "Fcxtj22", {}, "f_xfje", "0");
    row("exchanges: one day", Dhjl, june30, june30, {}, "Fcxtj22", {"C", "E"}, "f_xfje", "60");
}

void TestRecordBrowsers::query() {
    QFETCH(int, which);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, kh);
    QFETCH(QString, mc);
    QFETCH(QString, dh);
    QFETCH(QString, dialog);
    QFETCH(QStringList, expected);
    QFETCH(QString, footerField);
    QFETCH(QString, footer);
    Fixture fx;
    addRecords(fx);
    std::unique_ptr<RecordBrowser> b(browser(which));
    b->show();
    QCOMPARE(runQuery(b.get(), from, to, kh, mc, dh), dialog);
    QCOMPARE(listed(b.get()), expected);
    QCOMPARE(b->RzDBGrid1->footerText(footerField), footer);
    // Refresh repeats the query.
    fx.exec("delete from d_xsjl where f_kmh='C'");
    fx.exec("delete from d_kpxx where f_kmh='F'");
    b->XPButton4->click();
    if (which == Skjl || which == Xsjl || which == Gsjl)
        expected.removeAll(which == Gsjl ? "F" : "C");
    QCOMPARE(listed(b.get()), expected);
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestRecordBrowsers::cancelledQueryKeepsTheList() {
    Fixture fx;
    addRecords(fx);
    fx.fake().clock = QDateTime(QDate(2024, 6, 30), QTime(10, 0));
    std::unique_ptr<RecordBrowser> b(browser(Xsjl));
    b->show();
    // XPButton2 cancels the filter dialog. The cast assumes the next modal widget is that dialog.
    whenModal([](QWidget *w) { static_cast<FilterDialog *>(w)->XPButton2->click(); });
    b->XPButton5->click();
    QCOMPARE(listed(b.get()), (QStringList{"C", "E"}));
    // The default list stays: C and E at 12.5 each, 25.00.
    QCOMPARE(b->RzDBGrid1->footerText("f_xfje"), QStringLiteral("25.00"));
}

void TestRecordBrowsers::failures() {
    Fixture fx;
    addRecords(fx);
    // Dropping the exchange table makes every exchange statement fail.
    fx.exec("drop table d_jfjl");
    std::unique_ptr<RecordBrowser> b(browser(Dhjl));
    // The default selection fails silently.
    b->show();
    QVERIFY(b->list()->isEmpty());
    QVERIFY(fx.fake().messages.isEmpty());
    // A failed filtered query shows a fixed error message, empties the list and leaves the footer
    // at 0.
    runQuery(b.get(), QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(fx.fake().messages, (QList<Message>{{"error", "查询数据发生错误"}}));
    QVERIFY(b->list()->isEmpty());
    QCOMPARE(b->RzDBGrid1->footerText("f_xfje"), QStringLiteral("0"));
    // Refresh repeats the failing statement; the error's own text is shown.
    fx.fake().clear();
    b->XPButton4->click();
    QCOMPARE(fx.fake().messages.size(), 1);
    QCOMPARE(fx.fake().messages.at(0).kind, QStringLiteral("plain"));
    QVERIFY(fx.fake().messages.at(0).text.contains("d_jfjl"));
}

void TestRecordBrowsers::refreshKeepsTheStatementUntilShownAgain() {
    Fixture fx;
    addRecords(fx);
    // At 23:50 on 30 June the default swipe list holds C.
    fx.fake().clock = QDateTime(QDate(2024, 6, 30), QTime(23, 50));
    std::unique_ptr<RecordBrowser> b(browser(Skjl));
    b->show();
    QCOMPARE(listed(b.get()), QStringList{"C"});
    // Past midnight the open screen keeps yesterday's list, refresh too.
    fx.fake().clock = QDateTime(QDate(2024, 7, 1), QTime(0, 10));
    b->XPButton4->click();
    QCOMPARE(listed(b.get()), QStringList{"C"});
    // XPButton7 hides the screen. Only showing it again rebuilds the default selection for the new
    // day, so D replaces C.
    b->XPButton7->click();
    QVERIFY(!b->isVisible());
    b->show();
    QCOMPARE(listed(b.get()), QStringList{"D"});
}

void TestRecordBrowsers::printsItsOwnRows() {
    Fixture fx;
    addRecords(fx);
    fx.fake().clock = QDateTime(QDate(2024, 6, 30), QTime(10, 0));
    // The installed templates, without the one renewals and exchanges share.
    const QDir installed(QCoreApplication::applicationDirPath() + "/reports");
    QDir().mkpath(fx.dir() + "reports");
    for (const QString &f : installed.entryList({"*.frf"}))
        if (f != "hykxfjlb.frf")
            QVERIFY(QFile::copy(installed.filePath(f), fx.dir() + "reports/" + f));
    // Swipe and consumption records share one template. Renewals and exchanges have none copied,
    // so each should report that the report file is missing and run no report.
    const QList<QPair<int, QString>> cases{{Skjl, "hyxsjlb.frf"},  {Xsjl, "hyxsjlb.frf"},
                                           {Gsjl, "hykgsjlb.frf"}, {Bljl, "hykbljlb.frf"},
                                           {Xfjl, QString()},      {Dhjl, QString()}};
    for (const auto &[which, file] : cases) {
        fx.fake().clear();
        fx.fake().reports.clear();
        std::unique_ptr<RecordBrowser> b(browser(which));
        b->show();
        b->XPButton8->click();
        if (file.isEmpty()) {
            QCOMPARE(fx.fake().texts(), QStringList{"找不到报表文件！"});
            QVERIFY(fx.fake().reports.isEmpty());
            continue;
        }
        // On failure, the last message text is shown in the test log.
        QVERIFY2(fx.fake().messages.isEmpty(), qPrintable(fx.fake().lastText()));
        QCOMPARE(fx.fake().reports.size(), 1);
        QCOMPARE(QFileInfo(fx.fake().reports.at(0).fileName).fileName(), file);
        // Every card number the list shows must appear on the report's first page.
        const QStringList page = fx.fake().reports.at(0).pages.value(0);
        for (const QString &kmh : listed(b.get()))
            QVERIFY2(page.contains(kmh), qPrintable(file + ": " + kmh));
    }
}

void TestRecordBrowsers::exportsItsSheet_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("merged");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("textColumns");
    // For a sheet whose last column is G, the two merged ranges are A1:G1 and A2:G2. Columns is
    // the header count in row 3. Text columns are the 1-based columns of row 4 formatted as text
    // ("@").
    auto row = [](const char *name, int which, const char *title, const char *last, int columns,
                  QList<int> text) {
        QTest::newRow(name) << which << QString::fromUtf8(title)
                            << QStringList{QStringLiteral("A1:%1").arg(last) + "1",
                                           QStringLiteral("A2:%1").arg(last) + "2"}
                            << columns << text;
    };
    row("swipe records", Skjl, "会员消费刷卡记录表", "G", 7, {1, 3, 5});
    row("consumption records", Xsjl, "会员消费刷卡记录表", "F", 6, {1, 3, 4});
    row("renewals", Xfjl, "会员卡续费记录表", "F", 6, {1, 2, 5});
    row("losses", Gsjl, "会员卡挂失统计表", "G", 7, {1, 2, 4});
    row("issues", Bljl, "会员卡办理统计表", "H", 8, {1, 3, 5, 6});
    row("exchanges", Dhjl, "会员卡兑换积分记录表", "G", 7, {1, 2, 5});
    row("card information", CardList, "会员卡信息一览表", "L", 10, {1, 3, 5});
    row("lost cards", LostCards, "会员卡挂失一览表", "K", 11, {1, 2, 5, 6});
}

void TestRecordBrowsers::exportsItsSheet() {
    QFETCH(int, which);
    QFETCH(QString, title);
    QFETCH(QStringList, merged);
    QFETCH(int, columns);
    QFETCH(QList<int>, textColumns);
    Fixture fx;
    addRecords(fx);
    fx.fake().clock = QDateTime(QDate(2024, 6, 30), QTime(10, 0));
    std::unique_ptr<RecordBrowser> b(browser(which));
    b->show();
    QVERIFY(!b->list()->isEmpty());
    // XPButton6 exports the list. The fake records the workbook it was asked to open.
    b->XPButton6->click();
    QCOMPARE(fx.fake().openedWorkbooks.size(), 1);
    const QString file = fx.fake().openedWorkbooks.first();
    const std::optional<XlsxSheet> sheet = readXlsx(file);
    // The file is removed before the checks, so a failed check leaves no workbook behind.
    QFile::remove(file);
    QVERIFY(sheet);
    QCOMPARE(sheet->cell("A1").value, title);
    QCOMPARE(sheet->merged, merged);
    QCOMPARE(sheet->rowValues(3).size(), columns);
    QVERIFY(sheet->rowValues(4).contains(listed(b.get()).value(0)));
    // Three heading rows come before one row per record.
    QCOMPARE(sheet->rows.size(), 3 + b->list()->recordCount());
    // The column letter is built as 'A' + c − 1, which covers the at most eleven columns checked
    // here.
    for (int c = 1; c <= columns; ++c)
        QCOMPARE(sheet->cell(QString(QChar('A' + c - 1)) + "4").numberFormat == "@",
                 textColumns.contains(c));
    // The list keeps its current row (the first), so a following delete
    // acts on the row the operator chose, not on the last one.
    QCOMPARE(b->list()->currentRow(), 0);
}

void TestRecordBrowsers::mainWindowEntries() {
    Fixture fx;
    addRecords(fx);
    fx.fake().clock = QDateTime(QDate(2024, 6, 30), QTime(10, 0));
    TFmain w;
    w.show();
    // SpeedButton2 and SpeedButton5 both lead to the swipe records browser. Each browser must open
    // inside RzPanel4 and fill it.
    const QList<QPair<QToolButton *, QString>> entries{
        {w.SpeedButton2, "Fhyskjl"},   {w.SpeedButton5, "Fhyskjl"},   {w.SpeedButton24, "Fhykdhjl"},
        {w.SpeedButton12, "Fhykbljl"}, {w.SpeedButton15, "Fhykxfjl"}, {w.SpeedButton16, "Fhykgsjl"},
        {w.SpeedButton20, "Fhyxsjl"}};
    for (const auto &[button, name] : entries) {
        button->click();
        auto *b = w.RzPanel4->findChild<RecordBrowser *>(name);
        QVERIFY2(b && b->isVisible(), qPrintable(name));
        QCOMPARE(b->geometry(), w.RzPanel4->rect());
    }
    // Choosing the entry of a visible screen brings it to the front and keeps
    // its filtered list.
    RecordBrowser *sales = Fhyxsjl();
    // Cards from 1 May to 31 July filtered on "A" leave only A.
    runQuery(sales, QDate(2024, 5, 1), QDate(2024, 7, 31), "A");
    QCOMPARE(listed(sales), QStringList{"A"});
    w.SpeedButton20->click();
    QCOMPARE(listed(sales), QStringList{"A"});

    // F3 typed on a browser that covers the consumption screen reaches it.
    w.SpeedButton4->click();
    // The card number is typed on the consumption screen, and then the swipe browser is brought
    // over it.
    w.jssk()->Ehykh->setText("8001");
    w.SpeedButton2->click();
    QTest::keyClick(Fhyskjl()->RzDBGrid1->view(), Qt::Key_F3);
    QCOMPARE(w.jssk()->Ehykh->text(), QString());
}

QTEST_MAIN(TestRecordBrowsers)
#include "test_record_browsers.moc"
