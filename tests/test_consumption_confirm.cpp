// The consumption screen's confirmation: the checks in order, the record and
// card update in one transaction, and the receipt after a saved purchase.

#include "pos/consumption_screen.h"
#include "support/fixture.h"

#include "core/settings_file.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>

namespace {
// Drives the TFjssk screen the way a cashier would: a card number goes into Ehykh with Return to
// look it up, amounts and passwords go into the other boxes, and XPButton1 (clicked, or
// XPButton1Click called directly) confirms. Each test builds a Fixture whose fake records the
// messages shown, the printed lines and the clock. It then checks the message texts, the newest
// d_xsjl row and the card as read back by card(). A successful save empties the screen, so each
// confirmation in a loop needs a fresh lookup first. Data-driven cases pair a _data slot that adds
// rows with a slot that fetches them by column name.
void enter(QLineEdit *box, const QString &text) {
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// One d_kpxx row's f_syje, f_sycs and f_knjf, read back as double, 64-bit count and double.
struct Card {
    double syje;
    qint64 sycs;
    double knjf;
};

// Reads the card by f_kmh on the fixture's connection. A failed query or a missing card gives -1
// in all three fields, so any comparison with a real figure fails instead of passing on stale
// data.
Card card(Fixture &fx, const QString &kmh) {
    QSqlQuery q(fx.dm().Conn());
    q.prepare("select f_syje,f_sycs,f_knjf from d_kpxx where f_kmh=?");
    q.addBindValue(kmh);
    if (!q.exec() || !q.next())
        return {-1, -1, -1};
    return {q.value(0).toDouble(), q.value(1).toLongLong(), q.value(2).toDouble()};
}

// Number of d_xsjl rows, so a test can tell whether a refused confirmation wrote anything.
int records(Fixture &fx) {
    return fx.scalar("select count(*) from d_xsjl").toInt();
}

// Newest d_xsjl row by highest f_id. On an empty table it is an empty QSqlRecord, whose values are
// invalid, so field comparisons fail.
QSqlRecord lastRecord(Fixture &fx) {
    QSqlQuery q(fx.dm().Conn());
    q.exec("select * from d_xsjl order by f_id desc limit 1");
    return q.next() ? q.record() : QSqlRecord();
}
} // namespace

class TestConsumptionConfirm : public QObject {
    Q_OBJECT
  private slots:
    void pointsPurchase();
    void storedValueUpToTheBalance();
    void storedValueRefusesBadAmounts_data();
    void storedValueRefusesBadAmounts();
    void countCardDownToZero();
    void countCardBookedAtAnotherTill();
    void tenThousandPurchasesOfTenCents();
    void periodCardRecordsAVisit();
    void checksRunInOrder();
    void renamedPointsTypeNeedsPassword();
    void failedSaveKeepsTheScreen_data();
    void failedSaveKeepsTheScreen();
    void cardRemovedAfterLookup();
    void cardReportedLostAfterLookup();
    void periodCardLapsedSinceMidnight();
    void receiptAfterSave();
    void printFailureKeepsThePurchase();
    void printButtonAndSettings();
};

void TestConsumptionConfirm::pointsPurchase() {
    Fixture fx("0007");
    // With f_yh at 9 on this d_hyjb row, an entry of 100 is stored as f_je 100 and f_xfje 90, and
    // f_knjf rises by 9, from 40 to 49, as checked below.
    fx.exec("update d_hyjb set f_yh=9 where f_xx=0");
    fx.addCard("P1", "1", {{"f_knjf", 40.0}, {"f_khmc", "赵六"}, {"f_sycs", 3}});
    // A fixed clock makes f_rq and f_sj predictable: 2024-07-01 and 18:05:09.
    fx.fake().clock = QDateTime(QDate(2024, 7, 1), QTime(18, 5, 9));
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P1");
    s.Exfje->setText("100");
    // The remark is stored trimmed: f_bz holds it without the surrounding blanks.
    s.Ebz->setText(" 会员日 ");
    // click() goes through the button's signal, while most tests below call XPButton1Click
    // directly.
    s.XPButton1->click();

    QCOMPARE(fx.fake().texts(), QStringList{"数据保存成功！"});
    QCOMPARE(fx.fake().messages.first().kind, QString("information"));
    const QSqlRecord r = lastRecord(fx);
    QCOMPARE(r.value("f_kmh").toString(), QString("P1"));
    QCOMPARE(r.value("f_kplb").toString(), QString("1"));
    QCOMPARE(r.value("f_khmc").toString(), QString("赵六"));
    QCOMPARE(r.value("f_je").toDouble(), 100.0);
    QCOMPARE(r.value("f_xfje").toDouble(), 90.0);
    QCOMPARE(r.value("f_rq").toString(), QString("2024-07-01"));
    QCOMPARE(r.value("f_sj").toString(), QString("18:05:09"));
    QCOMPARE(r.value("f_bz").toString(), QString("会员日"));
    QCOMPARE(r.value("f_czy").toString(), QString("0007"));
    QCOMPARE(r.value("f_czwz").toInt(), 0);
    const Card c = card(fx, "P1");
    QCOMPARE(c.knjf, 49.0);
    QCOMPARE(c.syje, 0.0);
    QCOMPARE(c.sycs, qint64(0));
    // Saved and cleared.
    QVERIFY(s.Ehykh->text().isEmpty() && s.Exfje->text().isEmpty());
    // After a save the confirm button stays off until the next lookup, so the same purchase cannot
    // be booked again.
    QVERIFY(!s.XPButton1->isEnabled());
    // CheckBox1 was never ticked, so no receipt is printed.
    QVERIFY(fx.fake().printed.isEmpty());
}

void TestConsumptionConfirm::storedValueUpToTheBalance() {
    Fixture fx;
    fx.addCard("S1", "2", {{"f_syje", 100.0}, {"f_knmm", "pw"}, {"f_knjf", 5.0}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "S1");
    enter(s.Emm, "pw");
    // 100.01 against an f_syje of 100 is refused with nothing written. Exactly 100 then passes and
    // leaves 0, so the limit includes the whole balance.
    s.Essje2->setText("100.01");
    s.XPButton1Click();
    QCOMPARE(fx.fake().texts(), QStringList{"卡内余额不足！"});
    QCOMPARE(records(fx), 0);

    s.Essje2->setText("100");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("数据保存成功！"));
    const Card c = card(fx, "S1");
    QCOMPARE(c.syje, 0.0);
    QCOMPARE(c.knjf, 5.0);
    const QSqlRecord r = lastRecord(fx);
    QCOMPARE(r.value("f_je").toDouble(), 100.0);
    QCOMPARE(r.value("f_xfje").toDouble(), 100.0);

    // A hundred bookings of 0.10 through the screen leave an exact balance.
    fx.exec("update d_kpxx set f_syje=1000 where f_kmh='S1'");
    // Plain == is used below because QCOMPARE on doubles compares fuzzily, and the balance must
    // come out at exactly 990.
    for (int i = 0; i < 100; ++i) {
        enter(s.Ehykh, "S1");
        enter(s.Emm, "pw");
        s.Essje2->setText("0.1");
        s.XPButton1Click();
    }
    QVERIFY(card(fx, "S1").syje == 990.0);

    // The stored balance dropped after the lookup: the deduction is refused
    // rather than taking the card below zero.
    enter(s.Ehykh, "S1");
    enter(s.Emm, "pw");
    // The balance is lowered after the lookup, so the check has to use the stored 20, not the
    // figure read at lookup.
    fx.exec("update d_kpxx set f_syje=20 where f_kmh='S1'");
    s.Essje2->setText("30");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("卡内余额不足！"));
    QCOMPARE(card(fx, "S1").syje, 20.0);
    // 101 rows: the booking of 100 plus the hundred bookings of 0.1. The refused one adds none.
    QCOMPARE(records(fx), 101);
    QVERIFY(s.XPButton1->isEnabled());
}

