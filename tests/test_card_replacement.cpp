// Card replacement from the lost-card list: filled from the list's current
// row, the checks, and the new card written with the old one voided in one
// transaction, which refuses a card that is no longer lost.

#include "cards/replacement_screen.h"
#include "support/fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Lists the lost cards with the type name as kplb, ordered by f_id; the tests expect this to give
// row 0 to L1 and row 1 to L2, in the order openList adds them.
const QString kLostCards =
    "select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb from d_kpxx a "
    "where f_flag='挂失' order by a.f_id";

// Reads every column of the card with that number into a map keyed by column name; with no
// matching row the map stays empty.
QVariantMap card(Fixture &fx, const QString &kmh) {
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
    return fx.scalar("select count(*) from d_kpxx").toInt();
}

// Lost cards L1 (stored value 80) and L2 (count, 6 uses); the list opened on
// them with `current` as its current row.
void openList(Fixture &fx, int current) {
    // OK keeps the default status, so the lost-card list holds two rows; L1 carries every member
    // field, so the copy of each one into the screen can be checked.
    fx.addCard("L1", "2",
               {{"f_syje", 80.0},
                {"f_flag", "挂失"},
                {"f_khmc", "王五"},
                {"f_khxb", "女"},
                {"f_dh", "139"},
                {"f_dwmc", "某厂"},
                {"f_bz", "旧备注"},
                {"f_blrq", "2021-03-04"}});
    fx.addCard("L2", "3", {{"f_sycs", 6}, {"f_flag", "挂失"}});
    fx.addCard("OK", "1");
    fx.dm().runQuery(fx.dm().Qhykxx1, kLostCards);
    fx.dm().Qhykxx1->setCurrentRow(current);
}

} // namespace

class TestCardReplacement : public QObject {
    Q_OBJECT
  private slots:
    void filledFromTheCurrentRow();
    void replacement();
    void checks_data();
    void checks();
    void failureWritesNothing_data();
    void failureWritesNothing();
};

void TestCardReplacement::filledFromTheCurrentRow() {
    Fixture fx;
    openList(fx, 1);
    TFhykbb s;
    s.show();
    QCOMPARE(s.windowTitle(), QStringLiteral(" 会员卡补办"));
    QCOMPARE(s.Ekmbh->text(), QStringLiteral("L2"));
    // For L2's count type the amount label reads as remaining uses and shows f_sycs, 6; for L1's
    // stored-value type it reads as balance and shows f_syje.
    QCOMPARE(s.Label9->text(), QStringLiteral("剩余次数："));
    QCOMPARE(s.Esyje->text(), QStringLiteral("6"));
    QCOMPARE(s.Efyje->text(), QStringLiteral("0"));
    // Values typed here, before hiding, must be gone when the screen is shown again.
    s.Exkh->setText("X");
    s.Emm1->setText("1");
    s.hide();

    // Changing the list's current row while the screen is hidden refills every box from the new
    // row on the next show.
    fx.dm().Qhykxx1->setCurrentRow(0);
    s.show();
    QCOMPARE(s.Ekmbh->text(), QStringLiteral("L1"));
    QCOMPARE(s.Ekhmc->text(), QStringLiteral("王五"));
    QCOMPARE(s.Elxdh->text(), QStringLiteral("139"));
    QCOMPARE(s.Edwmc->text(), QStringLiteral("某厂"));
    QCOMPARE(s.Eblrq->text(), QStringLiteral("2021-03-04"));
    QCOMPARE(s.Ezt->text(), QStringLiteral("挂失"));
    QCOMPARE(s.Ebz->text(), QStringLiteral("旧备注"));
    QCOMPARE(s.Label9->text(), QStringLiteral("卡内余额："));
    QCOMPARE(s.Esyje->text(), QStringLiteral("80"));
    QVERIFY(s.Exkh->text().isEmpty());
    QVERIFY(s.Emm1->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Exkh);
    QVERIFY(s.Ebz->isReadOnly() == false && s.Esyje->isReadOnly());
    // The fee box takes no letters.
    s.Efyje->clear();
    // Letters are dropped as they are typed, so "x5.5y" leaves "5.5".
    QTest::keyClicks(s.Efyje, "x5.5y");
    QCOMPARE(s.Efyje->text(), QStringLiteral("5.5"));
    s.Exkh->setText("X");
    // XPButton1 clears the new number and puts the focus back on its box.
    s.XPButton1->click();
    QVERIFY(s.Exkh->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Exkh);
}

