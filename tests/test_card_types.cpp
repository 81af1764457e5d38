// Card types and member levels: the lists, the two edit dialogs, deleting.

#include "cards/card_type_edit.h"
#include "cards/card_types_screen.h"
#include "cards/level_edit.h"
#include "support/fixture.h"
#include "ui/data_grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Display text of one cell of the grid's model.
QString cell(DataGrid *grid, int row, int column) {
    return grid->view()->model()->index(row, column).data().toString();
}

// Every row of one column, in model order.
QStringList column(DataGrid *grid, int c) {
    QStringList out;
    for (int r = 0; r < grid->view()->model()->rowCount(); ++r)
        out << cell(grid, r, c);
    return out;
}

// Sets "Box=text" pairs on the dialog's line edits.
void fill(QWidget *dlg, const QStringList &pairs) {
    // The name is the text before the first '=' and the value everything after it; a box that does
    // not exist fails with its name.
    for (const QString &p : pairs) {
        const QString name = p.section(QLatin1Char('='), 0, 0);
        // Looked up by object name among the dialog's children.
        auto *box = dlg->findChild<QLineEdit *>(name);
        QVERIFY2(box, qPrintable(name));
        box->setText(p.section(QLatin1Char('='), 1));
    }
}

// The stored name, fee and value of one d_kplx row.
struct TypeRow {
    QString mc;
    double je;
    qint64 sz;
};

// Three scalar queries keyed by f_bh read the row from the table itself, not from the list, so a
// check sees what was written.
TypeRow typeRow(Fixture &fx, const QString &bh) {
    const QVariantMap b{{QStringLiteral("bh"), bh}};
    return {fx.scalar(QStringLiteral("select f_mc from d_kplx where f_bh=:bh"), b).toString(),
            fx.scalar(QStringLiteral("select f_je from d_kplx where f_bh=:bh"), b).toDouble(),
            fx.scalar(QStringLiteral("select f_sz from d_kplx where f_bh=:bh"), b).toLongLong()};
}

qint64 levelCount(Fixture &fx) {
    return fx.scalar(QStringLiteral("select count(*) from d_hyjb")).toLongLong();
}

} // namespace

// Each slot builds its own Fixture, whose seeded types and levels the expected lists rely on, and
// whose fake records messages and answers confirmations.
class TestCardTypes : public QObject {
    Q_OBJECT
  private slots:
    void screenShowsBothLists();
    void typeDialogShowsRow_data();
    void typeDialogShowsRow();
    void saveType_data();
    void saveType();
    void unknownCategorySavesNameOnly();
    void emptyListsDoNothing();
    void deleteType();
    void newLevelListedLast();
    void changeLevel();
    void refusedLevel_data();
    void refusedLevel();
    void deleteLevel();
    void editOfRowDeletedMeanwhile();
};

// XPButton1 starts disabled; the rule texts listed are built from each seeded type's category, fee
// and value.
void TestCardTypes::screenShowsBothLists() {
    Fixture fx;
    TFxtcs screen;
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral(" 会员卡类型"));
    QCOMPARE(screen.PageControl1->tabText(0), QStringLiteral(" 会员卡类型 "));
    QCOMPARE(screen.PageControl1->tabText(1), QStringLiteral(" 会员级别 "));
    QVERIFY(!screen.XPButton1->isEnabled());
    QCOMPARE(column(screen.DBGrid1, 0), (QStringList{"积分卡", "储值卡", "计次卡", "期限卡"}));
    QCOMPARE(column(screen.DBGrid1, 1),
             (QStringList{"每消费10元积1分", "每交费100元,卡内充值110元", "每交费100元,可消费10次",
                          "每交费100元,可消费1个月"}));
    QCOMPARE(column(screen.DBGrid2, 0), (QStringList{"普通会员", "银卡会员", "金卡会员"}));
    // Row 1, 银卡会员, shows discount 9.5 and lower bound 1000.
    QCOMPARE(cell(screen.DBGrid2, 1, 1), QStringLiteral("9.5"));
    QCOMPARE(cell(screen.DBGrid2, 1, 2), QStringLiteral("1000"));

    // A list already open keeps its current row when the screen shows again.
    DM()->Qlx->setCurrentRow(2);
    // Hiding and showing the screen does not rerun the open list, so row 2 stays current.
    screen.hide();
    screen.show();
    QCOMPARE(DM()->Qlx->currentRow(), 2);
}

