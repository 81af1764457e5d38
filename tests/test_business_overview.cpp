// The business overview: every figure on a fixture whose sums are known, the
// period of the category chart, an empty database, refresh, and the picture,
// print and PDF of the charts.

#include "records/business_overview_screen.h"
#include "records/overview_figures.h"
#include "support/fixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPieSeries>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Inserts one sales record for the given card, writing the amount into both f_je and f_xfje. The
// time, operator and f_czwz are fixed, so the cases below differ only in date, type, amount and
// card.
void addRecord(Fixture &fx, const char *date, const char *type, double amount,
               const char *card = "S1") {
    fx.exec("insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_czy,f_czwz) "
            "values(:k,:t,'会员',:a,:a,:d,'10:00:00','0000',0)",
            {{"k", card}, {"t", type}, {"a", amount}, {"d", date}});
}

// Today is 2024-06-15 (the fixture's clock).
void addFixture(Fixture &fx) {
    // Today's two records, 10 and 5.5, give the today figure of 15.5 and the last daily bar.
    addRecord(fx, "2024-06-15", "1", 10);
    addRecord(fx, "2024-06-15", "2", 5.5);
    // The 999 is dated the day after the fixture's today, and every expected total below leaves it
    // out.
    addRecord(fx, "2024-06-16", "2", 999);       // after today
    // No card GONE is ever added, yet its 4 is expected in this month's 121.5 and in type 2's 9.5.
    addRecord(fx, "2024-06-10", "2", 4, "GONE"); // a card deleted since
    // Type 9 is expected under category key 0, the 2.0 checked in figures().
    addRecord(fx, "2024-06-02", "9", 2);         // a type of no category
    addRecord(fx, "2024-06-01", "3", 100);       // the month's first day
    // Counts in this year and in the last 30 days but not in this month: 128.5 = 121.5 + 7.
    addRecord(fx, "2024-05-31", "2", 7);         // the last month's last day
    // The 30-day window runs from 2024-05-17 to 2024-06-15. This record falls one day before it,
    // so its 3 is in May's 10.0 and the year's 151.5 but not in 128.5.
    addRecord(fx, "2024-05-16", "1", 3);         // a day before the last 30
    addRecord(fx, "2024-02-29", "4", 20);        // a leap day
    // Shows only in the 2023-12 bar of the month chart. This year's 151.5 = 121.5 + 7 + 3 + 20
    // leaves it out.
    addRecord(fx, "2023-12-31", "1", 1000);      // the last year's last day
    // The twelve months run from 2023-07 to 2024-06, and this record falls before them. It shows
    // only as the year-earlier figure for 2024-06.
    addRecord(fx, "2023-06-10", "1", 50);        // a year before this month
    // Renewals 200 and 100 fall inside the twelve months and sum to 300. The 7 of 2023-06-30 lies
    // one day before them.
    fx.exec("insert into d_xfjl(f_rq,f_kmh,f_xfje) values('2024-06-03','S1',200),"
            "('2024-01-15','S1',100),('2023-06-30','S1',7)");
    // S1 and S2 are type 2 and not void, giving the stored-value total 100 + 30.5 = 130.5. S3's
    // 999 is left out for its status, P1's 50 for its type.
    fx.addCard("S1", "2", {{"f_syje", 100.0}});
    fx.addCard("S2", "2", {{"f_syje", 30.5}, {"f_flag", "挂失"}});
    fx.addCard("S3", "2", {{"f_syje", 999.0}, {"f_flag", "作废"}});
    fx.addCard("P1", "1", {{"f_syje", 50.0}});
    // A1's issue date 2023-07-01 gives the first month its one new card, while O1's 2023-06-30
    // falls just before the window. The four cards added without f_blrq are expected in 2024-06.
    fx.addCard("A1", "4", {{"f_flag", "欠费"}, {"f_blrq", "2023-07-01"}});
    fx.addCard("O1", "3", {{"f_blrq", "2023-06-30"}});
}

// The days of this month up to today, used as the period of the category figures.
const DayRange kThisMonth{QDate(2024, 6, 1), QDate(2024, 6, 15)};

// Looks up a month's value by its label. An absent label gives indexOf -1, and QList::value(-1)
// returns 0.0, so a missing month reads as zero instead of aborting.
double at(const QList<double> &values, const QStringList &months, const char *month) {
    return values.value(months.indexOf(QLatin1String(month)));
}

} // namespace

class TestBusinessOverview : public QObject {
    Q_OBJECT
  private slots:
    void figures();
    void periods_data();
    void periods();
    void emptyDatabase();
    void screenShowsAndRefreshes();
    void pictureprintAndPdf();
};