void TestCardReplacement::replacement() {
    Fixture fx;
    // The operator code is written to the new card's f_czy.
    fx.dm().session.czybh = "0007";
    openList(fx, 0);
    TFhykbb s;
    s.show();
    // Blanks around the new number and the remark are trimmed before storing.
    s.Exkh->setText(" N1 ");
    s.Ebz->setText(" 补办 ");
    s.Emm1->setText("pw");
    s.Emm2->setText("pw");
    s.XPButton2->click();
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据保存成功！"}}));
    QVERIFY(!s.isVisible());
    QCOMPARE(card(fx, "L1")["f_flag"].toString(), QStringLiteral("作废"));
    const QVariantMap n = card(fx, "N1");
    // The dates and f_sj come from the fixture's clock; f_csje and f_syje carry L1's balance of
    // 80. The password is checked through storedPasswordIs rather than compared as typed.
    const QVariantMap expected{
        {"f_knmm", "pw"},         {"f_khmc", "王五"}, {"f_khxb", "女"},
        {"f_dh", "139"},          {"f_dwmc", "某厂"}, {"f_kplb", "2"},
        {"f_blrq", "2024-06-15"}, {"f_csje", "80"},   {"f_syje", "80"},
        {"f_sycs", "0"},          {"f_knjf", "0"},    {"f_gqrq", "2024-06-15"},
        {"f_flag", "正常"},       {"f_bz", "补办"},   {"f_sj", "2024-06-15 10:30:00"},
        {"f_gssj", "-"},          {"f_czy", "0007"}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (it.key() == "f_knmm")
            QVERIFY(storedPasswordIs(n[it.key()], it.value().toString()));
        else
            QCOMPARE(n[it.key()].toString(), it.value().toString());
    }
    // The list no longer shows the replaced card.
    QCOMPARE(fx.dm().Qhykxx1->recordCount(), 1);
    // After the save the list is refilled, so L1 is gone and L2 is current.
    QCOMPARE(fx.dm().Qhykxx1->current("f_kmh").toString(), QStringLiteral("L2"));

    // Both passwords empty: the new card has an empty password.
    s.show();
    // The screen now fills from L2, so the second new card takes L2's 6 remaining uses and, with
    // both password boxes empty, stores an empty password.
    s.Exkh->setText("N2");
    s.XPButton2->click();
    QCOMPARE(card(fx, "N2")["f_knmm"].toString(), QString());
    QCOMPARE(card(fx, "N2")["f_sycs"].toInt(), 6);
}

void TestCardReplacement::checks_data() {
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("message");
    // Each "Box=text" entry is set after Exkh holds a valid new number, so every row breaks one
    // check only.
    QTest::newRow("no new number") << QStringList{"Exkh= "} << "数据不完整，不能保存！";
    QTest::newRow("fee emptied") << QStringList{"Efyje= "} << "数据不完整，不能保存！";
    QTest::newRow("passwords differ")
        << QStringList{"Emm1=1", "Emm2=2"} << "两次输入的密码不一致！";
    // The new number is already in d_kpxx as the old card's own number.
    QTest::newRow("the old card's own number") << QStringList{"Exkh=L1"} << "会员卡号重复！";
}

void TestCardReplacement::checks() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    Fixture fx;
    openList(fx, 0);
    TFhykbb s;
    s.show();
    s.Exkh->setText("N1");
    // The box is found by object name and given the text after the first '='.
    for (const QString &b : boxes)
        s.findChild<QLineEdit *>(b.section('=', 0, 0))->setText(b.section('=', 1));
    s.XPButton2->click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    // A refused save leaves three cards, L1 still lost and the screen open.
    QCOMPARE(cards(fx), 3);
    QCOMPARE(card(fx, "L1")["f_flag"].toString(), QStringLiteral("挂失"));
    QVERIFY(s.isVisible());
}

void TestCardReplacement::failureWritesNothing_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // The temporary trigger aborts any insert into d_kpxx, so the new card cannot be written.
    QTest::newRow("insert fails")
        << "create temp trigger t_fail before insert on d_kpxx begin select raise(abort,'x'); end"
        << "数据保存失败！";
    // L1 is voided after the screen was filled from it, so the row the screen holds is stale and
    // the save refuses it.
    QTest::newRow("replaced from a stale row before")
        << "update d_kpxx set f_flag='作废' where f_kmh='L1'"
        << "该卡已不是挂失状态，不能补卡！";
}

void TestCardReplacement::failureWritesNothing() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Fixture fx;
    openList(fx, 0);
    TFhykbb s;
    s.show();
    s.Exkh->setText("N1");
    // Run after show, so the screen already holds L1 as a lost card when the table changes.
    fx.exec(sql);
    const QVariantMap before = card(fx, "L1");
    s.XPButton2->click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(cards(fx), 3);
    // L1 is unchanged, so voiding it is undone together with the failed insert; the new number
    // stays in its box for another try.
    QCOMPARE(card(fx, "L1"), before);
    QVERIFY(s.isVisible());
    QCOMPARE(s.Exkh->text(), QStringLiteral("N1"));
}

QTEST_MAIN(TestCardReplacement)
#include "test_card_replacement.moc"
