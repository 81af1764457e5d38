// The query filter dialogs: reset on every showing, shared instances, and the
// conditions their boxes give a statement.
#include "records/filter_dialogs.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

// Registers FilterValues with Qt's type system so it can be a column of test data.
Q_DECLARE_METATYPE(FilterValues)

namespace {

QStringList cards(Fixture &fx, const SqlConditions &c) {
    QSqlQuery q(fx.dm().Conn());
    // The fragment is appended after "where 1=1", so an empty fragment leaves the date-free
    // statement and each condition must bring its own joining word. Rows come back in f_id order,
    // the order the expected lists use.
    fx.dm().runQuery(q, "select a.f_kmh from d_kpxx a where 1=1" + c.sql + " order by a.f_id",
                     c.binds, true);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Shows the dialog modally, lets `act` work on it inside its loop, and returns
// the result.
int showDialog(FilterDialog *dlg, std::function<void()> act) {
    // Each act given here ends the dialog itself, since exec() only returns once the dialog is
    // accepted or rejected.
    whenModal([act](QWidget *) { act(); });
    return dlg->exec();
}

} // namespace

class TestFilterDialogs : public QObject {
    Q_OBJECT
  private slots:
    void resetsOnEveryShowing_data();
    void resetsOnEveryShowing();
    void sharedDialogKeepsCallersCaption();
    void conditions_data();
    void conditions();
};

void TestFilterDialogs::resetsOnEveryShowing_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("TFcxtj") << 0;
    QTest::newRow("TFcxtj1") << 1;
    QTest::newRow("TFcxtj2") << 2;
    QTest::newRow("TFcxtj22") << 3;
}