// Reads every figure straight from the database for today 2024-06-15 and checks each against sums
// worked by hand from addFixture.
void TestBusinessOverview::figures() {
    Fixture fx;
    addFixture(fx);
    const OverviewFigures f = readOverview(fx.dm().Conn(), QDate(2024, 6, 15), kThisMonth);
    QCOMPARE(f.today, 15.5);
    QCOMPARE(f.thisMonth, 121.5);
    QCOMPARE(f.thisYear, 151.5);
    // Stored-value cards in use or lost; not the void one, not a points card.
    QCOMPARE(f.storedValueHeld, 130.5);

    QCOMPARE(f.days.size(), 30);
    QCOMPARE(f.days.first(), QDate(2024, 5, 17));
    QCOMPARE(f.days.last(), QDate(2024, 6, 15));
    // The 30 daily values must sum to this month's 121.5 plus May 31's 7.
    double last30 = 0;
    for (double v : f.dailyTakings)
        last30 += v;
    QCOMPARE(last30, 128.5);
    QCOMPARE(f.dailyTakings.last(), 15.5);
    QCOMPARE(f.dailyTakings.at(f.days.indexOf(QDate(2024, 5, 31))), 7.0);

    QCOMPARE(f.months.size(), 12);
    QCOMPARE(f.months.first(), QStringLiteral("2023-07"));
    QCOMPARE(f.months.last(), QStringLiteral("2024-06"));
    QCOMPARE(at(f.monthlyTakings, f.months, "2024-06"), 121.5);
    QCOMPARE(at(f.monthlyTakings, f.months, "2024-05"), 10.0);
    QCOMPARE(at(f.monthlyTakings, f.months, "2024-02"), 20.0);
    QCOMPARE(at(f.monthlyTakings, f.months, "2023-12"), 1000.0);
    QCOMPARE(at(f.yearEarlier, f.months, "2024-06"), 50.0);
    QCOMPARE(at(f.yearEarlier, f.months, "2024-05"), 0.0);
    QCOMPARE(at(f.monthlyRenewals, f.months, "2024-06"), 200.0);
    QCOMPARE(at(f.monthlyRenewals, f.months, "2024-01"), 100.0);
    double renewals = 0;
    for (double v : f.monthlyRenewals)
        renewals += v;
    QCOMPARE(renewals, 300.0);
    QCOMPARE(f.newCards.last(), 4);
    QCOMPARE(f.newCards.first(), 1);

    // Category figures cover kThisMonth only. Type 2 gives 5.5 + 4 = 9.5 without tomorrow's 999.
    // Type 4 has no record this month, so value() returns its default 0.0.
    QCOMPARE(f.byCategory.value(1), 10.0);
    QCOMPARE(f.byCategory.value(2), 9.5);
    QCOMPARE(f.byCategory.value(3), 100.0);
    QCOMPARE(f.byCategory.value(4), 0.0);
    QCOMPARE(f.byCategory.value(0), 2.0);

    // Six cards in all; the three added without f_flag are expected under 正常.
    QCOMPARE(f.cardsByStatus.value("正常"), 3);
    QCOMPARE(f.cardsByStatus.value("挂失"), 1);
    QCOMPARE(f.cardsByStatus.value("作废"), 1);
    QCOMPARE(f.cardsByStatus.value("欠费"), 1);
}

// Each row holds the period's int value, the expected day range, and the two range dates. The
// range dates stay invalid for the fixed periods.
void TestBusinessOverview::periods_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("rangeFrom");
    QTest::addColumn<QDate>("rangeTo");
    const QDate none;
    QTest::newRow("this month") << int(OverviewPeriod::ThisMonth) << QDate(2024, 6, 1)
                                << QDate(2024, 6, 15) << none << none;
    QTest::newRow("last 30 days") << int(OverviewPeriod::Last30Days) << QDate(2024, 5, 17)
                                  << QDate(2024, 6, 15) << none << none;
    QTest::newRow("this year") << int(OverviewPeriod::ThisYear) << QDate(2024, 1, 1)
                               << QDate(2024, 6, 15) << none << none;
    QTest::newRow("range") << int(OverviewPeriod::Range) << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                           << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    // Range dates given end before start still give 2024-02-01 to 2024-02-29, so periodDays orders
    // them.
    QTest::newRow("range the wrong way round")
        << int(OverviewPeriod::Range) << QDate(2024, 2, 1) << QDate(2024, 2, 29)
        << QDate(2024, 2, 29) << QDate(2024, 2, 1);
}