// Each amount is text that a validator would keep out of the box.
void TestConsumptionConfirm::storedValueRefusesBadAmounts_data() {
    QTest::addColumn<QString>("amount");
    QTest::newRow("negative") << "-5";
    QTest::newRow("five decimals") << "12.34567";
    QTest::newRow("below a cent") << "0.00001";
    QTest::newRow("exponent") << "1e1";
}

// Text put into the amount box past its validator (by a program, or an old
// key filter) is refused at saving: nothing recorded, balance unchanged.
void TestConsumptionConfirm::storedValueRefusesBadAmounts() {
    QFETCH(QString, amount);
    Fixture fx;
    fx.addCard("S1", "2", {{"f_syje", 60.0}, {"f_knmm", "pw"}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "S1");
    enter(s.Emm, "pw");
    s.Essje2->setText(amount);
    s.XPButton1Click();
    // Only the save-failed message appears, not the insufficient-balance one, so bad text is
    // refused before the balance is compared.
    QCOMPARE(fx.fake().texts(), QStringList{"数据保存失败！"});
    QCOMPARE(records(fx), 0);
    QCOMPARE(card(fx, "S1").syje, 60.0);
}

void TestConsumptionConfirm::countCardDownToZero() {
    Fixture fx;
    // For type "3" one confirmation takes one from f_sycs. The record has zero amounts and f_syje
    // is left alone.
    fx.addCard("T1", "3", {{"f_sycs", 1}, {"f_syje", 20.0}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "T1");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("数据保存成功！"));
    QCOMPARE(card(fx, "T1").sycs, qint64(0));
    QCOMPARE(card(fx, "T1").syje, 20.0);
    const QSqlRecord r = lastRecord(fx);
    QCOMPARE(r.value("f_je").toDouble(), 0.0);
    QCOMPARE(r.value("f_xfje").toDouble(), 0.0);

    enter(s.Ehykh, "T1");
    // With Ekncs showing 0 after the lookup, the next confirmation is refused and no second row is
    // written.
    QCOMPARE(s.Ekncs->text(), QString("0"));
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("卡内剩余次数不足！"));
    QCOMPARE(records(fx), 1);
}