// Row r holds type r+1, whose category is r+1, so the dialog shows page r+1; the points page has
// only a value box, the others a fee box and a value box numbered by category.
void TestCardTypes::typeDialogShowsRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("points") << 0 << 1 << QStringList{"Esz1=10"};
    QTest::newRow("stored value") << 1 << 2 << QStringList{"Eje2=100", "Esz2=110"};
    QTest::newRow("count") << 2 << 3 << QStringList{"Eje3=100", "Esz3=10"};
    QTest::newRow("period") << 3 << 4 << QStringList{"Eje4=100", "Esz4=1"};
}

void TestCardTypes::typeDialogShowsRow() {
    QFETCH(int, row);
    QFETCH(int, page);
    QFETCH(QStringList, boxes);
    Fixture fx;
    // Blanks around type 2's name must be trimmed when the dialog shows it.
    fx.exec(QStringLiteral("update d_kplx set f_mc=' 名 ' where f_bh='2'"));
    TFxtcs screen;
    screen.show();
    DM()->Qlx->setCurrentRow(row);
    whenModal([&](QWidget *dlg) {
        auto *edit = qobject_cast<TFlxbj *>(dlg);
        QVERIFY(edit);
        QCOMPARE(edit->mode(), QStringLiteral("mod"));
        // Ebh shows the type number and is read-only in "mod" mode.
        QCOMPARE(edit->Ebh->text(), QString::number(row + 1));
        QVERIFY(edit->Ebh->isReadOnly());
        if (row == 1)
            QCOMPARE(edit->Emc->text(), QStringLiteral("名"));
        QCOMPARE(edit->shownCategory(), page);
        for (const QString &p : boxes)
            QCOMPARE(edit->findChild<QLineEdit *>(p.section('=', 0, 0))->text(), p.section('=', 1));
        // The type's value is a whole number: its box takes digits only.
        QLineEdit *box = edit->findChild<QLineEdit *>(boxes.last().section('=', 0, 0));
        // The last box listed is the value box; its filter keeps only digits, so "a1-2.5x" becomes
        // "125".
        box->clear();
        QTest::keyClicks(box, "a1-2.5x");
        QCOMPARE(box->text(), QStringLiteral("125"));
        // XPButton2 cancels, and the stored value stays as seeded although the box was edited.
        edit->XPButton2->click();
    });
    screen.XPButton2->click();
    QVERIFY(fx.fake().messages.isEmpty());
    QCOMPARE(typeRow(fx, QString::number(row + 1)).sz, (QList<qint64>{10, 110, 10, 1}).at(row));
}