// The period selector drives the category chart's figures.
void TestBusinessOverview::periods() {
    QFETCH(int, period);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, rangeFrom);
    QFETCH(QDate, rangeTo);
    // Checks periodDays on its own first, then drives the screen with the same period.
    const DayRange days =
        periodDays(OverviewPeriod(period), QDate(2024, 6, 15), rangeFrom, rangeTo);
    QCOMPARE(days.from, from);
    QCOMPARE(days.to, to);

    Fixture fx;
    addFixture(fx);
    TFjygk s;
    s.show();
    if (OverviewPeriod(period) == OverviewPeriod::Range) {
        // The combo index is taken as the period's int value, so the combo's items must follow
        // OverviewPeriod's order. The date boxes are enabled only for Range, and the dates are set
        // after choosing it.
        s.Cqj->setCurrentIndex(period);
        QVERIFY(s.Dks->isEnabled() && s.Djs->isEnabled());
        s.Dks->setDate(rangeFrom);
        s.Djs->setDate(rangeTo);
    } else {
        s.Cqj->setCurrentIndex(period);
        QVERIFY(!s.Dks->isEnabled());
    }
    const OverviewFigures expected = readOverview(fx.dm().Conn(), QDate(2024, 6, 15), days);
    // The screen's category figures must equal a direct read for the same range.
    QCOMPARE(s.figures().byCategory, expected.byCategory);
    if (OverviewPeriod(period) == OverviewPeriod::Range)
        QCOMPARE(s.figures().byCategory, (QMap<int, double>{{4, 20.0}}));
    if (OverviewPeriod(period) == OverviewPeriod::ThisYear)
        QCOMPARE(s.figures().byCategory,
                 (QMap<int, double>{{0, 2.0}, {1, 13.0}, {2, 16.5}, {3, 100.0}, {4, 20.0}}));
}

// With no records and no cards, the four labels read 0.00, all six charts still exist, and no
// message is shown.
void TestBusinessOverview::emptyDatabase() {
    Fixture fx;
    TFjygk s;
    s.show();
    for (QLabel *l : {s.Ljr, s.Lby, s.Lbn, s.Lczye})
        QCOMPARE(l->text(), QStringLiteral("0.00"));
    QCOMPARE(s.charts().size(), 6);
    for (double v : s.figures().dailyTakings)
        QCOMPARE(v, 0.0);
    QVERIFY(s.figures().byCategory.isEmpty());
    QCOMPARE(s.figures().cardsByStatus.value("正常"), 0);
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestBusinessOverview::screenShowsAndRefreshes() {
    Fixture fx;
    addFixture(fx);
    TFjygk s;
    s.show();
    QCOMPARE(s.Ljr->text(), QStringLiteral("15.50"));
    QCOMPARE(s.Lby->text(), QStringLiteral("121.50"));
    QCOMPARE(s.Lbn->text(), QStringLiteral("151.50"));
    QCOMPARE(s.Lczye->text(), QStringLiteral("130.50"));
    // The daily bars carry the day's takings.
    auto *bars = qobject_cast<QBarSeries *>(s.charts().at(0)->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->barSets().at(0)->count(), 30);
    QCOMPARE(bars->barSets().at(0)->at(29), 15.5);
    // The status pie leaves out statuses no card has.
    auto *pie = qobject_cast<QPieSeries *>(s.charts().at(4)->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->count(), 4);

    // A new record must not move the label until a refresh.
    addRecord(fx, "2024-06-15", "1", 4.5);
    QCOMPARE(s.Ljr->text(), QStringLiteral("15.50"));
    // The window is made active first so the F5 key click reaches the focused combo; 15.50 + 4.5
    // gives 20.00.
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.Cqj->setFocus();
    QTest::keyClick(s.Cqj, Qt::Key_F5);
    QCOMPARE(s.Ljr->text(), QStringLiteral("20.00"));
    addRecord(fx, "2024-06-15", "1", 1);
    // The button refreshes too: 20.00 + 1 gives 21.00.
    s.XPButton1->click();
    QCOMPARE(s.Ljr->text(), QStringLiteral("21.00"));
}

void TestBusinessOverview::pictureprintAndPdf() {
    Fixture fx;
    addFixture(fx);
    QTemporaryDir out;
    TFjygk s;
    // A 1200-wide window lets the saved picture be wider than the 600 checked below.
    s.resize(1200, 800);
    s.show();

    const QString png = out.filePath("概况.png");
    // The fake's queued file name answers the save dialog opened by XPButton2.
    fx.fake().fileNames << png;
    s.XPButton2->click();
    QImage image(png);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 600);

    s.XPButton3->click();
    QCOMPARE(fx.fake().printedImages.size(), 1);
    // The printed image must be the same size as the saved picture.
    QCOMPARE(fx.fake().printedImages.first().size(), image.size());

    const QString pdf = out.filePath("概况.pdf");
    fx.fake().fileNames << pdf;
    s.XPButton4->click();
    QVERIFY(QFile::exists(pdf));
    QProcess text;
    // pdftotext writes the PDF's text to stdout, so the four figures and the label 储值卡余额 must be
    // real text in the PDF, not only pixels.
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *figure : {"15.50", "121.50", "151.50", "130.50"})
        QVERIFY2(content.contains(QLatin1String(figure)), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("储值卡余额")));

    // Cancelled file dialogs write nothing.
    s.XPButton2->click();
    // By now no queued file name is left, so neither dialog gets an answer, and no message may
    // follow.
    s.XPButton4->click();
    QVERIFY(fx.fake().messages.isEmpty());
}

QTEST_MAIN(TestBusinessOverview)
#include "test_business_overview.moc"
