// Card loss report: the silent lookup, the loss report and its refusals, and
// the new-card panel that writes the new card and voids the lost one in one
// transaction.

#include "cards/loss_report_screen.h"
#include "support/fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

void enter(QLineEdit *box, const QString &text) {
    // Return after the text runs the lookup, as a user would.
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

QVariantMap card(Fixture &fx, const QString &kmh) {
    // Reads the card's whole row into a map keyed by field name. A missing card gives an empty
    // map, so before and after snapshots can be compared with ==.
    QSqlQuery q(fx.dm().Conn());
    q.prepare("select * from d_kpxx where f_kmh=?");
    q.addBindValue(kmh);
    q.exec();
    QVariantMap out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out[q.record().fieldName(i)] = q.value(i);
    return out;
}

int cards(Fixture &fx) {
    // Number of rows in d_kpxx, used to show that a refused save added no card.
    return fx.scalar("select count(*) from d_kpxx").toInt();
}

// One card of each category and one in arrears.
void addCards(Fixture &fx) {
    // Shared values for every card. f_dh and f_dwmc carry spaces the screen is expected to trim,
    // e.g. ' 138 ' shows as '138'.
    const QVariantMap member{{"f_khmc", "张三"},     {"f_khxb", "女"},   {"f_dh", " 138 "},
                             {"f_dwmc", " 某公司 "}, {"f_bz", "老会员"}, {"f_blrq", "2020-01-02"},
                             {"f_knmm", "old"}};
    // Merges member into extra without overwriting: a key the card sets itself wins, and any other
    // key takes member's value.
    auto with = [&](QVariantMap extra) {
        for (auto it = member.cbegin(); it != member.cend(); ++it)
            if (!extra.contains(it.key()))
                extra.insert(it.key(), it.value());
        return extra;
    };
    // S, C, P and T have f_kplb 2, 3, 1 and 4, each with the figure the screen shows for that
    // category. N has a null f_knjf, and A is category 4 with its f_flag set.
    fx.addCard("S", "2", with({{"f_syje", 35.5}, {"f_csje", 100.0}}));
    fx.addCard("C", "3", with({{"f_sycs", 4}}));
    fx.addCard("P", "1", with({{"f_knjf", 120.0}}));
    fx.addCard("T", "4", with({{"f_gqrq", "2024-06-30"}}));
    fx.addCard("N", "1", with({{"f_knjf", QVariant()}}));
    fx.addCard("A", "4", with({{"f_flag", "欠费"}}));
}

// Looks the card up and reports it lost.
void reportLost(TFhykgs &s, const QString &kmh) {
    enter(s.Ekmbh, kmh);
    // XPButton2 is the loss-report button.
    s.XPButton2->click();
}

} // namespace

class TestLossReport : public QObject {
    Q_OBJECT
  private slots:
    void showingAndLookup();
    void lossReport();
    void lossRefused_data();
    void lossRefused();
    void newCard_data();
    void newCard();
    void newCardChecks_data();
    void newCardChecks();
    void newCardFailureWritesNothing_data();
    void newCardFailureWritesNothing();
};