// Each row gives the boxes set, the one message expected, and the stored name, fee and value and
// the listed rule text afterwards; refused rows expect the seeded values.
void TestCardTypes::saveType_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("mc");
    QTest::addColumn<double>("je");
    QTest::addColumn<qint64>("sz");
    QTest::addColumn<QString>("ms");
    QTest::newRow("stored value 99.5")
        << 1 << QStringList{"Emc= 充值卡 ", "Eje2=99.5", "Esz2=110"} << "数据保存成功！"
        << "充值卡" << 99.5 << qint64(110) << "每交费99.5元,卡内充值110元";
    QTest::newRow("fee 100.00 written as 100")
        << 1 << QStringList{"Eje2=100.00", "Esz2=120"} << "数据保存成功！"
        << "储值卡" << 100.0 << qint64(120) << "每交费100元,卡内充值120元";
    // The points type stores fee 0, replacing the 5 the test writes before opening the screen.
    QTest::newRow("points type writes fee 0") << 0 << QStringList{"Esz1=20"} << "数据保存成功！"
                                              << "积分卡" << 0.0 << qint64(20) << "每消费20元积1分";
    QTest::newRow("period") << 3 << QStringList{"Eje4=300", "Esz4=12"} << "数据保存成功！"
                            << "期限卡" << 300.0 << qint64(12) << "每交费300元,可消费12个月";
    // fill uses setText, which the box's input filter does not check, so 1.5 reaches the save and
    // is refused there; the new name is not stored either.
    QTest::newRow("value 1.5 refused")
        << 1 << QStringList{"Emc=新名", "Eje2=50", "Esz2=1.5"} << "数据保存失败！"
        << "储值卡" << 100.0 << qint64(110) << "每交费100元,卡内充值110元";
    // A value too large is refused in the same way, with nothing of the row written.
    QTest::newRow("value 40000 refused")
        << 2 << QStringList{"Eje3=50", "Esz3=40000"} << "数据保存失败！"
        << "计次卡" << 100.0 << qint64(10) << "每交费100元,可消费10次";
    QTest::newRow("fee not a number")
        << 2 << QStringList{"Eje3=1.2.3", "Esz3=5"} << "数据保存失败！"
        << "计次卡" << 100.0 << qint64(10) << "每交费100元,可消费10次";
    QTest::newRow("negative fee") << 2 << QStringList{"Eje3=-50", "Esz3=5"} << "数据保存失败！"
                                  << "计次卡" << 100.0 << qint64(10) << "每交费100元,可消费10次";
    // A fee of blanks only counts as empty.
    QTest::newRow("empty fee") << 2 << QStringList{"Eje3= ", "Esz3=5"} << "数值不能为空！"
                               << "计次卡" << 100.0 << qint64(10) << "每交费100元,可消费10次";
    // The refused save leaves the fee of 5 set before the screen opened.
    QTest::newRow("empty value") << 0 << QStringList{"Esz1="} << "数值不能为空！"
                                 << "积分卡" << 5.0 << qint64(10) << "每消费10元积1分";
    QTest::newRow("dash in name") << 1 << QStringList{"Emc=储值-卡", "Eje2=5"}
                                  << "名称不能包含“-”！"
                                  << "储值卡" << 100.0 << qint64(110)
                                  << "每交费100元,卡内充值110元";
    // An empty name is reported before the empty fee.
    QTest::newRow("empty name") << 3 << QStringList{"Emc=  ", "Eje4="} << "编号或名称不能为空！"
                                << "期限卡" << 100.0 << qint64(1) << "每交费100元,可消费1个月";
}

void TestCardTypes::saveType() {
    QFETCH(int, row);
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(QString, mc);
    QFETCH(double, je);
    QFETCH(qint64, sz);
    QFETCH(QString, ms);
    Fixture fx;
    // A nonzero fee on the points type, so a save that writes 0 can be told apart from no save.
    fx.exec(QStringLiteral("update d_kplx set f_je=5 where f_bh='1'"));
    TFxtcs screen;
    screen.show();
    DM()->Qlx->setCurrentRow(row);
    bool stayedOpen = false;
    whenModal([&](QWidget *dlg) {
        fill(dlg, boxes);
        static_cast<TFlxbj *>(dlg)->XPButton1->click();
        // The dialog closes only on a successful save; otherwise it is cancelled here so exec
        // returns.
        stayedOpen = dlg->isVisible();
        if (stayedOpen)
            static_cast<TFlxbj *>(dlg)->XPButton2->click();
    });
    screen.XPButton2->click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(stayedOpen, message != QStringLiteral("数据保存成功！"));
    const TypeRow saved = typeRow(fx, QString::number(row + 1));
    QCOMPARE(saved.mc, mc);
    QCOMPARE(saved.je, je);
    QCOMPARE(saved.sz, sz);
    // The list shows the row as stored, at once, on the same row.
    QCOMPARE(DM()->Qlx->currentRow(), row);
    QCOMPARE(cell(screen.DBGrid1, row, 0), mc);
    QCOMPARE(cell(screen.DBGrid1, row, 1), ms);
}

void TestCardTypes::unknownCategorySavesNameOnly() {
    Fixture fx;
    // Category 7 has no rule text and no page of its own.
    fx.exec(QStringLiteral("update d_kplx set f_lb='7' where f_bh='3'"));
    TFxtcs screen;
    screen.show();
    QCOMPARE(cell(screen.DBGrid1, 2, 1), QString());
    // A dialog that showed a stored-value type before holds its values.
    DM()->Qlx->setCurrentRow(1);
    // Opening and cancelling the dialog on the stored-value type leaves its boxes holding 100 and
    // 110; the later save of type 3 must still keep fee 100 and value 10.
    whenModal([](QWidget *dlg) { static_cast<TFlxbj *>(dlg)->XPButton2->click(); });
    screen.XPButton2->click();
    DM()->Qlx->setCurrentRow(2);
    int page = -1;
    whenModal([&](QWidget *dlg) {
        auto *edit = static_cast<TFlxbj *>(dlg);
        // For an unknown category the dialog shows page 0, and saving writes the name alone.
        page = edit->shownCategory();
        edit->Emc->setText(QStringLiteral("次卡"));
        edit->XPButton1->click();
    });
    screen.XPButton2->click();
    QCOMPARE(page, 0);
    QCOMPARE(fx.fake().texts(), QStringList{"数据保存成功！"});
    const TypeRow saved = typeRow(fx, QStringLiteral("3"));
    QCOMPARE(saved.mc, QStringLiteral("次卡"));
    QCOMPARE(saved.je, 100.0);
    QCOMPARE(saved.sz, qint64(10));
}