void TestFilterDialogs::resetsOnEveryShowing() {
    QFETCH(int, which);
    Fixture fx;
    // Picks one of the four shared dialogs by the row's index and treats it through the common
    // base.
    FilterDialog *dlg = which == 0   ? static_cast<FilterDialog *>(Fcxtj())
                        : which == 1 ? static_cast<FilterDialog *>(Fcxtj1())
                        : which == 2 ? static_cast<FilterDialog *>(Fcxtj2())
                                     : static_cast<FilterDialog *>(Fcxtj22());
    // Only TFcxtj has the status box, so status is null for the other three.
    auto *status = qobject_cast<TFcxtj *>(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral(" 查询条件设定"));

    // Typed conditions are taken with "确定".
    QWidget *focus = nullptr;
    int result = showDialog(dlg, [&] {
        focus = dlg->focusWidget();
        // The card text is set with spaces. values() returns it as typed; trimming happens only
        // when conditions are built.
        dlg->Ekh->setText(" 123 ");
        dlg->Emc->setText("name");
        for (QLineEdit *e : {dlg->Edh, dlg->Edw})
            if (e)
                e->setText("x");
        dlg->Drq1->setDate(QDate(2020, 1, 1));
        // An end date before the start is taken as it is, not swapped.
        dlg->Drq2->setDate(QDate(2019, 1, 1));
        if (status)
            status->Czt->setCurrentText("作废");
        dlg->XPButton1->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // The card number box has the focus when the dialog appears.
    QCOMPARE(focus, dlg->Ekh);
    QCOMPARE(dlg->values().kh, QStringLiteral(" 123 "));
    QCOMPARE(dlg->values().from, QDate(2020, 1, 1));
    if (status)
        QCOMPARE(dlg->values().zt, QStringLiteral("作废"));

    // The next showing starts afresh, even with the clock moved on; "确定"
    // unchanged gives the last seven days and no texts.
    fx.fake().clock = QDateTime(QDate(2024, 3, 1), QTime(8, 0));
    result = showDialog(dlg, [&] { dlg->XPButton1->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
    const FilterValues v = dlg->values();
    QCOMPARE(v.from, QDate(2024, 2, 23));
    QCOMPARE(v.to, QDate(2024, 3, 1));
    QVERIFY(v.kh.isEmpty() && v.mc.isEmpty() && v.dh.isEmpty() && v.dw.isEmpty());
    // Status resets to "全部" on the dialog that has it; the others give an empty status.
    QCOMPARE(v.zt, status ? QStringLiteral("全部") : QString());
    QCOMPARE(dlg->Edh != nullptr, which < 2);

    // "取消" and the window's close button give the cancel result.
    QCOMPARE(showDialog(dlg, [&] { dlg->XPButton2->click(); }), int(QDialog::Rejected));
    // Closing the window counts as a rejection, just like "取消".
    QCOMPARE(showDialog(dlg, [&] { dlg->close(); }), int(QDialog::Rejected));
}

void TestFilterDialogs::sharedDialogKeepsCallersCaption() {
    Fixture fx;
    // Both calls return the same instance.
    QCOMPARE(Fcxtj1(), Fcxtj1());
    QCOMPARE(Fcxtj1()->Label3->text(), QStringLiteral("挂失日期 ："));
    Fcxtj1()->Label3->setText("办理日期 ：");
    QString shown;
    // The caption set by a caller survives the reset that comes with showing.
    showDialog(Fcxtj1(), [&] {
        shown = Fcxtj1()->Label3->text();
        Fcxtj1()->XPButton2->click();
    });
    QCOMPARE(shown, QStringLiteral("办理日期 ："));
    QStringList states;
    for (int i = 0; i < Fcxtj()->Czt->count(); ++i)
        states << Fcxtj()->Czt->itemText(i);
    // The status choices, in this order, with "全部" first.
    QCOMPARE(states, (QStringList{"全部", "正常", "挂失", "作废"}));
}

// Cards by f_id: 10086, A%1, AB1, X_1, XY1 (see conditions()).
void TestFilterDialogs::conditions_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<FilterValues>("v");
    QTest::addColumn<QStringList>("expected");

    // Made on: 10086 on 10 June, A%1 on 15 June, AB1 on 8 June, X_1 on 7 June, XY1 on 16 June.
    // From 8 to 15 June, both ends included, that leaves the first three.
    const QDate from(2024, 6, 8), to(2024, 6, 15);
    auto values = [&](QString kh, QString mc = {}, QString dh = {}, QString dw = {},
                      QString zt = "全部") { return FilterValues{from, to, kh, mc, dh, dw, zt}; };
    const QStringList inRange{"10086", "A%1", "AB1"};
    QTest::newRow("empty boxes: the range alone") << "list" << values({}) << inRange;
    // Texts of blanks trim to empty and add no condition.
    QTest::newRow("blanks only add nothing") << "list" << values("  ", " ", "\t") << inRange;
    QTest::newRow("card number contains") << "list" << values("08") << QStringList{"10086"};
    QTest::newRow("typed % matches itself") << "list" << values("%") << QStringList{"A%1"};
    // The start moves to 1 June so X_1, made on 7 June, is in range. "_" matches only the
    // underscore in its number.
    QTest::newRow("typed _ matches itself")
        << "list" << FilterValues{QDate(2024, 6, 1), to, "_", {}, {}, {}, "全部"}
        << QStringList{"X_1"};
    // Matches names ending with 张: 李张 and 三张 do, while 张三 and 张三丰 do not.
    QTest::newRow("name ends with") << "list" << values({}, "张") << QStringList{"A%1", "AB1"};
    QTest::newRow("name trimmed") << "list" << values({}, "  张 ") << QStringList{"A%1", "AB1"};
    // The telephone text can match anywhere inside 13800138000.
    QTest::newRow("telephone contains") << "list" << values({}, {}, "0013") << QStringList{"10086"};
    QTest::newRow("unit contains, % literal")
        << "list" << values({}, {}, {}, "%公") << QStringList{"A%1"};
    // All four texts must match together; only 10086 meets every one.
    QTest::newRow("all texts together")
        << "list" << values("0", "三", "138", "公司") << QStringList{"10086"};
    // 10086 is marked 挂失 and A%1 作废, so only AB1 is 正常.
    QTest::newRow("status") << "list" << values({}, {}, {}, {}, "正常") << QStringList{"AB1"};
    // The end moves to 10 June, so 10086, made that day, counts and A%1 on 15 June does not.
    QTest::newRow("both bounds included")
        << "list" << FilterValues{from, QDate(2024, 6, 10), {}, {}, {}, {}, "全部"}
        << QStringList{"10086", "AB1"};
    // A start after the end matches no rows.
    QTest::newRow("reversed range: no rows")
        << "list" << FilterValues{to, from, {}, {}, {}, {}, "全部"} << QStringList{};
    QTest::newRow("four texts") << "four" << values({}, {}, "555") << QStringList{"A%1"};
    // This builder uses only the card and name boxes, so the telephone and unit texts that match
    // nothing have no effect.
    QTest::newRow("card and name ignore the rest")
        << "two" << values({}, "张", "555", "nothing") << QStringList{"A%1", "AB1"};
    // In loss-time mode the end day runs to 23:59:00: 10086, lost on 12 June at 23:59:00, is in,
    // and A%1, lost at 23:59:30 the same day, is out.
    QTest::newRow("loss times end at 23:59:00")
        << "loss" << FilterValues{QDate(2024, 6, 11), QDate(2024, 6, 12), {}, {}, {}, {}, {}}
        << QStringList{"10086"};
}

void TestFilterDialogs::conditions() {
    QFETCH(QString, kind);
    QFETCH(FilterValues, v);
    QFETCH(QStringList, expected);
    Fixture fx;
    // Every card is made with type code "1"; only the listed columns differ.
    auto card = [&](const QString &kmh, QVariantMap cols) { fx.addCard(kmh, "1", cols); };
    card("10086", {{"f_khmc", "张三"},
                   {"f_dh", "13800138000"},
                   {"f_dwmc", "华联公司"},
                   {"f_blrq", "2024-06-10"},
                   {"f_gssj", "2024-06-12 23:59:00"},
                   {"f_flag", "挂失"}});
    card("A%1", {{"f_khmc", "李张"},
                 {"f_dh", "555"},
                 {"f_dwmc", "100%公司"},
                 {"f_blrq", "2024-06-15"},
                 {"f_gssj", "2024-06-12 23:59:30"},
                 {"f_flag", "作废"}});
    card("AB1", {{"f_khmc", "三张"}, {"f_blrq", "2024-06-08"}});
    card("X_1", {{"f_khmc", "王五"}, {"f_blrq", "2024-06-07"}});
    card("XY1", {{"f_khmc", "张三丰"}, {"f_blrq", "2024-06-16"}});

    SqlConditions c;
    // The first three builders filter on the card's made-on date; the loss case uses the loss time
    // with its own day bounds.
    if (kind == "list")
        c = cardListConditions(v, "a.f_blrq");
    else if (kind == "four")
        c = fourTextConditions(v, "a.f_blrq");
    else if (kind == "two")
        c = cardAndNameConditions(v, "a.f_blrq");
    else
        c = fourTextConditions(v, "a.f_gssj", DateBounds::LossTimes);
    QCOMPARE(cards(fx, c), expected);
}

QTEST_MAIN(TestFilterDialogs)
#include "test_filter_dialogs.moc"
