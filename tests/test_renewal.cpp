// Card renewal and top-up: the shared lookup as this screen uses it, the
// category pages, the checks in order and the card update with its renewal
// record in one transaction.

#include "cards/renewal_screen.h"
#include "support/fixture.h"

#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// The screen looks the card up on Return, so tests enter numbers this way rather than with setText
// alone.
void enter(QLineEdit *box, const QString &text) {
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Each pair is "objectName=text". section('=', 1) takes everything after the first '=', so
// "Esjje1=" empties the box. An unknown box name fails the test and names the pair.
void fill(QWidget *w, const QStringList &pairs) {
    for (const QString &p : pairs) {
        auto *box = w->findChild<QLineEdit *>(p.section('=', 0, 0));
        QVERIFY2(box, qPrintable(p));
        box->setText(p.section('=', 1));
    }
}

// Returns the first row as field name to value. The map is empty when there is no row or the
// statement fails.
QVariantMap row(Fixture &fx, const QString &sql) {
    QSqlQuery q(fx.dm().Conn());
    q.exec(sql);
    QVariantMap out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out[q.record().fieldName(i)] = q.value(i);
    return out;
}

// Counts renewal records; the tests expect 1 after a save and 0 after any refusal or failure.
int renewals(Fixture &fx) {
    return fx.scalar("select count(*) from d_xfjl").toInt();
}

// The three value columns of a card, for "nothing changed".
QString values(Fixture &fx, const QString &kmh) {
    const QVariantMap r =
        row(fx, "select f_syje,f_sycs,f_gqrq,f_flag from d_kpxx where f_kmh='" + kmh + "'");
    return QStringList{QString::number(r["f_syje"].toDouble()), r["f_sycs"].toString(),
                       r["f_gqrq"].toString(), r["f_flag"].toString()}
        .join('|');
}

// Cards of each category: S stored-value 50, C count 3 uses, T period to
// 2024-01-31 in arrears, E period without expiry, P points, L lost stored-value.
void addCards(Fixture &fx) {
    fx.addCard("S", "2", {{"f_syje", 50.0}, {"f_khmc", "张三"}, {"f_dh", "138"}});
    fx.addCard("C", "3", {{"f_sycs", 3}});
    // T's expiry of 31 January lets the month-end proposal be checked: a month later is 29
    // February 2024.
    fx.addCard("T", "4", {{"f_gqrq", "2024-01-31"}, {"f_flag", "欠费"}});
    fx.addCard("E", "4", {{"f_gqrq", ""}});
    fx.addCard("P", "1", {{"f_knjf", 120.0}});
    fx.addCard("L", "2", {{"f_syje", 10.0}, {"f_flag", "挂失"}});
}

} // namespace

class TestRenewal : public QObject {
    Q_OBJECT
  private slots:
    void showingStartsEmpty();
    void lookupShowsThePage_data();
    void lookupShowsThePage();
    void renewal_data();
    void renewal();
    void checks_data();
    void checks();
    void noCardToSave();
    void numberBoxes();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void periodRenewedAtAnotherTill();
};

void TestRenewal::showingStartsEmpty() {
    Fixture fx;
    addCards(fx);
    TFhykxf s;
    s.show();
    QCOMPARE(s.windowTitle(), QStringLiteral(" 会员卡续费"));
    // Before any lookup the points page is shown and saving is disabled.
    QCOMPARE(s.shownPage(), int(TFhykxf::PointsPage));
    QVERIFY(!s.XPButton6->isEnabled());
    QCOMPARE(s.focusWidget(), s.Ekmbh);

    enter(s.Ekmbh, "S");
    s.Esjje1->setText("9");
    s.Ebz->setText("r");
    // Hiding and showing again clears the card fields and the category label and disables saving.
    // The page boxes keep their text.
    s.hide();
    s.show();
    for (QLineEdit *e : {s.Ekmbh, s.Ekhmc, s.Exb, s.Edwmc, s.Ezt, s.Ebz})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(s.Llb->text().isEmpty());
    QCOMPARE(s.shownPage(), int(TFhykxf::PointsPage));
    QVERIFY(!s.XPButton6->isEnabled());
    // The page boxes keep what they held.
    QCOMPARE(s.Esjje1->text(), QStringLiteral("9"));
    // Enter in an empty box does nothing.
    enter(s.Ekmbh, "  ");
    QVERIFY(fx.fake().messages.isEmpty());
}

