// Card issue: the screen's starting state, the type pages, the checks and the
// new card row.

#include "cards/card_issue_screen.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <utility>

namespace {

// Sets line edits by object name from "name=value" pairs. section splits at the first '=' only, so
// "Emm1=" empties a box and a value keeps any later '='. A name with no line edit fails the test
// through QVERIFY2, naming the box, and leaves the helper.
void fill(QWidget *w, const QStringList &pairs) {
    for (const QString &p : pairs) {
        const QString name = p.section(QLatin1Char('='), 0, 0);
        auto *box = w->findChild<QLineEdit *>(name);
        QVERIFY2(box, qPrintable(name));
        box->setText(p.section(QLatin1Char('='), 1));
    }
}

// Maps each column name to its value for the card with number kmh; a number with no card gives an
// empty map.
QVariantMap cardRow(Fixture &fx, const QString &kmh) {
    QSqlQuery q(fx.dm().Conn());
    fx.dm().runQuery(q, QStringLiteral("select * from d_kpxx where f_kmh=:kmh"),
                     {{QStringLiteral("kmh"), kmh}}, true);
    QVariantMap out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out[q.record().fieldName(i)] = q.value(i);
    return out;
}

// Counts every card row, whatever its status.
int cardCount(Fixture &fx) {
    return fx.scalar(QStringLiteral("select count(*) from d_kpxx")).toInt();
}

// The fake platform that runs `meanwhile` when the screen reads the clock:
// the moment between the screen's checks and its write.
class RacingPlatform : public FakePlatform {
  public:
    // The action to run once, at the next clock read.
    std::function<void()> meanwhile;
    // std::exchange clears meanwhile before calling it, so the action runs on the first read only,
    // even if it reads the clock itself. The time returned is still the fake's clock.
    QDateTime now() override {
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return FakePlatform::now();
    }
};

} // namespace

class TestCardIssue : public QObject {
    Q_OBJECT
  private slots:
    void initialStateAndReset();
    void typePages();
    void issue_data();
    void issue();
    void checks_data();
    void checks();
    void periodProposal_data();
    void periodProposal();
    void numberBoxesTakeNumberKeys();
    void swipeAndClose();
    void noCardTypeRefused();
    void numberIssuedMeanwhile();
};

// Checks what a new screen shows, then that showing it again resets the card data.
void TestCardIssue::initialStateAndReset() {
    Fixture fx;
    TFhykfk screen;
    screen.setMode(QStringLiteral("add"));
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral(" 会员卡办理"));
    // The fixture's clock is 2024-06-15, so the issue date starts there.
    QCOMPARE(screen.Drq->date(), QDate(2024, 6, 15));
    QStringList items;
    for (int i = 0; i < screen.Clx->count(); ++i)
        items << screen.Clx->itemText(i);
    // Each item is the type's name, a '-', and its number; the first item is chosen and shows
    // category 1.
    QCOMPARE(items, (QStringList{"积分卡-1", "储值卡-2", "计次卡-3", "期限卡-4"}));
    QCOMPARE(screen.Clx->currentIndex(), 0);
    QVERIFY(!screen.Clx->isEditable());
    QCOMPARE(screen.shownCategory(), 1);
    QCOMPARE(screen.Ecsjf->text(), QStringLiteral("0"));
    QCOMPARE(screen.Cxb->currentText(), QStringLiteral("男"));
    QCOMPARE(screen.focusWidget(), screen.Ehykh);
    QCOMPARE(screen.Ehykh->maxLength(), 20);
    QCOMPARE(screen.Emm1->echoMode(), QLineEdit::Password);
    screen.Emm1->setText("ab");
    // The password box echoes one '*' per character.
    QCOMPARE(screen.Emm1->displayText(), QStringLiteral("**"));

    // Showing again starts a fresh card; only the sex box keeps its choice.
    fill(&screen,
         {"Ehykh=1", "Ekhmc=a", "Elxdh=b", "Edwmc=c", "Emm1=d", "Emm2=e", "Ebz=f", "Ecsjf=9"});
    // The sex box, type, date and clock are all moved so each reset value below can be told from
    // the one before.
    screen.Cxb->setCurrentIndex(1);
    screen.Clx->setCurrentIndex(2);
    screen.Drq->setDate(QDate(2024, 1, 1));
    screen.hide();
    fx.fake().clock = QDateTime(QDate(2024, 6, 16), QTime(8, 0));
    screen.show();
    for (QLineEdit *e : {screen.Ehykh, screen.Ekhmc, screen.Elxdh, screen.Edwmc, screen.Emm1,
                         screen.Emm2, screen.Ebz})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    // The sex box keeps index 1, 女. The type goes back to the first item, points back to "0", and
    // the date to the new clock's 2024-06-16.
    QCOMPARE(screen.Cxb->currentText(), QStringLiteral("女"));
    QCOMPARE(screen.Clx->currentIndex(), 0);
    QCOMPARE(screen.Ecsjf->text(), QStringLiteral("0"));
    QCOMPARE(screen.Drq->date(), QDate(2024, 6, 16));
    QVERIFY(screen.XPButton1->isEnabled());
}

