// The consumption screen up to the confirmation: showing, card lookup and
// browse, the payable and points rules, password checks, key filters.

#include "pos/consumption_rules.h"
#include "pos/consumption_screen.h"
#include "support/fixture.h"

#include "cards/card_picker.h"
#include "core/settings_file.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Puts the whole key in with one setText and then presses Return, so the box's Return handling
// sees the finished text. Any textChanged handlers fire once for the new text, not once per
// character.
void enter(QLineEdit *box, const QString &text) {
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Chooses row `row` of the card picker when it opens (or cancels for -1).
void pickRow(int row) {
    // The callback gets the dialog that opens. A failing QVERIFY here returns only from the
    // lambda, so the failure is recorded and the picker is not clicked.
    whenModal([row](QWidget *dlg) {
        auto *picker = qobject_cast<TFselkp *>(dlg);
        QVERIFY(picker);
        if (row < 0) {
            // A negative row presses XPButton3 to leave the picker without a choice.
            picker->XPButton3->click();
            return;
        }
        // The row is made current on DM()->Qkpxx before XPButton2 accepts, so the accept takes
        // that row.
        DM()->Qkpxx->setCurrentRow(row);
        picker->XPButton2->click();
    });
}
} // namespace

// The two _data pairs check the pure rule functions payableText and pointsEarned. Every other slot
// builds its own Fixture, adds cards, shows a TFjssk and drives it through its widgets. It then
// checks the boxes, the page, the focus and the messages recorded by fx.fake().
class TestConsumption : public QObject {
    Q_OBJECT
  private slots:
    void payable_data();
    void payable();
    void points_data();
    void points();
    void payableAndPointsFollowTheBoxes();
    void showingResetsOnlyAfterClosing();
    void pointsLookupShowsLevelDiscount();
    void pointsCardOutsideEveryBandPaysFullPrice();
    void lookupRefusals_data();
    void lookupRefusals();
    void arrearsCardIsShown();
    void exactCardNumberBeatsNameMatch();
    void singleNameMatchPutsCardNumber();
    void severalMatchesOfferAChoice();
    void browsePicksCard();
    void storedValuePasswordVerification();
    void countAndPeriodPages();
    void clearAndNewSwipe();
    void keyFilters();
};

// Payable is amount × discount / 10, written with two decimals. For example, 100 × 8.5 / 10 gives
// 85.00, and 33.33 × 9.5 / 10 = 31.6635 gives 31.66. An empty or unreadable discount means full
// price, and an empty or unreadable amount gives 0.00.
void TestConsumption::payable_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("payable");
    QTest::newRow("8.5 of 100") << "100"
                                << "8.5"
                                << "85.00";
    QTest::newRow("no discount is full price") << "100"
                                               << ""
                                               << "100.00";
    QTest::newRow("unreadable discount") << "100"
                                         << "8..5"
                                         << "100.00";
    QTest::newRow("no amount") << ""
                               << "9"
                               << "0.00";
    QTest::newRow("unreadable amount") << "."
                                       << "9"
                                       << "0.00";
    QTest::newRow("two decimals") << "33.33"
                                  << "9.5"
                                  << "31.66";
}

void TestConsumption::payable() {
    QFETCH(QString, amount);
    QFETCH(QString, discount);
    QFETCH(QString, payable);
    QCOMPARE(payableText(amount, discount), payable);
}

void TestConsumption::points_data() {
    QTest::addColumn<QString>("payable");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<qint64>("points");
    QTest::newRow("25.00/10") << "25.00"
                              << "10" << qint64(2);
    QTest::newRow("35.00/10") << "35.00"
                              << "10" << qint64(4);
    QTest::newRow("9.99/10") << "9.99"
                             << "10" << qint64(1);
    QTest::newRow("4.99/10") << "4.99"
                             << "10" << qint64(0);
    QTest::newRow("2.51/1") << "2.51"
                            << "1" << qint64(3);
    QTest::newRow("empty payable") << ""
                                   << "10" << qint64(0);
    QTest::newRow("empty divisor counts 1") << "7.00"
                                            << "" << qint64(7);
    QTest::newRow("divisor 0 earns nothing") << "70.00"
                                             << "0" << qint64(0);
    QTest::newRow("negative divisor earns nothing") << "70.00"
                                                    << "-5" << qint64(0);
}