void TestCardTypes::emptyListsDoNothing() {
    Fixture fx;
    // Both lists are empty, so edit and delete have no current row on either tab.
    fx.exec(QStringLiteral("delete from d_kplx"));
    fx.exec(QStringLiteral("delete from d_hyjb"));
    TFxtcs screen;
    screen.show();
    bool opened = false;
    whenModal([&](QWidget *dlg) {
        opened = true;
        static_cast<QDialog *>(dlg)->reject();
    });
    // Edit and delete for types and for levels must open no dialog and ask nothing; the modal
    // callback records a dialog if one opens.
    for (QPushButton *b : {screen.XPButton2, screen.XPButton3, screen.XPButton5, screen.XPButton6})
        b->click();
    QTest::qWait(50);
    QVERIFY(!opened);
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestCardTypes::deleteType() {
    Fixture fx;
    // A voided card still counts as using type 2.
    fx.addCard(QStringLiteral("80001"), QStringLiteral("2"),
               {{QStringLiteral("f_flag"), QStringLiteral("作废")}});
    TFxtcs screen;
    screen.show();

    // A type that cards use is kept; nothing is asked.
    DM()->Qlx->setCurrentRow(1);
    // Refused with an error at once, without the delete confirmation.
    screen.XPButton3->click();
    QCOMPARE(fx.fake().messages,
             (QList<Message>{{"error", QStringLiteral("该卡类型已有会员卡使用，不能删除！")}}));
    QCOMPARE(DM()->Qlx->recordCount(), 4);

    // Cancel keeps it, OK deletes it.
    fx.fake().clear();
    DM()->Qlx->setCurrentRow(2);
    // The fake answers the two confirmations in turn: no, then yes.
    fx.fake().answers = {false, true};
    screen.XPButton3->click();
    QCOMPARE(DM()->Qlx->recordCount(), 4);
    screen.XPButton3->click();
    QCOMPARE(fx.fake().texts(), (QStringList{"您确实要删除该记录吗？", "您确实要删除该记录吗？"}));
    // Type 3 is gone from the table and from the list.
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from d_kplx where f_bh='3'")).toInt(), 0);
    QCOMPARE(column(screen.DBGrid1, 0), (QStringList{"积分卡", "储值卡", "期限卡"}));
}

void TestCardTypes::newLevelListedLast() {
    Fixture fx;
    // Removing the level with lower bound 0 frees the band the new level takes.
    fx.exec(QStringLiteral("delete from d_hyjb where f_xx=0"));
    TFxtcs screen;
    screen.show();
    QString shownName = QStringLiteral("unset");
    whenModal([&](QWidget *dlg) {
        auto *edit = qobject_cast<TFjbbj *>(dlg);
        QVERIFY(edit);
        QCOMPARE(edit->mode(), QStringLiteral("add"));
        shownName = edit->Emc->text();
        // fill sets the band 0 to 999, with blanks around the name that must be trimmed.
        fill(dlg, {"Emc= 新会员 ", "Ezk=9.5", "Exx=0", "Esx=999"});
        edit->XPButton1->click();
    });
    screen.XPButton4->click();
    QVERIFY(shownName.isEmpty());
    QCOMPARE(fx.fake().messages,
             (QList<Message>{{"information", QStringLiteral("数据保存成功！")}}));
    // The new level is listed after the others although its band is the lowest, and it becomes the
    // current row.
    QCOMPARE(column(screen.DBGrid2, 0), (QStringList{"银卡会员", "金卡会员", "新会员"}));
    QCOMPARE(column(screen.DBGrid2, 1).last(), QStringLiteral("9.5"));
    QCOMPARE(column(screen.DBGrid2, 3).last(), QStringLiteral("999"));
    QCOMPARE(DM()->Qjb->currentRow(), 2);

    // The next "新增" starts with empty boxes again.
    whenModal([&](QWidget *dlg) {
        shownName = static_cast<TFjbbj *>(dlg)->Emc->text();
        static_cast<TFjbbj *>(dlg)->XPButton2->click();
    });
    // The second add is cancelled, so no level is added.
    screen.XPButton4->click();
    QVERIFY(shownName.isEmpty());
    QCOMPARE(levelCount(fx), 3);
}

void TestCardTypes::changeLevel() {
    Fixture fx;
    TFxtcs screen;
    screen.show();
    DM()->Qjb->setCurrentRow(1);
    QStringList shown;
    whenModal([&](QWidget *dlg) {
        auto *edit = static_cast<TFjbbj *>(dlg);
        QCOMPARE(edit->mode(), QStringLiteral("mod"));
        // The dialog opens with row 1's name, discount and band 1000 to 4999.
        shown = {edit->Emc->text(), edit->Ezk->text(), edit->Exx->text(), edit->Esx->text()};
        // Its own band does not count as an overlap.
        fill(dlg, {"Emc=银卡", "Ezk=8.8", "Exx=1000", "Esx=2999"});
        edit->XPButton1->click();
    });
    screen.XPButton5->click();
    QCOMPARE(shown, (QStringList{"银卡会员", "9.5", "1000", "4999"}));
    QCOMPARE(fx.fake().texts(), QStringList{"数据保存成功！"});
    // After saving, the list keeps row 1 current and shows the new values; no row is added.
    QCOMPARE(DM()->Qjb->currentRow(), 1);
    QCOMPARE(cell(screen.DBGrid2, 1, 0), QStringLiteral("银卡"));
    QCOMPARE(cell(screen.DBGrid2, 1, 1), QStringLiteral("8.8"));
    QCOMPARE(cell(screen.DBGrid2, 1, 3), QStringLiteral("2999"));
    QCOMPARE(levelCount(fx), 3);
}

// The seeded bands are 0 to 999 for 普通会员, 1000 to 4999 for 银卡会员 and up to 99999999 for 金卡会员.
void TestCardTypes::refusedLevel_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "add" << QStringList{"Emc= ", "Ezk=9", "Exx=1", "Esx=2"}
                                << "级别名称不能为空！";
    QTest::newRow("empty discount")
        << "add" << QStringList{"Emc=a", "Ezk=", "Exx=1", "Esx=2"} << "优惠折扣不能为空！";
    QTest::newRow("empty upper bound")
        << "add" << QStringList{"Emc=a", "Ezk=9", "Exx=1", "Esx= "} << "积分上下限不能为空！";
    // Bands above every seeded one leave only the discount to refuse the save.
    QTest::newRow("discount not a number")
        << "add" << QStringList{"Emc=a", "Ezk=9..5", "Exx=100000000", "Esx=100000001"}
        << "数据保存失败！";
    QTest::newRow("negative discount")
        << "add" << QStringList{"Emc=a", "Ezk=-9", "Exx=100000000", "Esx=100000001"}
        << "数据保存失败！";
    QTest::newRow("discount above full price")
        << "add" << QStringList{"Emc=a", "Ezk=12", "Exx=100000000", "Esx=100000001"}
        << "数据保存失败！";
    // Bounds -5 to -1 overlap no band, so only the negative lower bound is refused.
    QTest::newRow("negative lower bound")
        << "add" << QStringList{"Emc=a", "Ezk=9", "Exx=-5", "Esx=-1"} << "数据保存失败！";
    QTest::newRow("reversed band")
        << "add" << QStringList{"Emc=a", "Ezk=9", "Exx=200000000", "Esx=100000000"}
        << "积分下限不能大于积分上限！";
    // 900 to 1200 overlaps two levels; the message names 普通会员.
    QTest::newRow("overlapping band")
        << "add" << QStringList{"Emc=a", "Ezk=9", "Exx=900", "Esx=1200"}
        << "积分上下限与会员级别“普通会员”重叠！";
    // A one-point band inside another is an overlap.
    QTest::newRow("band inside another")
        << "add" << QStringList{"Emc=a", "Ezk=9", "Exx=2000", "Esx=2000"}
        << "积分上下限与会员级别“银卡会员”重叠！";
    // In "mod" mode on row 1 the level's own band is left out, but reaching 5000 overlaps 金卡会员.
    QTest::newRow("changed into another band")
        << "mod" << QStringList{"Emc=a", "Ezk=9", "Exx=1000", "Esx=5000"}
        << "积分上下限与会员级别“金卡会员”重叠！";
}