// Walks the type pages with the holder data filled, checking each page's text and boxes and that
// the holder data survives every switch.
void TestCardIssue::typePages() {
    Fixture fx;
    // Type 2's fee becomes 99.5, so the stored-value page's text must show the value read from
    // d_kplx.
    fx.exec(QStringLiteral("update d_kplx set f_je=99.5 where f_bh='2'"));
    TFhykfk screen;
    screen.show();
    fill(&screen, {"Ehykh=100", "Ekhmc=张三", "Elxdh=138", "Emm1=1", "Emm2=2", "Ebz=r"});

    // Index 1 is type 2, category 2, and its amount box starts empty.
    screen.Clx->setCurrentIndex(1);
    QCOMPARE(screen.shownCategory(), 2);
    QCOMPARE(screen.Lcz->text(), QStringLiteral("每交费99.5元,卡内充值110元"));
    QVERIFY(screen.Esjje1->text().isEmpty());
    fill(&screen, {"Esjje1=5", "Eknje1=6"});

    screen.Clx->setCurrentIndex(2);
    QCOMPARE(screen.shownCategory(), 3);
    QCOMPARE(screen.Ljc->text(), QStringLiteral("每交费100元,可消费10次"));

    // Choosing a type again empties its own boxes only.
    screen.Clx->setCurrentIndex(1);
    QVERIFY(screen.Esjje1->text().isEmpty());
    QVERIFY(screen.Eknje1->text().isEmpty());

    // Type 4 proposes its fee, 100, as the amount paid and an expiry one month from 2024-06-15,
    // that is 2024-07-15.
    screen.Clx->setCurrentIndex(3);
    QCOMPARE(screen.shownCategory(), 4);
    QCOMPARE(screen.Lby->text(), QStringLiteral("每交费100元,可消费1个月"));
    QCOMPARE(screen.Esjje3->text(), QStringLiteral("100"));
    QCOMPARE(screen.Ddqrq->date(), QDate(2024, 7, 15));

    QCOMPARE(screen.Ehykh->text(), QStringLiteral("100"));
    QCOMPARE(screen.Ekhmc->text(), QStringLiteral("张三"));
    QCOMPARE(screen.Elxdh->text(), QStringLiteral("138"));
    QCOMPARE(screen.Emm1->text(), QStringLiteral("1"));
    QCOMPARE(screen.Emm2->text(), QStringLiteral("2"));
    QCOMPARE(screen.Ebz->text(), QStringLiteral("r"));
    // No switch may raise a message.
    QVERIFY(fx.fake().messages.isEmpty());
}