// Each box entry is "objectName=expected text". Edwmc shows S's phone 138. The period proposal
// adds one month to the expiry. A card with no expiry counts from today, 15 June 2024 in the
// fixture, giving 15 July.
void TestRenewal::lookupShowsThePage_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QDate>("proposal");
    QTest::newRow("stored value") << "S" << int(TFhykxf::StoredValuePage)
                                  << QStringList{"Eknye=50",   "Esjje1=",   "Eknje1=",
                                                 "Ekhmc=张三", "Edwmc=138", "Ezt=正常"}
                                  << "每交费100元,卡内充值110元" << QDate();
    QTest::newRow("count") << "C" << int(TFhykxf::CountPage)
                           << QStringList{"Esycs=3", "Esjje2=", "Exfcs="}
                           << "每交费100元,可消费10次" << QDate();
    QTest::newRow("period, 31 January plus a month")
        << "T" << int(TFhykxf::PeriodPage)
        << QStringList{"Edqrq=2024-01-31", "Esjje3=100", "Ezt=欠费"} << "每交费100元,可消费1个月"
        << QDate(2024, 2, 29);
    QTest::newRow("period without expiry counts from today")
        << "E" << int(TFhykxf::PeriodPage) << QStringList{"Edqrq="} << "每交费100元,可消费1个月"
        << QDate(2024, 7, 15);
}

void TestRenewal::lookupShowsThePage() {
    QFETCH(QString, card);
    QFETCH(int, page);
    QFETCH(QStringList, boxes);
    QFETCH(QString, rule);
    QFETCH(QDate, proposal);
    Fixture fx;
    addCards(fx);
    TFhykxf s;
    s.show();
    // The boxes are filled with junk first, to prove a lookup clears the amount boxes and the
    // remark.
    fill(&s, {"Esjje1=x", "Eknje1=x", "Esjje2=x", "Exfcs=x", "Ebz=old"});
    // The spaces around the card number are trimmed before the lookup.
    enter(s.Ekmbh, " " + card + " ");
    QVERIFY(fx.fake().messages.isEmpty());
    QCOMPARE(s.shownPage(), page);
    for (const QString &b : boxes)
        QCOMPARE(s.findChild<QLineEdit *>(b.section('=', 0, 0))->text(), b.section('=', 1));
    // Each page has its own label for the category's rule.
    const QLabel *ruleLabel = page == TFhykxf::StoredValuePage ? s.Lcz
                              : page == TFhykxf::CountPage     ? s.Ljc
                                                               : s.Lby;
    QCOMPARE(ruleLabel->text(), rule);
    if (proposal.isValid())
        QCOMPARE(s.Ddqrq->date(), proposal);
    // The category label shows the d_kplx name whose f_bh matches the card's f_kplb.
    QCOMPARE(s.Llb->text(), fx.scalar("select f_mc from d_kplx where f_bh=(select f_kplb from "
                                      "d_kpxx where f_kmh='" +
                                      card + "')")
                                .toString());
    QVERIFY(s.Ebz->text().isEmpty());
    QVERIFY(s.XPButton6->isEnabled());
}

void TestRenewal::renewal_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<QString>("after"); // f_syje|f_sycs|f_gqrq|f_flag
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("code");
    // S: 50 + 110 = 160. The amount paid, 100, is what the record stores, and "2" is the card's
    // category written as f_kplb.
    QTest::newRow("stored value 50 + 110") << "S" << QStringList{"Esjje1= 100 ", "Eknje1= 110 "}
                                           << QDate() << "160|0|2024-06-15|正常" << 100.0 << "2";
    QTest::newRow("count 3 + 10") << "C" << QStringList{"Esjje2=50.5", "Exfcs=10"} << QDate()
                                  << "0|13|2024-06-15|正常" << 50.5 << "3";
    // With no box touched, the prefilled 100 and the proposed 29 February are saved, and the
    // arrears status becomes 正常.
    QTest::newRow("period in arrears, proposal taken")
        << "T" << QStringList{} << QDate() << "0|0|2024-02-29|正常" << 100.0 << "4";
    QTest::newRow("period, another date picked")
        << "T" << QStringList{"Esjje3=80"} << QDate(2024, 12, 31) << "0|0|2024-12-31|正常" << 80.0
        << "4";
}