// Another till books the card between the lookup and the confirmation: the
// uses move from the stored figure, and a card used up meanwhile is refused.
void TestConsumptionConfirm::countCardBookedAtAnotherTill() {
    Fixture fx;
    fx.addCard("T1", "3", {{"f_sycs", 60}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "T1");
    QCOMPARE(s.Ekncs->text(), QString("60"));
    // Another till takes one use after this lookup (60 to 59). This confirmation then takes 59 to
    // 58, not the shown 60 to 59.
    fx.exec("update d_kpxx set f_sycs=f_sycs-1 where f_kmh='T1'");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("数据保存成功！"));
    QCOMPARE(card(fx, "T1").sycs, qint64(58));

    enter(s.Ehykh, "T1");
    // The screen still shows a use left, but the stored 0 decides and the card is refused.
    fx.exec("update d_kpxx set f_sycs=0 where f_kmh='T1'");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("卡内剩余次数不足！"));
    QCOMPARE(card(fx, "T1").sycs, qint64(0));
    QCOMPARE(records(fx), 1);
    QVERIFY(s.XPButton1->isEnabled());
}

// Ten thousand purchases of 0.10 through the confirmation take 1000.00 to
// exactly nothing; the records add up to what the card lost.
void TestConsumptionConfirm::tenThousandPurchasesOfTenCents() {
    Fixture fx;
    fx.exec("pragma synchronous=off"); // speed only: ten thousand commits
    fx.addCard("S1", "2", {{"f_syje", 1000.0}, {"f_knmm", "pw"}});
    TFjssk s;
    s.show();
    for (int i = 0; i < 10000; ++i) {
        enter(s.Ehykh, "S1");
        enter(s.Emm, "pw");
        // The trailing zero in "0.10" must parse the same as 0.1.
        s.Essje2->setText("0.10");
        s.XPButton1Click();
    }
    QCOMPARE(fx.fake().texts().count("数据保存成功！"), 10000);
    // An exact comparison. Subtracting the double 0.1 from 1000 ten thousand times would drift
    // away from zero, so this holds only if the amounts stay exact.
    QVERIFY(card(fx, "S1").syje == 0.0);
    QCOMPARE(records(fx), 10000);
    // The SQL sum is rounded to four places because adding the stored values in SQLite may leave a
    // tiny remainder.
    QCOMPARE(fx.scalar("select round(sum(f_xfje),4) from d_xsjl").toDouble(), 1000.0);

    enter(s.Ehykh, "S1");
    enter(s.Emm, "pw");
    // At a balance of zero even one cent is refused.
    s.Essje2->setText("0.01");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("卡内余额不足！"));
}