// Each row holds the type index, the boxes of that type's page, and the column values that
// override the shared expected row in issue().
void TestCardIssue::issue_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QVariantMap>("values");
    const QString issued = QStringLiteral("2024-06-10");
    // " 25 " is stored as 25 after trimming. Cards of the other types expire on their issue date,
    // 2024-06-10.
    QTest::newRow("points") << 0 << QStringList{"Ecsjf= 25 "}
                            << QVariantMap{{"f_kplb", "1"},   {"f_csje", 0.0},  {"f_syje", 0.0},
                                           {"f_sycs", 0},     {"f_knjf", 25.0}, {"f_gqrq", issued},
                                           {"f_knmm", "pw 1"}};
    QTest::newRow("stored value") << 1 << QStringList{"Esjje1=100", "Eknje1=110"}
                                  << QVariantMap{{"f_kplb", "2"},   {"f_csje", 100.0},
                                                 {"f_syje", 110.0}, {"f_sycs", 0},
                                                 {"f_knjf", 0.0},   {"f_gqrq", issued},
                                                 {"f_knmm", "pw 1"}};
    QTest::newRow("count") << 2 << QStringList{"Esjje2=50.5", "Exfcs=10"}
                           << QVariantMap{{"f_kplb", "3"},   {"f_csje", 50.5}, {"f_syje", 0.0},
                                          {"f_sycs", 10},    {"f_knjf", 0.0},  {"f_gqrq", issued},
                                          {"f_knmm", "pw 1"}};
    // No boxes are filled, so the proposed fee 100 and expiry 2024-07-15 are saved as they stand.
    // The expiry counts from the clock's 2024-06-15, not from the issue date 2024-06-10.
    QTest::newRow("period, proposal taken")
        << 3 << QStringList{}
        << QVariantMap{{"f_kplb", "4"}, {"f_csje", 100.0},        {"f_syje", 0.0},   {"f_sycs", 0},
                       {"f_knjf", 0.0}, {"f_gqrq", "2024-07-15"}, {"f_knmm", "pw 1"}};
    // Both password boxes emptied store an empty password.
    QTest::newRow("empty passwords")
        << 1 << QStringList{"Esjje1=1", "Eknje1=1", "Emm1=", "Emm2="}
        << QVariantMap{{"f_csje", 1.0}, {"f_syje", 1.0}, {"f_knmm", ""}};
}

// Issues card 90001 with every holder box padded by spaces, then checks the saved row column by
// column.
void TestCardIssue::issue() {
    QFETCH(int, type);
    QFETCH(QStringList, boxes);
    QFETCH(QVariantMap, values);
    Fixture fx;
    // This operator number must reach f_czy.
    fx.dm().session.czybh = QStringLiteral("0007");
    TFhykfk screen;
    screen.setMode(QStringLiteral("add"));
    screen.show();
    screen.Clx->setCurrentIndex(type);
    screen.Drq->setDate(QDate(2024, 6, 10));
    screen.Cxb->setCurrentIndex(1);
    // Emm1 has spaces around "pw 1" and Emm2 has none. They match only after trimming, and the
    // trimmed "pw 1" is what f_knmm is expected to hold.
    fill(&screen, {"Ehykh= 90001 ", "Ekhmc= 张三 ", "Edwmc= 某公司 ", "Elxdh= 13800138000 ",
                   "Ebz= 备注 ", "Emm1= pw 1 ", "Emm2=pw 1"});
    fill(&screen, boxes);
    screen.XPButton1->click();

    // Exactly one message, the success one, is expected.
    QCOMPARE(fx.fake().messages,
             (QList<Message>{{"information", QStringLiteral("数据保存成功！")}}));
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    QCOMPARE(cardCount(fx), 1);
    const QVariantMap row = cardRow(fx, QStringLiteral("90001"));
    // Shared expectations: text is trimmed, sex index 1 is 女, the issue date comes from Drq, f_sj
    // from the fixture's clock, and f_czy from the operator set above.
    QVariantMap expected{
        {"f_kmh", "90001"},   {"f_khmc", "张三"},      {"f_khxb", "女"},
        {"f_dwmc", "某公司"}, {"f_dh", "13800138000"}, {"f_blrq", "2024-06-10"},
        {"f_flag", "正常"},   {"f_bz", "备注"},        {"f_sj", "2024-06-15 10:30:00"},
        {"f_gssj", "-"},      {"f_czy", "0007"}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        expected[it.key()] = it.value();
    // The password is checked through storedPasswordIs rather than equality. Numbers are compared
    // as doubles, so f_sycs matches 10 whether stored as an integer or a real.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant got = row.value(it.key());
        if (it.key() == "f_knmm")
            QVERIFY2(storedPasswordIs(got, it.value().toString()), qPrintable(got.toString()));
        else if (it.value().typeId() == QMetaType::Double || it.value().typeId() == QMetaType::Int)
            QVERIFY2(got.toDouble() == it.value().toDouble(),
                     qPrintable(it.key() + ": " + got.toString()));
        else
            QCOMPARE(got.toString(), it.value().toString());
    }
}