void TestCardTypes::refusedLevel() {
    QFETCH(QString, mode);
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    Fixture fx;
    TFxtcs screen;
    screen.show();
    DM()->Qjb->setCurrentRow(1);
    bool stayedOpen = false;
    whenModal([&](QWidget *dlg) {
        fill(dlg, boxes);
        static_cast<TFjbbj *>(dlg)->XPButton1->click();
        stayedOpen = dlg->isVisible();
        static_cast<TFjbbj *>(dlg)->XPButton2->click();
    });
    (mode == QLatin1String("add") ? screen.XPButton4 : screen.XPButton5)->click();
    // The dialog, opened by XPButton4 for "add" or XPButton5 for "mod", must stay open after a
    // refused save.
    QVERIFY(stayedOpen);
    // Exactly one error is shown, and both the stored levels and the listed bounds stay unchanged.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"error", message}}));
    QCOMPARE(levelCount(fx), 3);
    QCOMPARE(column(screen.DBGrid2, 0), (QStringList{"普通会员", "银卡会员", "金卡会员"}));
    QCOMPARE(column(screen.DBGrid2, 3), (QStringList{"999", "4999", "99999999"}));
}

void TestCardTypes::deleteLevel() {
    Fixture fx;
    TFxtcs screen;
    screen.show();
    DM()->Qjb->setCurrentRow(1);
    // One queued answer, no, for the first confirmation; the test expects the second confirmation
    // to go ahead and delete.
    fx.fake().answers = {false};
    screen.XPButton6->click();
    QCOMPARE(levelCount(fx), 3);
    screen.XPButton6->click();
    QCOMPARE(fx.fake().texts(), (QStringList{"您确实要删除该记录吗？", "您确实要删除该记录吗？"}));
    QCOMPARE(column(screen.DBGrid2, 0), (QStringList{"普通会员", "金卡会员"}));
    // Row 1 stays current, now on 金卡会员.
    QCOMPARE(DM()->Qjb->currentRow(), 1);
}