void TestRenewal::renewal() {
    QFETCH(QString, card);
    QFETCH(QStringList, boxes);
    QFETCH(QDate, picked);
    QFETCH(QString, after);
    QFETCH(double, paid);
    QFETCH(QString, code);
    Fixture fx;
    // The record's operator comes from the session's operator number.
    fx.dm().session.czybh = "0007";
    addCards(fx);
    TFhykxf s;
    s.show();
    enter(s.Ekmbh, card);
    fill(&s, boxes);
    if (picked.isValid())
        s.Ddqrq->setDate(picked);
    s.Ebz->setText(" 续一年 ");
    s.XPButton6->click();

    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据保存成功！"}}));
    QVERIFY(!s.isVisible());
    QCOMPARE(values(fx, card), after);
    QCOMPARE(renewals(fx), 1);
    const QVariantMap r = row(fx, "select * from d_xfjl");
    const QString name =
        fx.scalar("select f_khmc from d_kpxx where f_kmh='" + card + "'").toString();
    QCOMPARE(r["f_rq"].toString(), QStringLiteral("2024-06-15"));
    QCOMPARE(r["f_kmh"].toString(), card);
    QCOMPARE(r["f_khmc"].toString(), name);
    QCOMPARE(r["f_xfje"].toDouble(), paid);
    QCOMPARE(r["f_bz"].toString(), QStringLiteral("续一年"));
    // The record time is the fixture clock, 2024-06-15 10:30. The remark is stored trimmed.
    QCOMPARE(r["f_czsj"].toString(), QStringLiteral("2024-06-15 10:30:00"));
    QCOMPARE(r["f_czy"].toString(), QStringLiteral("0007"));
    QCOMPARE(r["f_kplb"].toString(), code);
}

void TestRenewal::checks_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("lost card shown, save refused") << "L" << QStringList{"Esjje1=100", "Eknje1=110"}
                                                   << QStringList{"正常状态或欠费的卡才能续费！"};
    QTest::newRow("void card") << "V" << QStringList{"Esjje1=100", "Eknje1=110"}
                               << QStringList{"正常状态或欠费的卡才能续费！"};
    // A points card is refused both at the lookup and again at the save, so two identical messages
    // are expected.
    QTest::newRow("points card at lookup and save")
        << "P" << QStringList{}
        << QStringList{"该卡为积分卡，不能续费！", "该卡为积分卡，不能续费！"};
    // A box holding only spaces counts as empty.
    QTest::newRow("empty credit") << "S" << QStringList{"Esjje1=100", "Eknje1= "}
                                  << QStringList{"数值不能为空！"};
    QTest::newRow("empty uses") << "C" << QStringList{"Esjje2=100"}
                                << QStringList{"数值不能为空！"};
    QTest::newRow("empty period amount")
        << "T" << QStringList{"Esjje3="} << QStringList{"数值不能为空！"};
    // setText bypasses the boxes' input filtering, so invalid text reaches the save checks.
    // Letters, a negative credit, more than two decimals and fractional uses all fail to save.
    QTest::newRow("amount in letters")
        << "S" << QStringList{"Esjje1=abc", "Eknje1=110"} << QStringList{"数据保存失败！"};
    QTest::newRow("negative credit")
        << "S" << QStringList{"Esjje1=100", "Eknje1=-5"} << QStringList{"数据保存失败！"};
    QTest::newRow("credit below a cent")
        << "S" << QStringList{"Esjje1=100", "Eknje1=1.005"} << QStringList{"数据保存失败！"};
    QTest::newRow("fractional uses")
        << "C" << QStringList{"Esjje2=100", "Exfcs=1.5"} << QStringList{"数据保存失败！"};
}

void TestRenewal::checks() {
    QFETCH(QString, card);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, messages);
    Fixture fx;
    addCards(fx);
    fx.addCard("V", "2", {{"f_flag", "作废"}});
    TFhykxf s;
    s.show();
    enter(s.Ekmbh, card);
    fill(&s, boxes);
    const QString before = values(fx, card);
    // Calling the click handler directly runs the checks whatever the button's enabled state.
    s.XPButton6Click();
    QCOMPARE(fx.fake().texts(), messages);
    // A refusal leaves the card, the renewal count, the open screen and the typed number as they
    // were.
    QCOMPARE(values(fx, card), before);
    QCOMPARE(renewals(fx), 0);
    QVERIFY(s.isVisible());
    QCOMPARE(s.Ekmbh->text(), card);
}