// Each row holds the type index, the boxes, the one error expected, and the box that must then
// hold focus, or empty when focus isn't checked. The row order shows which check wins when several
// fail.
void TestCardIssue::checks_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QStringList ok{"Ehykh=90001", "Ekhmc=张三", "Emm1=1", "Emm2=1"};
    // Here and in the next row Emm2 stays empty, so the passwords differ, yet the empty number or
    // name is reported first.
    QTest::newRow("empty number") << 0 << QStringList{"Ehykh= ", "Ekhmc=张三", "Emm1=1"}
                                  << "会员卡号和会员姓名不能为空！"
                                  << "Ehykh";
    QTest::newRow("empty name before password")
        << 0 << QStringList{"Ehykh=90001", "Ekhmc=  ", "Emm1=1"} << "会员卡号和会员姓名不能为空！"
        << "Ekhmc";
    // 70001 already exists, but the password mismatch is reported before the duplicate, with focus
    // on Emm1.
    QTest::newRow("passwords differ before duplicate")
        << 0 << QStringList{"Ehykh=70001", "Ekhmc=张三", "Emm1=1", "Emm2=2"}
        << "两次输入的密码不一致！"
        << "Emm1";
    // " 70001 " is trimmed and found even though that card is void, so the number stays taken. The
    // duplicate is reported before the empty amount box.
    QTest::newRow("number of a void card")
        << 1 << QStringList{"Ehykh= 70001 ", "Ekhmc=张三", "Esjje1="} << "会员卡号重复！"
        << "Ehykh";
    // The lost card's number is taken too; both password boxes are empty and so match.
    QTest::newRow("number of a lost card")
        << 0 << QStringList{"Ehykh=70002", "Ekhmc=张三"} << "会员卡号重复！"
        << "Ehykh";
    QTest::newRow("empty initial points")
        << 0 << (ok + QStringList{"Ecsjf= "}) << "初始积分不能为空！"
        << "Ecsjf";
    QTest::newRow("empty amount credited")
        << 1 << (ok + QStringList{"Esjje1=100", "Eknje1="}) << "数值不能为空！"
        << "Eknje1";
    QTest::newRow("empty uses") << 2 << (ok + QStringList{"Esjje2=100"}) << "数值不能为空！"
                                << "Exfcs";
    // A box holding only a blank counts as empty.
    QTest::newRow("empty period amount") << 3 << (ok + QStringList{"Esjje3= "}) << "数值不能为空！"
                                         << "Esjje3";
    // Text set directly skips the key filtering shown in numberBoxesTakeNumberKeys. Such values
    // pass the empty checks and are refused only at saving, where focus isn't checked.
    QTest::newRow("pasted letters as amount")
        << 1 << (ok + QStringList{"Esjje1=abc", "Eknje1=110"}) << "数据保存失败！"
        << "";
    QTest::newRow("pasted fraction as uses")
        << 2 << (ok + QStringList{"Esjje2=100", "Exfcs=1.5"}) << "数据保存失败！"
        << "";
    QTest::newRow("negative amount credited")
        << 1 << (ok + QStringList{"Esjje1=100", "Eknje1=-5"}) << "数据保存失败！"
        << "";
    QTest::newRow("negative initial points")
        << 0 << (ok + QStringList{"Ecsjf=-99999999999999"}) << "数据保存失败！"
        << "";
    QTest::newRow("negative uses")
        << 2 << (ok + QStringList{"Esjje2=100", "Exfcs=-3"}) << "数据保存失败！"
        << "";
    // Three decimals in the amount paid are refused at saving as well.
    QTest::newRow("amount paid with three decimals")
        << 3 << (ok + QStringList{"Esjje3=12.345"}) << "数据保存失败！"
        << "";
}