// Another till deletes the row while its edit dialog is open: the save
// writes nothing and says so, instead of reporting success.
void TestCardTypes::editOfRowDeletedMeanwhile() {
    Fixture fx;
    TFxtcs screen;
    screen.show();
    DM()->Qjb->setCurrentRow(1);
    DM()->Qlx->setCurrentRow(1);
    QStringList stayedOpen;
    whenModal([&](QWidget *dlg) {
        // The level is deleted after its dialog has read it, so the save's write finds no row.
        fx.exec("delete from d_hyjb where f_mc='银卡会员'");
        fill(dlg, {"Emc=改名", "Ezk=9", "Exx=1000", "Esx=4999"});
        static_cast<TFjbbj *>(dlg)->XPButton1->click();
        if (dlg->isVisible())
            stayedOpen << "level";
        static_cast<TFjbbj *>(dlg)->XPButton2->click();
    });
    screen.XPButton5->click();
    whenModal([&](QWidget *dlg) {
        // Qlx's row 1 is type 2, deleted the same way while its dialog is open.
        fx.exec("delete from d_kplx where f_bh='2'");
        fill(dlg, {"Emc=改名", "Eje2=50", "Esz2=60"});
        static_cast<TFlxbj *>(dlg)->XPButton1->click();
        if (dlg->isVisible())
            stayedOpen << "type";
        static_cast<TFlxbj *>(dlg)->XPButton2->click();
    });
    screen.XPButton2->click();
    QCOMPARE(fx.fake().texts(), (QStringList{"数据保存失败！", "数据保存失败！"}));
    QCOMPARE(stayedOpen, (QStringList{"level", "type"}));
    // Two levels remain and no type is named 改名, so neither save inserted a new row in place of
    // the deleted one.
    QCOMPARE(levelCount(fx), 2);
    QCOMPARE(fx.scalar("select count(*) from d_kplx where f_mc='改名'").toInt(), 0);
}

QTEST_MAIN(TestCardTypes)
#include "test_card_types.moc"
