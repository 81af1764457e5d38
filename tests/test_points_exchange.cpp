// Points exchange: the lookup, moving through the boxes with Enter, the
// checks in order, and the points update with its exchange record in one
// transaction against the points stored at that moment.

#include "pos/points_exchange_screen.h"
#include "support/fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Types the text and confirms with Return, which runs the lookup and moves through the boxes.
void enter(QLineEdit *box, const QString &text) {
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Points stored on card kmh at this moment.
double points(Fixture &fx, const QString &kmh) {
    return fx.scalar("select f_knjf from d_kpxx where f_kmh=:k", {{"k", kmh}}).toDouble();
}

// Number of exchange records written.
int exchanges(Fixture &fx) {
    return fx.scalar("select count(*) from d_jfjl").toInt();
}

// P points card with 120, S stored-value card with 30 points and a balance of
// 500, C count card with 8 points, L lost points card.
void addCards(Fixture &fx) {
    fx.addCard("P", "1",
               {{"f_knjf", 120.0}, {"f_khmc", "张三"}, {"f_khxb", "女"}, {"f_dh", "138"}});
    fx.addCard("S", "2", {{"f_knjf", 30.0}, {"f_syje", 500.0}});
    fx.addCard("C", "3", {{"f_knjf", 8.0}, {"f_sycs", 4}});
    // L is found by the lookup, but its status blocks an exchange.
    fx.addCard("L", "1", {{"f_knjf", 50.0}, {"f_flag", "挂失"}});
}

} // namespace

class TestPointsExchange : public QObject {
    Q_OBJECT
  private slots:
    void showingAndLookup();
    void exchange_data();
    void exchange();
    void checks_data();
    void checks();
    void failureWritesNothing_data();
    void failureWritesNothing();
};

void TestPointsExchange::showingAndLookup() {
    Fixture fx;
    addCards(fx);
    TFhykdh s;
    s.show();
    QCOMPARE(s.windowTitle(), QStringLiteral(" 会员兑换积分"));
    // Saving is disabled until a card has been found.
    QVERIFY(!s.XPButton6->isEnabled());
    QCOMPARE(s.focusWidget(), s.Ekmbh);

    enter(s.Ekmbh, "P");
    QCOMPARE(s.Llb->text(), QStringLiteral("积分卡"));
    QCOMPARE(s.Ekhmc->text(), QStringLiteral("张三"));
    QCOMPARE(s.Exb->text(), QStringLiteral("女"));
    QCOMPARE(s.Edwmc->text(), QStringLiteral("138"));
    QCOMPARE(s.Ezt->text(), QStringLiteral("正常"));
    // 120 points show without decimals.
    QCOMPARE(s.Eknye->text(), QStringLiteral("120"));
    QVERIFY(s.XPButton6->isEnabled());
    // Enter moves from the points to the gift to the remark.
    QCOMPARE(s.focusWidget(), s.Esjje1);
    // The points box takes numbers only, typed or pasted.
    QTest::keyClicks(s.Esjje1, "-a10.5x");
    // The minus and the letters are dropped as typed, keeping 10.5.
    QCOMPARE(s.Esjje1->text(), QStringLiteral("10.5"));
    QGuiApplication::clipboard()->setText("-20");
    s.Esjje1->selectAll();
    s.Esjje1->paste();
    // A paste that would give a negative number is refused whole, so the text stays 10.5.
    QCOMPARE(s.Esjje1->text(), QStringLiteral("10.5"));
    QTest::keyClick(s.Esjje1, Qt::Key_Return);
    QCOMPARE(s.focusWidget(), s.Elw);
    QTest::keyClick(s.Elw, Qt::Key_Return);
    QCOMPARE(s.focusWidget(), s.Ebz);

    // Stored-value and count cards show their points, not balance or uses.
    for (const auto &[card, shown] : {std::pair{"S", "30"}, std::pair{"C", "8"}}) {
        // Filled in so that the next lookup can be seen to clear the points and the remark.
        s.Esjje1->setText("5");
        s.Ebz->setText("r");
        enter(s.Ekmbh, card);
        QCOMPARE(s.Eknye->text(), QString(shown));
        QVERIFY(s.Esjje1->text().isEmpty());
        QVERIFY(s.Ebz->text().isEmpty());
        QVERIFY(s.XPButton6->isEnabled());
    }
    // A lost card is found and shows its status.
    enter(s.Ekmbh, "L");
    QCOMPARE(s.Ezt->text(), QStringLiteral("挂失"));
    QVERIFY(fx.fake().messages.isEmpty());

    // No card: the message; the card shown stays but cannot be saved, nor
    // can a card whose number was typed over.
    enter(s.Ekmbh, "NONE");
    QCOMPARE(fx.fake().texts(), QStringList{"没有该会员卡！"});
    // A failed lookup leaves the fields of the card shown before.
    QCOMPARE(s.Ezt->text(), QStringLiteral("挂失"));
    QVERIFY(!s.XPButton6->isEnabled());
    enter(s.Ekmbh, "P");
    // Typing over the number after a lookup disables saving until the number is looked up again.
    s.Ekmbh->setText("S");
    QVERIFY(!s.XPButton6->isEnabled());
    s.Esjje1->setText("1");
    // Called directly, past the disabled button: the slot itself refuses an incomplete form and
    // writes nothing.
    s.XPButton6Click();
    QCOMPARE(fx.fake().lastText(), QStringLiteral("数据不完整，不能保存！"));
    QCOMPARE(exchanges(fx), 0);

    // Clears the number and puts the focus back on it.
    s.SpeedButton1->click();
    QVERIFY(s.Ekmbh->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Ekmbh);
    // Hiding and showing again empties every box and disables saving.
    s.hide();
    s.show();
    for (QLineEdit *e : {s.Ekmbh, s.Ekhmc, s.Exb, s.Edwmc, s.Ezt, s.Elw, s.Ebz, s.Eknye, s.Esjje1})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(s.Llb->text().isEmpty());
    QVERIFY(!s.XPButton6->isEnabled());
}