void TestLossReport::showingAndLookup() {
    Fixture fx;
    addCards(fx);
    TFhykgs s;
    s.show();
    QCOMPARE(s.windowTitle(), QStringLiteral(" 会员卡挂失"));
    // Before any loss report the new-card button is disabled and its panel hidden.
    QVERIFY(!s.XPButton1->isEnabled());
    QVERIFY(!s.Panel1->isVisible());

    enter(s.Ekmbh, "S");
    QVERIFY(fx.fake().messages.isEmpty());
    QCOMPARE(s.Lkplb->text(), QStringLiteral("储值卡"));
    QCOMPARE(s.Ekhmc->text(), QStringLiteral("张三"));
    QCOMPARE(s.Exb->text(), QStringLiteral("女"));
    // Phone and company come back trimmed.
    QCOMPARE(s.Elxdh->text(), QStringLiteral("138"));
    QCOMPARE(s.Edwmc->text(), QStringLiteral("某公司"));
    QCOMPARE(s.Eblrq->text(), QStringLiteral("2020-01-02"));
    QCOMPARE(s.Ezt->text(), QStringLiteral("正常"));
    QCOMPARE(s.Ebz->text(), QStringLiteral("老会员"));
    // Label9 and Esyje follow the category: a stored-value card shows its f_syje of 35.5, and the
    // loop checks the count, points and period cards.
    QCOMPARE(s.Label9->text(), QStringLiteral("卡内余额："));
    QCOMPARE(s.Esyje->text(), QStringLiteral("35.5"));
    for (const auto &[kmh, caption, value] :
         {std::tuple{"C", "剩余次数：", "4"}, std::tuple{"P", "卡内积分：", "120"},
          std::tuple{"T", "有效时间：", "2024-06-30"}}) {
        enter(s.Ekmbh, kmh);
        QCOMPARE(s.Label9->text(), QString(caption));
        QCOMPARE(s.Esyje->text(), QString(value));
    }

    // No card: no message, the boxes empty; nothing to report lost.
    enter(s.Ekmbh, "NONE");
    // An unknown number raises no message; it only clears the boxes.
    QVERIFY(fx.fake().messages.isEmpty());
    for (QLineEdit *e : {s.Ekhmc, s.Exb, s.Elxdh, s.Edwmc, s.Eblrq, s.Ezt, s.Ebz})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(s.Lkplb->text().isEmpty());
    // With no card found, the loss button refuses with the incomplete-data message and writes
    // nothing.
    s.XPButton2->click();
    QCOMPARE(fx.fake().texts(), QStringList{"数据不完整，不能保存！"});

    s.hide();
    // Hiding the screen and showing it again starts it empty.
    s.show();
    for (QLineEdit *e : {s.Ekmbh, s.Ekhmc, s.Esyje, s.Ebz})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
}

void TestLossReport::lossReport() {
    Fixture fx;
    addCards(fx);
    TFhykgs s;
    s.show();
    reportLost(s, "S");
    // Exactly one message is shown, the success text, of kind information.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据保存成功！"}}));
    QCOMPARE(card(fx, "S")["f_flag"].toString(), QStringLiteral("挂失"));
    // f_gssj takes the fake clock's time.
    QCOMPARE(card(fx, "S")["f_gssj"].toString(), QStringLiteral("2024-06-15 10:30:00"));
    QCOMPARE(s.Ezt->text(), QStringLiteral("挂失"));
    QVERIFY(s.XPButton1->isEnabled());
    QVERIFY(s.isVisible());

    // A second press is refused and the loss time stays.
    fx.fake().clear();
    // The clock moves on by 600 s, so if the refused second press wrote anything, f_gssj would
    // change.
    fx.fake().clock = fx.fake().clock.addSecs(600);
    s.XPButton2->click();
    QCOMPARE(fx.fake().texts(), QStringList{"正常状态下的卡才能挂失！"});
    QCOMPARE(card(fx, "S")["f_gssj"].toString(), QStringLiteral("2024-06-15 10:30:00"));

    // A new lookup, or a number typed over the card, leaves no card to replace.
    s.XPButton1->click();
    QVERIFY(s.Panel1->isVisible());
    // Looking up another card closes the panel and disables the button until that card is reported
    // lost too.
    enter(s.Ekmbh, "C");
    QVERIFY(!s.XPButton1->isEnabled());
    QVERIFY(!s.Panel1->isVisible());
    reportLost(s, "C");
    QVERIFY(s.XPButton1->isEnabled());
    // Editing the number box alone also drops the card, so cardNumber() is empty and no new card
    // can be made for S.
    s.Ekmbh->setText("S");
    QVERIFY(!s.XPButton1->isEnabled());
    QVERIFY(s.cardNumber().isEmpty());
}

void TestLossReport::lossRefused_data() {
    QTest::addColumn<QString>("kmh");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // Each row gives the card, the SQL run after the lookup (none if empty) and the expected
    // refusal.
    QTest::newRow("card in arrears") << "A"
                                     << ""
                                     << "正常状态下的卡才能挂失！";
    // A temporary trigger aborts any update of d_kpxx, so the loss write fails.
    QTest::newRow("update fails")
        << "S"
        << "create temp trigger t_fail before update on d_kpxx begin select raise(abort,'x'); end"
        << "数据保存失败！";
    // The lookup saw the card in its normal state. The status is checked again at save time, so a
    // change made after the lookup is refused.
    QTest::newRow("voided at another till meanwhile")
        << "S"
        << "update d_kpxx set f_flag='作废' where f_kmh='S'"
        << "正常状态下的卡才能挂失！";
}