void TestRenewal::noCardToSave() {
    Fixture fx;
    addCards(fx);
    TFhykxf s;
    s.show();
    enter(s.Ekmbh, "S");
    QVERIFY(s.XPButton6->isEnabled());

    // Not found: the message, the previous card stays shown but cannot be saved.
    enter(s.Ekmbh, "NONE");
    QCOMPARE(fx.fake().texts(), QStringList{"没有该会员卡！"});
    QCOMPARE(s.Ekhmc->text(), QStringLiteral("张三"));
    QVERIFY(!s.XPButton6->isEnabled());

    // A number typed over a found card leaves nothing to save either.
    enter(s.Ekmbh, "S");
    QVERIFY(s.XPButton6->isEnabled());
    // Changing the number without Enter disables saving at once. The handler then refuses the save
    // as incomplete.
    s.Ekmbh->setText("C");
    QVERIFY(!s.XPButton6->isEnabled());
    fill(&s, {"Esjje1=100", "Eknje1=110"});
    s.XPButton6Click();
    QCOMPARE(fx.fake().lastText(), QStringLiteral("数据不完整，不能保存！"));
    // SpeedButton1 clears the number and returns focus to it.
    s.SpeedButton1->click();
    QVERIFY(s.Ekmbh->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Ekmbh);
    s.XPButton6Click();
    QCOMPARE(fx.fake().lastText(), QStringLiteral("数据不完整，不能保存！"));
    QCOMPARE(renewals(fx), 0);
    QCOMPARE(values(fx, "S"), QStringLiteral("50|0|2024-06-15|正常"));

    // A card of a type that names no category has no page to save from.
    fx.exec("update d_kplx set f_lb='7' where f_bh='3'");
    enter(s.Ekmbh, "C");
    QCOMPARE(s.shownPage(), int(TFhykxf::PointsPage));
    QVERIFY(!s.XPButton6->isEnabled());
}

void TestRenewal::numberBoxes() {
    Fixture fx;
    TFhykxf s;
    s.show();
    for (QLineEdit *e : {s.Esjje1, s.Eknje1, s.Esjje2, s.Esjje3}) {
        e->clear();
        // The amount boxes drop the minus sign and the letters, keeping 1.5.
        QTest::keyClicks(e, "-a1.5x");
        QCOMPARE(e->text(), QStringLiteral("1.5"));
    }
    // The uses box takes digits only, so "-1.5" becomes 15.
    QTest::keyClicks(s.Exfcs, "-1.5");
    QCOMPARE(s.Exfcs->text(), QStringLiteral("15"));
    QGuiApplication::clipboard()->setText("-20");
    s.Eknje1->clear();
    // Pasting "-20" into the credit box is refused entirely, leaving it empty.
    s.Eknje1->paste();
    QVERIFY(s.Eknje1->text().isEmpty());
}

void TestRenewal::failureWritesNothing_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // The temporary trigger aborts the record insert. The card update must be undone with it,
    // since both are in one transaction.
    QTest::newRow("record insert fails")
        << "create temp trigger t_fail before insert on d_xfjl begin select raise(abort,'x'); end"
        << "数据保存失败！";
    // The save reads the card's status again and refuses a card reported lost since the lookup.
    QTest::newRow("card reported lost at another till meanwhile")
        << "update d_kpxx set f_flag='挂失' where f_kmh='S'"
        << "正常状态或欠费的卡才能续费！";
    QTest::newRow("card removed meanwhile") << "delete from d_kpxx where f_kmh='S'"
                                            << "数据保存失败！";
}

void TestRenewal::failureWritesNothing() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Fixture fx;
    addCards(fx);
    TFhykxf s;
    s.show();
    enter(s.Ekmbh, "S");
    fill(&s, {"Esjje1=100", "Eknje1=110", "Ebz=r"});
    // The statement runs after the lookup and before the save. The "before" values are taken after
    // it.
    fx.exec(sql);
    const QString before = values(fx, "S");
    s.XPButton6->click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(values(fx, "S"), before);
    QCOMPARE(renewals(fx), 0);
    QVERIFY(s.isVisible());
    // After a failure the typed amount and remark stay, so the operator can retry.
    QCOMPARE(s.Eknje1->text(), QStringLiteral("110"));
    QCOMPARE(s.Ebz->text(), QStringLiteral("r"));
}

// Two tills renew one period card from the expiry they showed: the second
// is refused, and shows the card again with the new expiry to renew from.
void TestRenewal::periodRenewedAtAnotherTill() {
    Fixture fx;
    addCards(fx);
    TFhykxf s;
    s.show();
    enter(s.Ekmbh, "T");
    fill(&s, {"Esjje3=60"});
    // The other till's update moves the expiry and status away from what this screen showed.
    fx.exec("update d_kpxx set f_gqrq='2024-02-29',f_flag='正常' where f_kmh='T'");
    const QString before = values(fx, "T");
    s.XPButton6->click();
    QCOMPARE(fx.fake().texts(), QStringList{"该卡信息已被修改，请重新读卡！"});
    QCOMPARE(values(fx, "T"), before);
    QCOMPARE(renewals(fx), 0);
    QVERIFY(s.isVisible());
    // The refused screen shows the card again with the stored expiry and status, ready to renew
    // from.
    QCOMPARE(s.Edqrq->text(), QStringLiteral("2024-02-29"));
    QCOMPARE(s.Ezt->text(), QStringLiteral("正常"));
}

QTEST_MAIN(TestRenewal)
#include "test_renewal.moc"