void TestPointsExchange::exchange_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("exchanged");
    QTest::addColumn<QString>("gift");
    QTest::addColumn<double>("left");
    // left is the card's points less the exchange, e.g. 120 - 10.5 = 109.5.
    QTest::newRow("exactly the points") << "P"
                                        << "120"
                                        << "保温杯" << 0.0;
    QTest::newRow("fractional points") << "P"
                                       << "10.5"
                                       << "" << 109.5;
    QTest::newRow("stored-value card's points") << "S"
                                                << "30"
                                                << "伞" << 0.0;
    QTest::newRow("count card's points") << "C"
                                         << "3"
                                         << "毛巾" << 5.0;
}

void TestPointsExchange::exchange() {
    QFETCH(QString, card);
    QFETCH(QString, exchanged);
    QFETCH(QString, gift);
    QFETCH(double, left);
    Fixture fx;
    // The session operator, expected in f_czy of the record.
    fx.dm().session.czybh = "0007";
    addCards(fx);
    TFhykdh s;
    s.show();
    enter(s.Ekmbh, card);
    s.Esjje1->setText(exchanged);
    s.Elw->setText(gift);
    s.XPButton6->click();

    // Exactly one message, of the information kind.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据保存成功！"}}));
    QVERIFY(!s.isVisible());
    QCOMPARE(points(fx, card), left);
    if (card == "S")
        QCOMPARE(fx.scalar("select f_syje from d_kpxx where f_kmh='S'").toDouble(), 500.0);
    QSqlQuery q(fx.dm().Conn());
    q.exec("select * from d_jfjl");
    QVERIFY(q.next());
    const QSqlRecord r = q.record();
    QCOMPARE(r.value("f_rq").toString(), QStringLiteral("2024-06-15"));
    QCOMPARE(r.value("f_kmh").toString(), card);
    // This table keeps the type's name.
    QCOMPARE(r.value("f_kplb").toString(), s.Llb->text());
    QCOMPARE(r.value("f_khmc").toString(), s.Ekhmc->text());
    QCOMPARE(r.value("f_xfje").toDouble(), exchanged.toDouble());
    QCOMPARE(r.value("f_lw").toString(), gift);
    QCOMPARE(r.value("f_bz").toString(), QString());
    QCOMPARE(r.value("f_czsj").toString(), QStringLiteral("2024-06-15 10:30:00"));
    QCOMPARE(r.value("f_czy").toString(), QStringLiteral("0007"));
    // Exactly one exchange record.
    QVERIFY(!q.next());
}

void TestPointsExchange::checks_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("exchanged");
    QTest::addColumn<QString>("message");
    QTest::newRow("one more than the card holds") << "P"
                                                  << "121"
                                                  << "兑换积分不能大于卡内积分！";
    // The points box is empty too, yet the status message comes: status is checked before the
    // points.
    QTest::newRow("lost card, status before points") << "L"
                                                     << ""
                                                     << "正常状态的卡才能兑换积分！";
    // Blanks alone count as empty points.
    QTest::newRow("no points") << "P"
                               << " "
                               << "兑换积分数不能为空！";
    // setText goes round the box's filtering of typed input, so these values reach the save, pass
    // the empty check and fail there.
    QTest::newRow("two full stops") << "P"
                                    << "1.2.3"
                                    << "数据保存失败！";
    QTest::newRow("negative points") << "P"
                                     << "-5"
                                     << "数据保存失败！";
}

void TestPointsExchange::checks() {
    QFETCH(QString, card);
    QFETCH(QString, exchanged);
    QFETCH(QString, message);
    Fixture fx;
    addCards(fx);
    TFhykdh s;
    s.show();
    enter(s.Ekmbh, card);
    s.Esjje1->setText(exchanged);
    const double before = points(fx, card);
    s.XPButton6Click();
    // One message only: each case stops at its first failed check.
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(points(fx, card), before);
    QCOMPARE(exchanges(fx), 0);
    QVERIFY(s.isVisible());
    // The points box keeps its text so it can be corrected.
    QCOMPARE(s.Esjje1->text(), exchanged);
}

void TestPointsExchange::failureWritesNothing_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("record insert fails")
        << "create temp trigger t_fail before insert on d_jfjl begin select raise(abort,'x'); end"
        << "数据保存失败！";
    QTest::newRow("points spent at another till meanwhile")
        << "update d_kpxx set f_knjf=99 where f_kmh='P'"
        << "兑换积分不能大于卡内积分！";
    QTest::newRow("replaced at another till meanwhile")
        << "update d_kpxx set f_flag='作废' where f_kmh='P'"
        << "正常状态的卡才能兑换积分！";
}

void TestPointsExchange::failureWritesNothing() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Fixture fx;
    addCards(fx);
    TFhykdh s;
    s.show();
    enter(s.Ekmbh, "P");
    // 100 of the 120 shown, which would pass without the change made next.
    s.Esjje1->setText("100");
    // Runs after the lookup and before saving, as another till would.
    fx.exec(sql);
    // Read after the change, so it is the value that must survive the failed save.
    const double before = points(fx, "P");
    s.XPButton6Click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(points(fx, "P"), before);
    QCOMPARE(exchanges(fx), 0);
    QVERIFY(s.isVisible());
}

QTEST_MAIN(TestPointsExchange)
#include "test_points_exchange.moc"