void TestLossReport::lossRefused() {
    QFETCH(QString, kmh);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Fixture fx;
    addCards(fx);
    TFhykgs s;
    s.show();
    enter(s.Ekmbh, kmh);
    if (!sql.isEmpty())
        fx.exec(sql);
    // The snapshot is taken after the SQL, so the check is that the click itself changed nothing.
    const QVariantMap before = card(fx, kmh);
    s.XPButton2->click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(card(fx, kmh), before);
    // A refused report leaves the new-card button disabled.
    QVERIFY(!s.XPButton1->isEnabled());
}

void TestLossReport::newCard_data() {
    QTest::addColumn<QString>("kmh");
    QTest::addColumn<QVariantMap>("values");
    const QString today = "2024-06-15";
    // The new card's f_csje is the lost card's remaining f_syje, 35.5, not its f_csje of 100.
    // Figures of the other categories are 0, and f_gqrq is today.
    QTest::newRow("stored value") << "S"
                                  << QVariantMap{{"f_csje", 35.5},
                                                 {"f_syje", 35.5},
                                                 {"f_sycs", 0},
                                                 {"f_knjf", 0.0},
                                                 {"f_gqrq", today}};
    QTest::newRow("count") << "C"
                           << QVariantMap{{"f_csje", 0.0},
                                          {"f_syje", 0.0},
                                          {"f_sycs", 4},
                                          {"f_knjf", 0.0},
                                          {"f_gqrq", today}};
    QTest::newRow("points") << "P"
                            << QVariantMap{{"f_csje", 0.0},
                                           {"f_syje", 0.0},
                                           {"f_sycs", 0},
                                           {"f_knjf", 120.0},
                                           {"f_gqrq", today}};
    // A period card keeps its own f_gqrq; the others get today's date.
    QTest::newRow("period") << "T"
                            << QVariantMap{{"f_csje", 0.0},
                                           {"f_syje", 0.0},
                                           {"f_sycs", 0},
                                           {"f_knjf", 0.0},
                                           {"f_gqrq", "2024-06-30"}};
    // N's null f_knjf is written as 0; its other fields take the defaults listed in newCard.
    QTest::newRow("empty value written as 0")
        << "N" << QVariantMap{{"f_knjf", 0.0}, {"f_gqrq", today}};
}

void TestLossReport::newCard() {
    QFETCH(QString, kmh);
    QFETCH(QVariantMap, values);
    Fixture fx;
    // Operator number that must end up in the new card's f_czy.
    fx.dm().session.czybh = "0007";
    addCards(fx);
    const QString code = card(fx, kmh)["f_kplb"].toString();
    TFhykgs s;
    s.show();
    reportLost(s, kmh);
    s.XPButton1->click();
    QVERIFY(s.Panel1->isVisible());
    // The panel opens with fee '0' and focus on the new-number box.
    QCOMPARE(s.Efyje->text(), QStringLiteral("0"));
    QCOMPARE(s.focusWidget(), s.Exkh);
    // The spaces around the number are trimmed, so the card is stored as NEW.
    s.Exkh->setText(" NEW ");
    s.Emm1->setText("pw");
    s.Emm2->setText("pw");
    fx.fake().clear();
    s.XPButton5->click();

    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据保存成功！"}}));
    QVERIFY(!s.isVisible());
    // For N the shown figure becomes '0' after the save.
    if (kmh == "N")
        QCOMPARE(s.Esyje->text(), QStringLiteral("0"));
    QCOMPARE(card(fx, kmh)["f_flag"].toString(), QStringLiteral("作废"));
    // Fields common to every category. Customer fields are copied, trimmed, from the lost card;
    // f_blrq and f_sj come from the fake clock; f_gssj is '-'.
    QVariantMap expected{{"f_kmh", "NEW"},
                         {"f_knmm", "pw"},
                         {"f_khmc", "张三"},
                         {"f_khxb", "女"},
                         {"f_dwmc", "某公司"},
                         {"f_dh", "138"},
                         {"f_kplb", code},
                         {"f_blrq", "2024-06-15"},
                         {"f_flag", "正常"},
                         {"f_bz", "老会员"},
                         {"f_sj", "2024-06-15 10:30:00"},
                         {"f_gssj", "-"},
                         {"f_czy", "0007"}};
    // The row data overrides or adds the category-specific figures.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        expected[it.key()] = it.value();
    const QVariantMap got = card(fx, "NEW");
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // The password is checked through storedPasswordIs rather than as text. Numbers compare as
        // doubles, so integer and real storage both pass.
        if (it.key() == "f_knmm")
            QVERIFY(storedPasswordIs(got[it.key()], it.value().toString()));
        else if (it.value().typeId() == QMetaType::Double || it.value().typeId() == QMetaType::Int)
            QVERIFY2(got[it.key()].toDouble() == it.value().toDouble(),
                     qPrintable(it.key() + ": " + got[it.key()].toString()));
        else
            QCOMPARE(got[it.key()].toString(), it.value().toString());
    }
}