void TestConsumptionConfirm::periodCardRecordsAVisit() {
    Fixture fx;
    // For type "4" the confirmation writes a visit row with zero amounts. f_syje 12.5 and f_knjf
    // 8.0 stay unchanged.
    fx.addCard("Q1", "4", {{"f_syje", 12.5}, {"f_knjf", 8.0}, {"f_gqrq", "2024-12-31"}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "Q1");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("数据保存成功！"));
    const QSqlRecord r = lastRecord(fx);
    QCOMPARE(r.value("f_kplb").toString(), QString("4"));
    QCOMPARE(r.value("f_je").toDouble(), 0.0);
    QCOMPARE(r.value("f_xfje").toDouble(), 0.0);
    const Card c = card(fx, "Q1");
    QCOMPARE(c.syje, 12.5);
    QCOMPARE(c.knjf, 8.0);
}

void TestConsumptionConfirm::checksRunInOrder() {
    Fixture fx;
    // A1 has f_flag set and a password, and no password is entered. Its refusal names the status,
    // so the status check runs first.
    fx.addCard("A1", "4", {{"f_flag", "欠费"}, {"f_knmm", "9"}});
    fx.addCard("P1", "1");
    fx.addCard("S1", "2", {{"f_syje", 50.0}});
    // A card with an empty f_khmc is treated as if no member had been looked up.
    fx.addCard("N1", "1", {{"f_khmc", ""}});
    TFjssk s;
    s.show();

    s.XPButton1Click(); // nothing looked up
    QCOMPARE(fx.fake().lastText(), QString("请先刷卡或输入会员信息！"));
    enter(s.Ehykh, "N1"); // a card without a member name
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("请先刷卡或输入会员信息！"));

    // Status before password.
    enter(s.Ehykh, "A1");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("非正常状态会员卡，不能结账！"));

    // A number typed over the card shown is not that card.
    enter(s.Ehykh, "P1");
    s.Exfje->setText("10");
    // setText without Return leaves the screen holding P1. The number no longer matches, so
    // nothing is booked for either card.
    s.Ehykh->setText("S1");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("请先刷卡或输入会员信息！"));

    enter(s.Ehykh, "P1");
    s.XPButton1Click();
    // The fresh lookup emptied Exfje, which was set to 10 above, so the empty-amount message
    // follows.
    QCOMPARE(fx.fake().lastText(), QString("实收金额不能为空！"));

    // Password before the amount; on failure the box is emptied and focused.
    enter(s.Ehykh, "S1");
    s.Emm->setText("wrong");
    // A wrong password is refused before the amount is looked at. The password box is cleared and
    // focused for a retry.
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("客户密码错误，不能结账！"));
    QVERIFY(s.Emm->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Emm);
    // The emptied box now passes for S1 as the fixture stores it, so the next check, the amount,
    // is reached.
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("实收金额不能为空！"));
    QCOMPARE(records(fx), 0);
}