// Cards 70001, void, and 70002, lost, exist beforehand, so every refused issue must leave the
// count at 2 with the screen open.
void TestCardIssue::checks() {
    QFETCH(int, type);
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture fx;
    fx.addCard(QStringLiteral("70001"), QStringLiteral("2"),
               {{QStringLiteral("f_flag"), QStringLiteral("作废")}});
    fx.addCard(QStringLiteral("70002"), QStringLiteral("1"),
               {{QStringLiteral("f_flag"), QStringLiteral("挂失")}});
    TFhykfk screen;
    screen.show();
    screen.Clx->setCurrentIndex(type);
    fill(&screen, boxes);
    screen.XPButton1->click();

    // Exactly one error message is expected per row.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"error", message}}));
    QCOMPARE(cardCount(fx), 2);
    QVERIFY(screen.isVisible());
    if (!focus.isEmpty())
        QCOMPARE(screen.focusWidget()->objectName(), focus);
    // A password mismatch empties both password boxes; every other refusal keeps the typed text,
    // untrimmed.
    if (message == QStringLiteral("两次输入的密码不一致！")) {
        QVERIFY(screen.Emm1->text().isEmpty());
        QVERIFY(screen.Emm2->text().isEmpty());
    } else {
        // Input stays in place.
        QCOMPARE(screen.Ekhmc->text(), boxes.at(1).section('=', 1));
    }
}

// Expiry dates where adding months must clamp to the month's last day.
void TestCardIssue::periodProposal_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expiry");
    // February 2025 has no 29th, so 2024-02-29 plus 12 months gives 2025-02-28.
    QTest::newRow("leap day, 12 months") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
    // 31 January plus one month gives the last day of February 2024, the 29th.
    QTest::newRow("31 January, 1 month") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
}

void TestCardIssue::periodProposal() {
    QFETCH(QDate, today);
    QFETCH(int, months);
    QFETCH(QDate, expiry);
    Fixture fx;
    fx.fake().clock = QDateTime(today, QTime(9, 0));
    // Type 4 gets fee 300 and the row's number of months in f_sz.
    fx.exec(QStringLiteral("update d_kplx set f_je=300,f_sz=:sz where f_bh='4'"),
            {{QStringLiteral("sz"), months}});
    TFhykfk screen;
    screen.show();
    screen.Clx->setCurrentIndex(3);
    QCOMPARE(screen.Esjje3->text(), QStringLiteral("300"));
    QCOMPARE(screen.Ddqrq->date(), expiry);
    // The proposal counts from today, not from the issue date box.
    screen.Drq->setDate(today.addDays(-10));
    // Switching away and back makes the screen propose again, and the expiry doesn't move with the
    // issue date.
    screen.Clx->setCurrentIndex(0);
    screen.Clx->setCurrentIndex(3);
    QCOMPARE(screen.Ddqrq->date(), expiry);

    fill(&screen, {"Ehykh=60001", "Ekhmc=李四"});
    // Saved with both password boxes empty; f_gqrq must hold the proposal in ISO form.
    screen.XPButton1->click();
    QCOMPARE(fx.scalar(QStringLiteral("select f_gqrq from d_kpxx where f_kmh='60001'")).toString(),
             expiry.toString(Qt::ISODate));
}