void TestLossReport::newCardChecks_data() {
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("message");
    // Each entry is objectName=text; 'Exkh= ' sets a lone space, which counts as empty.
    QTest::newRow("no new number") << QStringList{"Exkh= "} << "数据不完整，不能保存！";
    QTest::newRow("fee emptied") << QStringList{"Efyje="} << "数据不完整，不能保存！";
    QTest::newRow("passwords differ")
        << QStringList{"Emm1=1", "Emm2=2"} << "两次输入的密码不一致！";
    // The duplicate check covers the lost card's own number as well as any other card's.
    QTest::newRow("the lost card's own number") << QStringList{"Exkh=S"} << "会员卡号重复！";
    QTest::newRow("another card's number") << QStringList{"Exkh=C"} << "会员卡号重复！";
}

void TestLossReport::newCardChecks() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    Fixture fx;
    addCards(fx);
    TFhykgs s;
    s.show();
    reportLost(s, "S");
    s.XPButton1->click();
    s.Exkh->setText("NEW");
    for (const QString &b : boxes)
        s.findChild<QLineEdit *>(b.section('=', 0, 0))->setText(b.section('=', 1));
    fx.fake().clear();
    // The card count before the click; a refused save must leave it unchanged and S still in the
    // lost state.
    const int before = cards(fx);
    s.XPButton5->click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(cards(fx), before);
    QCOMPARE(card(fx, "S")["f_flag"].toString(), QStringLiteral("挂失"));
    QVERIFY(s.Panel1->isVisible());
    // On a password mismatch both boxes are cleared and focus returns to the first.
    if (message == "两次输入的密码不一致！") {
        QVERIFY(s.Emm1->text().isEmpty() && s.Emm2->text().isEmpty());
        QCOMPARE(s.focusWidget(), s.Emm1);
    }
}

void TestLossReport::newCardFailureWritesNothing_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // An insert trigger stops the new card's row from being written.
    QTest::newRow("new card insert fails")
        << "create temp trigger t_fail before insert on d_kpxx begin select raise(abort,'x'); end"
        << "数据保存失败！";
    // The trigger is created after the loss report, so only the voiding of the old card fails.
    QTest::newRow("voiding fails")
        << "create temp trigger t_fail before update on d_kpxx begin select raise(abort,'x'); end"
        << "数据保存失败！";
    // The lost card is voided after the panel opened; the save rechecks its state and refuses.
    QTest::newRow("replaced meanwhile") << "update d_kpxx set f_flag='作废' where f_kmh='S'"
                                        << "该卡已不是挂失状态，不能补卡！";
}

void TestLossReport::newCardFailureWritesNothing() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Fixture fx;
    addCards(fx);
    TFhykgs s;
    s.show();
    reportLost(s, "S");
    s.XPButton1->click();
    s.Exkh->setText("NEW");
    fx.exec(sql);
    const QVariantMap before = card(fx, "S");
    const int count = cards(fx);
    fx.fake().clear();
    s.XPButton5->click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    // The count and S's row are unchanged in every case: the new card and the voiding are written
    // together or not at all.
    QCOMPARE(cards(fx), count);
    QCOMPARE(card(fx, "S"), before);
    QVERIFY(s.Panel1->isVisible());
    // The typed new number stays, so the user can retry.
    QCOMPARE(s.Exkh->text(), QStringLiteral("NEW"));
}

QTEST_MAIN(TestLossReport)
#include "test_loss_report.moc"