void TestConsumptionConfirm::renamedPointsTypeNeedsPassword() {
    Fixture fx;
    // Under another name for type "1", the lookup shows m_mmPoints and demands the card's f_knmm
    // before a save.
    fx.exec("update d_kplx set f_mc='会员积分' where f_bh='1'");
    fx.addCard("P1", "1", {{"f_knmm", "777"}, {"f_knjf", 0.0}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P1");
    QVERIFY(!s.m_mmPoints->isHidden());
    s.Exfje->setText("50");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("客户密码错误，不能结账！"));
    QCOMPARE(s.focusWidget(), s.m_mmPoints);
    QCOMPARE(records(fx), 0);

    s.m_mmPoints->setText("777");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("数据保存成功！"));
    // An entry of 50 adds 5 to an f_knjf of 0.
    QCOMPARE(card(fx, "P1").knjf, 5.0);

    // With the type named "积分卡" the password is not asked.
    fx.exec("update d_kplx set f_mc='积分卡' where f_bh='1'");
    // The rename takes effect at the next lookup. The screen does not have to be reopened.
    enter(s.Ehykh, "P1");
    QVERIFY(s.m_mmPoints->isHidden());
    s.Exfje->setText("50");
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("数据保存成功！"));
}

void TestConsumptionConfirm::failedSaveKeepsTheScreen_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("trigger");
    // Each row either breaks one input or installs a SQLite trigger that aborts part of the save.
    // In every case neither the record nor the card may change.
    QTest::newRow("amount empty") << ""
                                  << "3"
                                  << "";
    QTest::newRow("points empty") << "30"
                                  << ""
                                  << "";
    QTest::newRow("negative amount") << "-5"
                                     << "3"
                                     << "";
    QTest::newRow("amount of five decimals") << "12.34567"
                                             << "3"
                                             << "";
    QTest::newRow("fractional points") << "30"
                                       << "12.5"
                                       << "";
    QTest::newRow("negative points") << "30"
                                     << "-99999999999999"
                                     << "";
    // The card update aborts after the record insert was attempted, so the insert must be rolled
    // back with it.
    QTest::newRow("card update fails")
        << "30"
        << "3"
        << "create temp trigger t_fail before update on d_kpxx begin select raise(abort,'x'); end";
    // The insert aborts only for P1, so the card update in the same save must be undone.
    QTest::newRow("record insert fails")
        << "30"
        << "3"
        << "create temp trigger t_fail after insert on d_xsjl begin "
           "select raise(abort,'y') where new.f_kmh='P1'; end";
}

void TestConsumptionConfirm::failedSaveKeepsTheScreen() {
    QFETCH(QString, amount);
    QFETCH(QString, points);
    QFETCH(QString, trigger);
    Fixture fx;
    fx.addCard("P1", "1", {{"f_knjf", 12.0}, {"f_syje", 4.0}, {"f_sycs", 2}});
    if (!trigger.isEmpty())
        fx.exec(trigger);
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P1");
    s.Exfje->setText("30");
    s.Exfje->setText(amount);
    s.Essje->setText("30.00");
    s.Ebcjf->setText(points);
    s.Ebz->setText("r");
    s.CheckBox1->setChecked(true);
    s.XPButton1Click();

    // Exactly one message: the save-failed one.
    QCOMPARE(fx.fake().texts(), QStringList{"数据保存失败！"});
    QCOMPARE(records(fx), 0);
    const Card c = card(fx, "P1");
    QCOMPARE(c.knjf, 12.0);
    QCOMPARE(c.syje, 4.0);
    QCOMPARE(c.sycs, qint64(2));
    // Every input survives the failure so the cashier can correct it, and both confirm and print
    // stay available.
    QCOMPARE(s.Ehykh->text(), QString("P1"));
    QCOMPARE(s.Exfje->text(), amount);
    QCOMPARE(s.Essje->text(), QString("30.00"));
    QCOMPARE(s.Ebcjf->text(), points);
    QCOMPARE(s.Ebz->text(), QString("r"));
    QVERIFY(s.XPButton1->isEnabled() && s.XPButton3->isEnabled());
    QVERIFY(fx.fake().printed.isEmpty());

    // Corrected, the same screen saves.
    if (!trigger.isEmpty())
        fx.exec("drop trigger temp.t_fail");
    s.Exfje->setText("30");
    s.Essje->setText("30.00");
    s.Ebcjf->setText("3");
    s.CheckBox1->setChecked(false);
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("数据保存成功！"));
    // f_knjf goes from 12 to 15: the 3 typed into Ebcjf is what is added.
    QCOMPARE(card(fx, "P1").knjf, 15.0);
}