void TestConsumption::points() {
    QFETCH(QString, payable);
    QFETCH(QString, divisor);
    QFETCH(qint64, points);
    QCOMPARE(pointsEarned(payable, divisor), points);
}

// The d_hyjb row with f_xx=0 is set to 8.5, and that value shows in Ezk once P1 is looked up. The
// amount, payable and points boxes stay empty until an amount is typed.
void TestConsumption::payableAndPointsFollowTheBoxes() {
    Fixture fx;
    fx.exec("update d_hyjb set f_yh=8.5 where f_xx=0");
    fx.addCard("P1", "1", {{"f_knjf", 40.0}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P1");
    QCOMPARE(s.Ezk->text(), QString("8.5"));
    QVERIFY(s.Exfje->text().isEmpty() && s.Essje->text().isEmpty() && s.Ebcjf->text().isEmpty());

    // Typed key by key, so each prefix recomputes. The last one is 100 × 8.5 / 10 = 85.00 payable
    // and 85.00 / 10 = 8.5 points, which rounds to even as 8.
    QTest::keyClicks(s.Exfje, "100");
    QCOMPARE(s.Essje->text(), QString("85.00"));
    QCOMPARE(s.Ebcjf->text(), QString("8")); // 8.5 to even
    // Clearing the discount means full price: 100.00 payable and 10 points.
    s.Ezk->clear();
    QCOMPARE(s.Essje->text(), QString("100.00"));
    QCOMPARE(s.Ebcjf->text(), QString("10"));
    // Overwriting the payable recomputes the points; the points themselves
    // may be overwritten freely.
    s.Essje->setText("35");
    // 35 / 10 = 3.5 rounds to even as 4. The points box does not feed back into the payable, as
    // the next two lines show.
    QCOMPARE(s.Ebcjf->text(), QString("4"));
    s.Ebcjf->setText("7");
    QCOMPARE(s.Essje->text(), QString("35"));
}

// Fills the screen, clears it, and fills it again, so that a second show() on the open screen can
// be seen to keep the amount and the checked box.
void TestConsumption::showingResetsOnlyAfterClosing() {
    Fixture fx;
    fx.addCard("P1", "1");
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P1");
    s.Exfje->setText("20");
    s.CheckBox1->setChecked(true);
    s.XPButton2->click(); // cleared: confirm disabled
    enter(s.Ehykh, "P1");
    s.Exfje->setText("20");

    // Bringing the open screen to the front changes nothing.
    s.show();
    s.raise();
    QCOMPARE(s.Ehykh->text(), QString("P1"));
    QCOMPARE(s.Exfje->text(), QString("20"));
    QVERIFY(s.CheckBox1->isChecked());

    // The card is added after the screen exists, which works because the lookup reads the cards
    // when Return is pressed.
    fx.addCard("S1", "2");
    enter(s.Ehykh, "S1");
    // A card of type 2 leaves confirm disabled until its password is checked. Hiding through
    // XPButton7 and showing again is what resets the screen.
    QVERIFY(!s.XPButton1->isEnabled());
    s.XPButton7->click();
    QVERIFY(s.isHidden());
    s.show();
    for (QLineEdit *e : {s.Ehykh, s.Ekhmc, s.Edwmc, s.Eknye, s.Essje2, s.Eknjf, s.Ezk, s.Exfje,
                         s.Essje, s.Ebcjf, s.Ebz, s.Emm})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    // After reopening, the screen is back on the points page and confirm is enabled even though no
    // card is loaded. The check box is unchecked and Eknye is read-only.
    QCOMPARE(s.shownPage(), int(TFjssk::PointsPage));
    QVERIFY(s.XPButton1->isEnabled());
    QVERIFY(!s.CheckBox1->isChecked());
    QVERIFY(s.Eknye->isReadOnly());
    QCOMPARE(s.focusWidget(), s.Ehykh);
    // The status label and the print button are not touched by showing.
    QCOMPARE(s.Lzt->text(), QString("正常"));
    QVERIFY(!s.XPButton3->isEnabled());
}

// The card number is typed with spaces around it. It is looked up trimmed, and the trimmed number
// is written back into Ehykh.
void TestConsumption::pointsLookupShowsLevelDiscount() {
    Fixture fx;
    fx.addCard("P2", "1", {{"f_knjf", 1200.0}, {"f_khmc", "王五"}});
    TFjssk s;
    s.show();
    // Clearing first disables confirm, so the later check shows that the lookup itself enables
    // confirm and print.
    s.XPButton2->click();
    QVERIFY(!s.XPButton1->isEnabled());
    enter(s.Ehykh, " P2 ");
    QCOMPARE(s.Ehykh->text(), QString("P2"));
    QCOMPARE(s.Ekhmc->text(), QString("王五"));
    QCOMPARE(s.Edwmc->text(), QString("积分卡"));
    QCOMPARE(s.Lzt->text(), QString("正常"));
    QCOMPARE(s.shownPage(), int(TFjssk::PointsPage));
    QCOMPARE(s.Eknjf->text(), QString("1200"));
    // The discount comes from d_hyjb for the card's f_knjf; with the fixture's rows, 1200 gives
    // 9.5. Focus then moves to Exfje for the amount.
    QCOMPARE(s.Ezk->text(), QString("9.5"));
    QCOMPARE(s.focusWidget(), s.Exfje);
    QVERIFY(s.XPButton1->isEnabled() && s.XPButton3->isEnabled());
    // The points type needs no password: no password row.
    QVERIFY(s.m_mmPoints->isHidden());
    QVERIFY(fx.fake().messages.isEmpty());
}

// With every d_hyjb row deleted, no discount applies. Ezk stays empty, so 100 pays 100.00 and
// earns 100.00 / 10 = 10 points.
void TestConsumption::pointsCardOutsideEveryBandPaysFullPrice() {
    Fixture fx;
    fx.exec("delete from d_hyjb");
    fx.addCard("P3", "1", {{"f_knjf", 12.0}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P3");
    QVERIFY(s.Ezk->text().isEmpty());
    s.Exfje->setText("100");
    QCOMPARE(s.Essje->text(), QString("100.00"));
    QCOMPARE(s.Ebcjf->text(), QString("10"));
}

// Each key pairs with the single error message its lookup must show. A lost card found through its
// holder's name is refused just like one found by number. A type code of 9 has no category.
void TestConsumption::lookupRefusals_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::newRow("lost") << "L1"
                          << "该会员卡已挂失！";
    QTest::newRow("void") << "V1"
                          << "该会员卡已作废！";
    QTest::newRow("expired") << "E1"
                             << "该会员卡已过期！";
    QTest::newRow("unknown") << "NOPE"
                             << "没有该会员卡！";
    QTest::newRow("lost, found by name") << "丢卡人"
                                         << "该会员卡已挂失！";
    QTest::newRow("type code of no category") << "X9"
                                              << "该会员卡的卡类型无效，不能结账！";
}

// P1 is loaded first, with an amount of 50, so the test can show that a refused lookup wipes the
// earlier card rather than leaving it confirmable.
void TestConsumption::lookupRefusals() {
    QFETCH(QString, key);
    QFETCH(QString, message);
    Fixture fx;
    fx.addCard("P1", "1", {{"f_knjf", 5.0}});
    fx.addCard("L1", "2", {{"f_flag", "挂失"}, {"f_khmc", "丢卡人"}});
    fx.addCard("V1", "3", {{"f_flag", "作废"}});
    fx.addCard("E1", "4", {{"f_flag", "过期"}});
    fx.addCard("X9", "9");
    TFjssk s;
    s.show();
    enter(s.Ehykh, "P1");
    s.Exfje->setText("50");
    enter(s.Ehykh, key);
    // Exactly one message is shown, and it is of kind "error".
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(fx.fake().messages.first().kind, QString("error"));
    // Nothing of the earlier card stays to be confirmed under another number.
    for (QLineEdit *e : {s.Ehykh, s.Ekhmc, s.Edwmc, s.Eknjf, s.Exfje, s.Essje})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(s.Lzt->text().isEmpty());
    QVERIFY(!s.XPButton1->isEnabled());
    // The slot is called directly, past the disabled button, so the refusal is checked in the slot
    // itself.
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("请先刷卡或输入会员信息！"));
}

// A card of type 4 whose status is "欠费" is not refused and raises no message. Its status goes to
// Lzt and its f_gqrq date to Edqrq.
void TestConsumption::arrearsCardIsShown() {
    Fixture fx;
    fx.addCard("Q1", "4", {{"f_flag", "欠费"}, {"f_gqrq", "2024-06-15"}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "Q1");
    QVERIFY(fx.fake().messages.isEmpty());
    QCOMPARE(s.Lzt->text(), QString("欠费"));
    QCOMPARE(s.Edqrq->text(), QString("2024-06-15"));
}

// "138" is the whole number of one card and also part of the other card's phone number in f_dh.
// The exact card number wins.
void TestConsumption::exactCardNumberBeatsNameMatch() {
    Fixture fx;
    fx.addCard("A100", "1", {{"f_khmc", "甲"}, {"f_dh", "13800000138"}});
    fx.addCard("138", "1", {{"f_khmc", "乙"}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "138");
    QCOMPARE(s.Ekhmc->text(), QString("乙"));
    QCOMPARE(s.Ehykh->text(), QString("138"));
}

// "张" matches one name only, and "0000" appears only in C2's phone number 13700001111. A single
// match puts that card's number into Ehykh without asking.
void TestConsumption::singleNameMatchPutsCardNumber() {
    Fixture fx;
    fx.addCard("C1", "1", {{"f_khmc", "张三"}, {"f_dh", "13911112222"}});
    fx.addCard("C2", "1", {{"f_khmc", "李四"}, {"f_dh", "13700001111"}});
    fx.addCard("C3", "1", {{"f_khmc", "百分%号"}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "张");
    QCOMPARE(s.Ehykh->text(), QString("C1"));
    QCOMPARE(s.Ekhmc->text(), QString("张三"));
    enter(s.Ehykh, "0000");
    QCOMPARE(s.Ehykh->text(), QString("C2"));
    // Like wildcards in the key match themselves only.
    enter(s.Ehykh, "%");
    QCOMPARE(s.Ehykh->text(), QString("C3"));
    QVERIFY(fx.fake().messages.isEmpty());
}

// "刘" matches K1 and K2, so the picker opens with 2 rows. Row 1 is K2, a type 2 card, which lands
// on the stored value page with Eknye set from f_syje.
void TestConsumption::severalMatchesOfferAChoice() {
    Fixture fx;
    fx.addCard("K1", "1", {{"f_khmc", "刘一"}});
    fx.addCard("K2", "2", {{"f_khmc", "刘二"}, {"f_syje", 55.5}});
    fx.addCard("K3", "1", {{"f_khmc", "陈三"}});
    TFjssk s;
    s.show();
    int offered = -1;
    whenModal([&](QWidget *dlg) {
        // The count is read when the picker opens, before any row is chosen.
        offered = DM()->Qkpxx->recordCount();
        DM()->Qkpxx->setCurrentRow(1);
        qobject_cast<TFselkp *>(dlg)->XPButton2->click();
    });
    enter(s.Ehykh, "刘");
    QCOMPARE(offered, 2);
    QCOMPARE(s.Ehykh->text(), QString("K2"));
    QCOMPARE(s.shownPage(), int(TFjssk::StoredValuePage));
    QCOMPARE(s.Eknye->text(), QString("55.5"));

    // Leaving the choice takes no card.
    enter(s.Ehykh, "K3");
    // Entering K3 is an exact match, so no picker opens for it. The cancel is therefore armed for
    // the picker opened by the next "刘".
    pickRow(-1);
    enter(s.Ehykh, "刘");
    QCOMPARE(s.Ekhmc->text(), QString("陈三"));
    s.XPButton1Click(); // the box no longer holds the card shown
    QCOMPARE(fx.fake().lastText(), QString("请先刷卡或输入会员信息！"));
    // No row was written to d_xsjl by the refused confirm.
    QCOMPARE(fx.scalar("select count(*) from d_xsjl").toInt(), 0);
}

// B2 is lost, so browsing through XPButton5 offers only B1 and B3. Row 1 is B3, a type 4 card,
// which lands on the period page with its date.
void TestConsumption::browsePicksCard() {
    Fixture fx;
    fx.addCard("B1", "3", {{"f_sycs", 7}});
    fx.addCard("B2", "1", {{"f_flag", "挂失"}});
    fx.addCard("B3", "4", {{"f_gqrq", "2025-01-31"}});
    TFjssk s;
    s.show();
    int offered = -1;
    whenModal([&](QWidget *dlg) {
        offered = DM()->Qkpxx->recordCount();
        DM()->Qkpxx->setCurrentRow(1);
        qobject_cast<TFselkp *>(dlg)->XPButton2->click();
    });
    s.XPButton5->click();
    QCOMPARE(offered, 2); // the cards with status "正常"
    QCOMPARE(s.Ehykh->text(), QString("B3"));
    QCOMPARE(s.Edwmc->text(), QString("期限卡"));
    QCOMPARE(s.shownPage(), int(TFjssk::PeriodPage));
    QCOMPARE(s.Edqrq->text(), QString("2025-01-31"));

    // Leaving the browse picker keeps the card already shown.
    pickRow(-1);
    s.XPButton5->click();
    QCOMPARE(s.Ehykh->text(), QString("B3"));

    // A card picked after a search in the picker is shown whatever its
    // status, and refused at confirmation.
    whenModal([](QWidget *dlg) {
        auto *picker = qobject_cast<TFselkp *>(dlg);
        picker->Edit1->setText("B2");
        picker->SpeedButton1->click();
        picker->XPButton2->click();
    });
    s.XPButton5->click();
    QCOMPARE(s.Ehykh->text(), QString("B2"));
    QCOMPARE(s.Lzt->text(), QString("挂失"));
    QVERIFY(fx.fake().messages.isEmpty());
    s.XPButton1Click();
    QCOMPARE(fx.fake().lastText(), QString("非正常状态会员卡，不能结账！"));
}

// S1 is a type 2 card with password 123. Its lookup opens the stored value page, shows f_syje,
// focuses Emm, and keeps confirm and print disabled until the password checks.
void TestConsumption::storedValuePasswordVerification() {
    Fixture fx;
    fx.addCard("S1", "2", {{"f_syje", 100.0}, {"f_knmm", "123"}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "S1");
    QCOMPARE(s.shownPage(), int(TFjssk::StoredValuePage));
    QCOMPARE(s.Eknye->text(), QString("100"));
    QCOMPARE(s.focusWidget(), s.Emm);
    QVERIFY(!s.XPButton1->isEnabled() && !s.XPButton3->isEnabled());
    s.Emm->setText("12");
    // Emm echoes its text as stars.
    QCOMPARE(s.Emm->displayText(), QString("**"));

    // A wrong password gives one error, empties Emm, keeps focus there and leaves both buttons
    // disabled.
    enter(s.Emm, "12");
    QCOMPARE(fx.fake().texts(), QStringList{"客户密码错误，不能结账！"});
    QVERIFY(s.Emm->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Emm);
    QVERIFY(!s.XPButton1->isEnabled() && !s.XPButton3->isEnabled());

    s.Essje2->setText("9");
    // The password is accepted with spaces around it. No second message appears, Essje2 is emptied
    // and focused, and confirm and print are enabled.
    s.Emm->setText(" 123 ");
    s.SpeedButton2->click();
    QCOMPARE(fx.fake().messages.size(), 1);
    QVERIFY(s.Essje2->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Essje2);
    QVERIFY(s.XPButton1->isEnabled() && s.XPButton3->isEnabled());
}

// Unlike the stored value page, the count and period pages enable confirm and print as soon as the
// card is shown. Their password check can disable confirm again.
void TestConsumption::countAndPeriodPages() {
    Fixture fx;
    fx.addCard("T1", "3", {{"f_sycs", 4}});
    fx.addCard("T2", "4", {{"f_gqrq", "2024-12-31"}});
    TFjssk s;
    s.show();
    s.XPButton2->click();
    enter(s.Ehykh, "T1");
    QCOMPARE(s.shownPage(), int(TFjssk::CountPage));
    QCOMPARE(s.Ekncs->text(), QString("4"));
    // Their password is typed on their own page; confirm and print are ready.
    QVERIFY(!s.m_mmCount->isHidden());
    QCOMPARE(s.focusWidget(), s.m_mmCount);
    QVERIFY(s.XPButton1->isEnabled() && s.XPButton3->isEnabled());

    enter(s.m_mmCount, "x");
    QCOMPARE(fx.fake().lastText(), QString("客户密码错误，不能结账！"));
    QVERIFY(!s.XPButton1->isEnabled());
    // T1 was added with no f_knmm, so checking an empty m_mmCount passes and re-enables confirm.
    s.m_checkCount->click(); // the empty password of this card
    QVERIFY(s.XPButton1->isEnabled());

    enter(s.Ehykh, "T2");
    QCOMPARE(s.shownPage(), int(TFjssk::PeriodPage));
    QCOMPARE(s.Edqrq->text(), QString("2024-12-31"));
    QCOMPARE(s.focusWidget(), s.m_mmPeriod);
}

// XPButton2 empties only the lookup boxes and disables confirm. NewSwipe below empties the amount
// boxes as well.
void TestConsumption::clearAndNewSwipe() {
    Fixture fx;
    fx.addCard("T1", "3", {{"f_sycs", 4}});
    fx.addCard("P1", "1", {{"f_knjf", 3.0}});
    TFjssk s;
    s.show();
    enter(s.Ehykh, "T1");
    s.CheckBox1->setChecked(true);
    s.XPButton2->click();
    QVERIFY(s.Ehykh->text().isEmpty() && s.Ekhmc->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Ehykh);
    QVERIFY(!s.XPButton1->isEnabled());
    // Left as they were.
    QCOMPARE(s.Lzt->text(), QString("正常"));
    QCOMPARE(s.Ekncs->text(), QString("4"));
    QCOMPARE(s.shownPage(), int(TFjssk::CountPage));
    QVERIFY(s.CheckBox1->isChecked());
    QVERIFY(s.XPButton3->isEnabled());

    enter(s.Ehykh, "P1");
    s.Exfje->setText("10");
    s.Ebz->setText("备注");
    // After NewSwipe the listed boxes are empty, focus is back on Ehykh and confirm is disabled.
    s.NewSwipe();
    for (QLineEdit *e : {s.Ehykh, s.Eknjf, s.Ezk, s.Exfje, s.Essje, s.Ebcjf, s.Ebz})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(s.focusWidget(), s.Ehykh);
    QVERIFY(!s.XPButton1->isEnabled());
}

// Money boxes take digits and one dot, so "1a2.5-x" becomes "12.5" and Backspace leaves "12.". Ezk
// also turns away a second digit above 10, so it becomes "1.5" and then "1.".
void TestConsumption::keyFilters() {
    Fixture fx;
    TFjssk s;
    s.show();
    for (QLineEdit *e : {s.Exfje, s.Essje, s.Essje2, s.Ezk}) {
        e->clear();
        QTest::keyClicks(e, "1a2.5-x");
        QTest::keyClick(e, Qt::Key_Backspace);
        // A discount is at most 10 tenths: the "2" of "12" does not get in.
        QCOMPARE(e->text(), QString(e == s.Ezk ? "1." : "12."));
    }
    // Ebcjf takes digits only, so "3.4b" becomes "34". Ebz, checked next, takes any text.
    s.Ebcjf->clear();
    QTest::keyClicks(s.Ebcjf, "3.4b");
    QCOMPARE(s.Ebcjf->text(), QString("34"));
    QTest::keyClicks(s.Ebz, "a.b");
    QCOMPARE(s.Ebz->text(), QString("a.b"));
}

// The .moc include below is needed because the Q_OBJECT class TestConsumption is declared in this
// .cpp file.
QTEST_MAIN(TestConsumption)
#include "test_consumption.moc"