// Keys are filtered per box: the amount box takes digits and a point, the uses box digits only.
void TestCardIssue::numberBoxesTakeNumberKeys() {
    Fixture fx;
    TFhykfk screen;
    screen.show();
    // From "a1b.5-" only 1, the point and 5 are kept; letters and the minus are refused.
    QTest::keyClicks(screen.Esjje1, "a1b.5-");
    QCOMPARE(screen.Esjje1->text(), QStringLiteral("1.5"));
    // The points box starts at "0" and the typed 2.5 is appended, giving 02.5.
    QTest::keyClicks(screen.Ecsjf, "x2.5");
    QCOMPARE(screen.Ecsjf->text(), QStringLiteral("02.5"));
    // The point is refused in the uses box, leaving 152.
    QTest::keyClicks(screen.Exfcs, "1.5x2");
    QCOMPARE(screen.Exfcs->text(), QStringLiteral("152"));
}

void TestCardIssue::swipeAndClose() {
    Fixture fx;
    TFhykfk screen;
    screen.show();
    screen.Ehykh->setText(QStringLiteral("123"));
    screen.Ekhmc->setFocus();
    // SpeedButton1 must empty the number and move focus to it.
    screen.SpeedButton1->click();
    QVERIFY(screen.Ehykh->text().isEmpty());
    QCOMPARE(screen.focusWidget(), screen.Ehykh);

    // A card reader ends the number with Enter: that saves nothing.
    fill(&screen, {"Ehykh=90001", "Ekhmc=张三"});
    QTest::keyClick(screen.Ehykh, Qt::Key_Return);
    QVERIFY(screen.isVisible());
    QVERIFY(fx.fake().messages.isEmpty());

    // Closing saves nothing and returns Rejected.
    screen.XPButton2->click();
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    QCOMPARE(cardCount(fx), 0);
}

void TestCardIssue::noCardTypeRefused() {
    Fixture fx;
    // Category '9' belongs to no page, so no category is shown and the save is refused.
    fx.exec(QStringLiteral("update d_kplx set f_lb='9' where f_bh='1'"));
    fx.exec(QStringLiteral("delete from d_kplx where f_bh<>'1'"));
    TFhykfk screen;
    screen.show();
    QCOMPARE(screen.shownCategory(), 0);
    fill(&screen, {"Ehykh=90001", "Ekhmc=张三"});
    screen.XPButton1->click();
    // With no types at all, showing again leaves the combo empty, and the save is refused the same
    // way, with focus on the combo.
    fx.exec(QStringLiteral("delete from d_kplx"));
    screen.hide();
    screen.show();
    QVERIFY(screen.Clx->currentText().isEmpty());
    fill(&screen, {"Ehykh=90001", "Ekhmc=张三"});
    screen.XPButton1->click();
    QCOMPARE(fx.fake().texts(), (QStringList{"请选择会员卡类型！", "请选择会员卡类型！"}));
    QCOMPARE(screen.focusWidget(), screen.Clx);
    QCOMPARE(cardCount(fx), 0);
}

void TestCardIssue::numberIssuedMeanwhile() {
    // Another till issues the same number after this screen checked it.
    Fixture fx;
    // Starts from the fixture's clock; the one-shot action adds card 90001 when the screen reads
    // the time.
    RacingPlatform racing;
    racing.clock = fx.fake().clock;
    racing.meanwhile = [&] { fx.addCard(QStringLiteral("90001"), QStringLiteral("1")); };
    // While racing is set, the screen's messages are recorded on it, which is why texts() is read
    // from racing below.
    setPlatform(&racing);
    TFhykfk screen;
    screen.setMode(QStringLiteral("add"));
    screen.show();
    fill(&screen, {"Ehykh=90001", "Ekhmc=张三"});
    screen.XPButton1->click();
    // Points the platform back at the fixture's fake before the checks.
    setPlatform(&fx.fake());
    // The write is refused as a duplicate; only the other till's card exists and the screen stays
    // open.
    QCOMPARE(racing.texts(), QStringList{QStringLiteral("会员卡号重复！")});
    QCOMPARE(cardCount(fx), 1);
    QVERIFY(screen.isVisible());
}

QTEST_MAIN(TestCardIssue)
#include "test_card_issue.moc"