void TestConsumptionConfirm::cardRemovedAfterLookup() {
    Fixture fx;
    fx.addCard("P1", "1");
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P1");
    s.Exfje->setText("10");
    // The card vanishes between lookup and confirmation. The save fails and nothing is written.
    fx.exec("delete from d_kpxx");
    s.XPButton1Click();
    QCOMPARE(fx.fake().texts(), QStringList{"数据保存失败！"});
    QCOMPARE(records(fx), 0);
}

void TestConsumptionConfirm::cardReportedLostAfterLookup() {
    // Another till reports the card lost while it is shown here.
    Fixture fx;
    fx.addCard("S1", "2", {{"f_syje", 100.0}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "S1");
    enter(s.Emm, "");
    s.Essje2->setText("30");
    // The status is read again at confirmation. A flag set after the lookup refuses the sale and
    // leaves f_syje at 100.
    fx.exec("update d_kpxx set f_flag='挂失' where f_kmh='S1'");
    s.XPButton1Click();
    QCOMPARE(fx.fake().texts(), QStringList{"非正常状态会员卡，不能结账！"});
    QCOMPARE(records(fx), 0);
    QCOMPARE(card(fx, "S1").syje, 100.0);
}

// The program was left open past midnight: the card lapsed after the main
// window marked the cards. Refused as a card in arrears, and marked now.
void TestConsumptionConfirm::periodCardLapsedSinceMidnight() {
    Fixture fx;
    // f_gqrq is the same date the receipts in this file print, and the card counts as lapsed when
    // it is confirmed.
    fx.addCard("Q1", "4", {{"f_gqrq", "2024-06-15"}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "Q1");
    QCOMPARE(s.Lzt->text(), QStringLiteral("正常"));
    s.XPButton1Click();
    QCOMPARE(fx.fake().texts(), QStringList{"非正常状态会员卡，不能结账！"});
    // The refusal also updates Lzt and writes the new f_flag into d_kpxx.
    QCOMPARE(s.Lzt->text(), QStringLiteral("欠费"));
    QCOMPARE(records(fx), 0);
    QCOMPARE(fx.scalar("select f_flag from d_kpxx where f_kmh='Q1'").toString(),
             QStringLiteral("欠费"));
}

void TestConsumptionConfirm::receiptAfterSave() {
    // The operator passed to the Fixture is printed as the receipt's cashier, just as "0007"
    // became f_czy above.
    Fixture fx("0042");
    fx.addCard("S1", "2", {{"f_syje", 100.0}, {"f_khmc", "钱七"}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "S1");
    enter(s.Emm, "");
    s.Essje2->setText("30");
    s.CheckBox1->setChecked(true);
    s.XPButton1Click();
    QCOMPARE(fx.fake().texts(), QStringList{"数据保存成功！"});
    // The receipt follows the save and shows the balance after the deduction, 100 − 30 = 70.00,
    // with two decimals. With no settings written, the title and footer lines are empty and
    // nothing is indented.
    QCOMPARE(fx.fake().printed,
             (QStringList{"", "<new page>", "单据日期: 2024-06-15", "会员卡号: S1",
                          "客户姓名: 钱七", "实收金额: 30.00", "卡内余额: 70.00", "收款人: 0042",
                          "<new page>", "", "<new page>", "<new page>", "<end>"}));
    QVERIFY(s.Ehykh->text().isEmpty());
}

void TestConsumptionConfirm::printFailureKeepsThePurchase() {
    Fixture fx;
    fx.addCard("T1", "3", {{"f_sycs", 5}});
    // The fake printer fails with this text.
    fx.fake().printFailure = "没有默认打印机";
    TFjssk s;
    s.show();
    enter(s.Ehykh, "T1");
    s.CheckBox1->setChecked(true);
    s.XPButton1Click();
    // The success message comes first and then the print error carrying the printer's text, so the
    // purchase is committed before printing.
    QCOMPARE(fx.fake().messages.size(), 2);
    QCOMPARE(fx.fake().messages[0].text, QString("数据保存成功！"));
    QCOMPARE(fx.fake().messages[1].kind, QString("error"));
    QVERIFY(fx.fake().messages[1].text.contains("没有默认打印机"));
    QCOMPARE(records(fx), 1);
    QCOMPARE(card(fx, "T1").sycs, qint64(4));
    // Still on the screen, not to be booked twice, printable again.
    QCOMPARE(s.Ehykh->text(), QString("T1"));
    // Confirm is off so the saved sale cannot be booked twice. Print stays on for a retry.
    QVERIFY(!s.XPButton1->isEnabled());
    QVERIFY(s.XPButton3->isEnabled());
    fx.fake().printFailure.clear();
    s.XPButton3->click();
    QVERIFY(fx.fake().printed.contains("会员卡号: T1"));
}

void TestConsumptionConfirm::printButtonAndSettings() {
    Fixture fx;
    // The settings are written before the screen is shown, because the screen reads them on show.
    IniFile ini(fx.dm().programSettingsPath());
    ini.writeString("system", "xpbt", "示范商店");
    ini.writeString("system", "xpyj", "谢谢惠顾");
    ini.writeInteger("system", "btbj", 3);
    ini.writeInteger("system", "nrbj", 1);
    ini.writeInteger("system", "dycs", 2);
    fx.addCard("P1", "1", {{"f_knjf", 40.0}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P1");
    s.Exfje->setText("100");
    s.XPButton3->click();
    // Worked from the settings: btbj 3 puts three blanks before the title, and nrbj 1 puts one
    // before each content line. An entry of 100 gives 10.00 points, and f_knjf goes from 40 to 50.
    const QStringList one{"   示范商店",       "<new page>",        " 单据日期: 2024-06-15",
                          " 会员卡号: P1",     " 客户姓名: 会员P1", " 消费金额: 100.00",
                          " 实收金额: 100.00", " 本次积分: 10.00",  " 卡内积分: 50.00",
                          " 收款人: 0000",     "<new page>",        " 谢谢惠顾",
                          "<new page>",        "<new page>"};
    // With dycs at 2 the receipt is printed twice, followed by a single end marker.
    QCOMPARE(fx.fake().printed, one + one + QStringList{"<end>"});
    // Printing writes nothing and changes nothing on the screen.
    QCOMPARE(records(fx), 0);
    QCOMPARE(s.Exfje->text(), QString("100"));

    // Saved settings reach the receipts once the screen is shown again.
    ini.writeString("system", "xpbt", "新标题");
    ini.writeInteger("system", "dycs", 1);
    fx.fake().printed.clear();
    s.XPButton3->click();
    // The open screen keeps the settings it read on show: the old title still prints.
    QCOMPARE(fx.fake().printed.first(), QString("   示范商店"));
    // After XPButton7 and show() again, the screen starts empty and rereads the settings.
    s.XPButton7->click();
    s.show();
    fx.fake().printed.clear();
    // Shown again, the screen is empty: with no card there is no receipt.
    s.XPButton3->click();
    QVERIFY(fx.fake().printed.isEmpty());
    QCOMPARE(fx.fake().lastText(), QString("请先刷卡或输入会员信息！"));
    enter(s.Ehykh, "P1");
    s.XPButton3->click();
    QCOMPARE(fx.fake().printed.first(), QString("   新标题"));
    // With dycs now 1, a single copy is printed.
    QCOMPARE(fx.fake().printed.count("<end>"), 1);
}

QTEST_MAIN(TestConsumptionConfirm)
#include "test_consumption_confirm.moc"
