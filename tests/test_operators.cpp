// Operators and permissions: adding, changing and deleting operators through
// the edit dialog, and the permission check list with its saving.

#include "admin/operator_edit.h"
#include "admin/operators_screen.h"
#include "app/main_window.h"
#include "db/passwords.h"
#include "support/fixture.h"
#include "ui/data_grid.h"
#include "ui/form_parts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

QStringList ticked(const TFczyxx &screen) {
    QStringList out;
    for (int i = 0; i < screen.CheckListBox1->count(); ++i)
        if (screen.CheckListBox1->item(i)->checkState() == Qt::Checked)
            out << screen.CheckListBox1->item(i)->text();
    return out;
}

void tick(TFczyxx &screen, const QStringList &names) {
    for (int i = 0; i < screen.CheckListBox1->count(); ++i) {
        QListWidgetItem *item = screen.CheckListBox1->item(i);
        item->setCheckState(names.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// The permissions stored for an operator, in the order they were written.
QStringList stored(Fixture &fx, const QString &bh) {
    QSqlQuery q(fx.dm().Conn());
    q.prepare(QStringLiteral("select f_czqx from d_czyqx where f_czybh=? order by rowid"));
    q.addBindValue(bh);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Each operator as "number|name|password", a stored hash shown as "#".
QStringList operators(Fixture &fx) {
    QSqlQuery q(fx.dm().Conn());
    q.exec(QStringLiteral("select f_bh||'|'||f_mc||'|',f_mm from d_czy order by f_bh"));
    QStringList out;
    while (q.next()) {
        const QString stored = q.value(1).toString();
        out << q.value(0).toString() + (db::isPasswordHash(stored) ? QStringLiteral("#") : stored);
    }
    return out;
}

QString password(Fixture &fx, const QString &bh) {
    return fx.scalar("select f_mm from d_czy where f_bh=:bh", {{"bh", bh}}).toString();
}

void addOperator(Fixture &fx, const QString &bh, const QString &mc, const QStringList &perms) {
    fx.exec(QStringLiteral("insert into d_czy(f_bh,f_mc,f_mm) values(:bh,:mc,'pw')"),
            {{QStringLiteral("bh"), bh}, {QStringLiteral("mc"), mc}});
    for (const QString &p : perms)
        fx.exec(QStringLiteral("insert into d_czyqx(f_czybh,f_czqx) values(:bh,:qx)"),
                {{QStringLiteral("bh"), bh}, {QStringLiteral("qx"), p}});
}

// Opens the edit dialog with `button`, fills the three boxes (a null text
// leaves a box as the screen set it) and presses "保存". Returns whether
// the dialog stayed open; it is closed either way.
bool editOperator(QPushButton *button, const QString &bh, const QString &mc, const QString &mm) {
    bool stayed = false;
    bool reached = false;
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TFczybj *>(w);
        QVERIFY(dlg);
        reached = true;
        if (!bh.isNull())
            dlg->Edit1->setText(bh);
        if (!mc.isNull())
            dlg->Edit2->setText(mc);
        if (!mm.isNull())
            dlg->Edit3->setText(mm);
        dlg->XPButton1->click();
        stayed = dlg->isVisible();
        if (stayed)
            dlg->XPButton2->click();
    });
    button->click();
    if (!reached)
        QTest::qFail("the edit dialog was not shown", __FILE__, __LINE__);
    return stayed;
}

const QStringList kAll = {"刷卡记录",   "会员卡办理", "会员卡续费", "会员卡查账",
                          "会员卡挂失", "统计查询",   "数据维护"};

} // namespace

class TestOperators : public QObject {
    Q_OBJECT
  private slots:
    void screenShowsOperatorsAndTicks();
    void addOperator();
    void changeOperator();
    void refusedInDialog_data();
    void refusedInDialog();
    void deleteTakesPermissionsAlong();
    void deleteFailureKeepsOperatorAndPermissions();
    void ticksFollowSelection();
    void saveTicks_data();
    void saveTicks();
    void selectAllShowsTheTicksShown();
    void saveFailureKeepsStoredPermissions();
    void saveWithNothingSelectedWritesNothing();
    void mainWindowEntries();
};

void TestOperators::screenShowsOperatorsAndTicks() {
    Fixture fx;
    ::addOperator(fx, "0002", "李四", {"统计查询"});
    TFczyxx screen;
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral(" 操作员信息"));
    QCOMPARE(screen.XPButton4->text(), QStringLiteral("保存权限设置"));
    QCOMPARE(screen.CheckBox1->text(), QStringLiteral(" 全选"));
    const auto cols = screen.RzDBGrid1->visibleColumns();
    QCOMPARE(cols.size(), 2);
    QCOMPARE(cols.at(0).caption, QStringLiteral("操作员编号"));
    QCOMPARE(cols.at(1).caption, QStringLiteral("操作员名称"));
    QStringList items;
    for (int i = 0; i < screen.CheckListBox1->count(); ++i)
        items << screen.CheckListBox1->item(i)->text();
    QCOMPARE(items, kAll);
    QCOMPARE(screen.RzDBGrid1->view()->model()->rowCount(), 2);
    // The first operator is selected and its permissions are ticked.
    QCOMPARE(ticked(screen), kAll);

    // Shown again, the list keeps its row and the check list its ticks.
    DM()->Qczy->setCurrentRow(1);
    tick(screen, {"会员卡查账"});
    screen.hide();
    screen.show();
    QCOMPARE(DM()->Qczy->currentRow(), 1);
    QCOMPARE(ticked(screen), QStringList{"会员卡查账"});
}

void TestOperators::addOperator() {
    Fixture fx;
    ::addOperator(fx, "0005", "王五", {});
    TFczyxx screen;
    screen.show();
    QVERIFY(!editOperator(screen.XPButton1, " 0003 ", " 张三 ", " "));
    QVERIFY(fx.fake().messages.isEmpty());
    QCOMPARE(operators(fx), (QStringList{"0000|管理员|#", "0003|张三|#", "0005|王五|pw"}));
    QVERIFY(db::passwordMatches("", password(fx, "0003")));
    // The new operator is selected, holding nothing.
    QCOMPARE(DM()->Qczy->current("f_bh").toString(), QStringLiteral("0003"));
    QVERIFY(ticked(screen).isEmpty());
}

void TestOperators::changeOperator() {
    Fixture fx;
    ::addOperator(fx, "0001", "甲", {"刷卡记录"});
    ::addOperator(fx, "0002", "乙", {});
    ::addOperator(fx, "0003", "丙", {});
    TFczyxx screen;
    screen.show();
    DM()->Qczy->setCurrentRow(2);
    bool filled = false;
    whenModal([&](QWidget *w) {
        auto *dlg = static_cast<TFczybj *>(w);
        QCOMPARE(dlg->mode(), QStringLiteral("mod"));
        QCOMPARE(dlg->Edit1->text(), QStringLiteral("0002"));
        QCOMPARE(dlg->Edit2->text(), QStringLiteral("乙"));
        // The stored password is not shown: the placeholder keeps it.
        QCOMPARE(dlg->Edit3->text(), kPasswordPlaceholder);
        QCOMPARE(dlg->Edit3->echoMode(), QLineEdit::Normal);
        QVERIFY(dlg->Edit1->isReadOnly());
        filled = true;
        // Its own name is no duplicate.
        dlg->Edit3->setText(" new ");
        dlg->XPButton1->click();
    });
    screen.XPButton2->click();
    QVERIFY(filled);
    QVERIFY(fx.fake().messages.isEmpty());
    QVERIFY(operators(fx).contains("0002|乙|#"));
    QVERIFY(db::passwordMatches("new", password(fx, "0002")));

    // A new name; the grid stays on the changed operator.
    tick(screen, {"数据维护"});
    QVERIFY(!editOperator(screen.XPButton2, {}, " 乙二 ", {}));
    QVERIFY(operators(fx).contains("0002|乙二|#"));
    QVERIFY(db::passwordMatches("new", password(fx, "0002")));
    QCOMPARE(DM()->Qczy->currentRow(), 2);
    QCOMPARE(screen.RzDBGrid1->view()->currentIndex().row(), 2);
    // Ticks not yet saved stay while the same operator is shown.
    QCOMPARE(ticked(screen), QStringList{"数据维护"});

    // Adding reopens the dialog with empty, editable boxes.
    whenModal([&](QWidget *w) {
        auto *dlg = static_cast<TFczybj *>(w);
        QCOMPARE(dlg->mode(), QStringLiteral("add"));
        QVERIFY(!dlg->Edit1->isReadOnly());
        QVERIFY(dlg->Edit1->text().isEmpty() && dlg->Edit2->text().isEmpty() &&
                dlg->Edit3->text().isEmpty());
        dlg->XPButton2->click();
    });
    screen.XPButton1->click();
    QCOMPARE(operators(fx).size(), 4);
}

void TestOperators::refusedInDialog_data() {
    QTest::addColumn<QString>("button"); // XPButton1 add, XPButton2 change
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("bh");
    QTest::addColumn<QString>("mc");
    QTest::addColumn<QString>("message");
    QTest::newRow("add 0000") << "XPButton1" << 0 << "0000"
                              << "新人"
                              << "不能使用编号0000！";
    QTest::newRow("add with blanks around 0000") << "XPButton1" << 0 << " 0000 "
                                                 << "新人"
                                                 << "不能使用编号0000！";
    QTest::newRow("add number in use") << "XPButton1" << 0 << "0001"
                                       << "新人"
                                       << "操作员重复！";
    QTest::newRow("add name in use") << "XPButton1" << 0 << "0009"
                                     << " 甲 "
                                     << "操作员重复！";
    QTest::newRow("add without number") << "XPButton1" << 0 << "  "
                                        << "新人" << QString();
    QTest::newRow("add without name") << "XPButton1" << 0 << "0009"
                                      << " " << QString();
    QTest::newRow("change the administrator") << "XPButton2" << 0 << QString() << "老板"
                                              << "不能使用编号0000！";
    QTest::newRow("change to a name in use") << "XPButton2" << 2 << QString() << "甲"
                                             << "操作员重复！";
    QTest::newRow("change to the administrator's name") << "XPButton2" << 2 << QString() << "管理员"
                                                        << "操作员重复！";
}

void TestOperators::refusedInDialog() {
    QFETCH(QString, button);
    QFETCH(int, row);
    QFETCH(QString, bh);
    QFETCH(QString, mc);
    QFETCH(QString, message);
    Fixture fx;
    ::addOperator(fx, "0001", "甲", {});
    ::addOperator(fx, "0002", "乙", {});
    const QStringList before = operators(fx);
    TFczyxx screen;
    screen.show();
    DM()->Qczy->setCurrentRow(row);
    QVERIFY(editOperator(screen.findChild<QPushButton *>(button), bh, mc, "x"));
    QCOMPARE(fx.fake().texts(), message.isNull() ? QStringList() : QStringList{message});
    QCOMPARE(operators(fx), before);
}

void TestOperators::deleteTakesPermissionsAlong() {
    Fixture fx;
    ::addOperator(fx, "0001", "甲", {"刷卡记录", "数据维护"});
    ::addOperator(fx, "0002", "乙", {"统计查询"});
    TFczyxx screen;
    screen.show();

    // The administrator stays.
    screen.XPButton3->click();
    QCOMPARE(fx.fake().texts(), QStringList{"不能删除管理员！"});
    QCOMPARE(operators(fx).size(), 3);
    fx.fake().clear();

    DM()->Qczy->setCurrentRow(1);
    screen.XPButton3->click();
    QVERIFY(fx.fake().messages.isEmpty());
    QCOMPARE(operators(fx), (QStringList{"0000|管理员|#", "0002|乙|pw"}));
    QVERIFY(stored(fx, "0001").isEmpty());
    QCOMPARE(stored(fx, "0002"), QStringList{"统计查询"});
    // The selection moved on to the next operator, and so did the ticks.
    QCOMPARE(DM()->Qczy->current("f_bh").toString(), QStringLiteral("0002"));
    QCOMPARE(ticked(screen), QStringList{"统计查询"});

    // An operator added again with the same number holds nothing.
    QVERIFY(!editOperator(screen.XPButton1, "0001", "新甲", ""));
    QVERIFY(stored(fx, "0001").isEmpty());
    QVERIFY(!fx.dm().hasPermission("0001", "数据维护"));
    QVERIFY(ticked(screen).isEmpty());

    // Rows left behind by an earlier operator of that number are not inherited either.
    fx.exec("insert into d_czyqx(f_czybh,f_czqx) values('0007','数据维护')");
    QVERIFY(!editOperator(screen.XPButton1, "0007", "丁", ""));
    QVERIFY(stored(fx, "0007").isEmpty());
}

void TestOperators::deleteFailureKeepsOperatorAndPermissions() {
    Fixture fx;
    ::addOperator(fx, "0001", "甲", {"刷卡记录"});
    fx.exec("create trigger keep before delete on d_czyqx begin select raise(abort,'kept'); end");
    TFczyxx screen;
    screen.show();
    DM()->Qczy->setCurrentRow(1);
    screen.XPButton3->click();
    QCOMPARE(fx.fake().texts(), QStringList{"数据删除失败！"});
    QVERIFY(operators(fx).contains("0001|甲|pw"));
    QCOMPARE(stored(fx, "0001"), QStringList{"刷卡记录"});
}

void TestOperators::ticksFollowSelection() {
    Fixture fx;
    ::addOperator(fx, "0001", "甲", {"会员卡办理"});
    ::addOperator(fx, "0002", "乙", {"会员卡续费", "统计查询"});
    TFczyxx screen;
    screen.show();
    QTableView *view = screen.RzDBGrid1->view();

    // Keyboard: down to 甲, down to 乙; the ticks go along.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(DM()->Qczy->currentRow(), 1);
    QCOMPARE(ticked(screen), QStringList{"会员卡办理"});
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(ticked(screen), (QStringList{"会员卡续费", "统计查询"}));

    // A click on 甲 shows 甲's only.
    const QRect cell = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(DM()->Qczy->currentRow(), 1);
    QCOMPARE(ticked(screen), QStringList{"会员卡办理"});

    // A click on the operator shown reads its permissions again.
    tick(screen, {});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(ticked(screen), QStringList{"会员卡办理"});

    // Ticks changed and the keyboard moved away: saving writes the ticks
    // shown for the operator shown, and the one left is unchanged.
    tick(screen, {"数据维护"});
    QTest::keyClick(view, Qt::Key_Down);
    tick(screen, {"刷卡记录"});
    screen.XPButton4->click();
    QCOMPARE(fx.fake().texts(), QStringList{"权限信息保存成功！"});
    QCOMPARE(stored(fx, "0002"), QStringList{"刷卡记录"});
    QCOMPARE(stored(fx, "0001"), QStringList{"会员卡办理"});
}

void TestOperators::saveTicks_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("全选 grants all seven") << QStringList{"统计查询"} << true << kAll;
    QTest::newRow("全选 off removes all") << kAll << false << QStringList();
}

void TestOperators::saveTicks() {
    QFETCH(QStringList, before);
    QFETCH(bool, all);
    QFETCH(QStringList, after);
    Fixture fx;
    ::addOperator(fx, "0001", "甲", before);
    TFczyxx screen;
    screen.show();
    DM()->Qczy->setCurrentRow(1);
    // A click on the box sets every item to its new state.
    screen.CheckBox1->setChecked(!all);
    QTest::mouseClick(screen.CheckBox1, Qt::LeftButton, {},
                      screen.CheckBox1->rect().bottomLeft() + QPoint(4, -4));
    QCOMPARE(screen.CheckBox1->isChecked(), all);
    QCOMPARE(ticked(screen), after);
    screen.XPButton4->click();
    QCOMPARE(fx.fake().texts(), QStringList{"权限信息保存成功！"});
    QCOMPARE(stored(fx, "0001"), after);
    QCOMPARE(stored(fx, "0000"), kAll);
}

void TestOperators::selectAllShowsTheTicksShown() {
    Fixture fx;
    ::addOperator(fx, "0001", "甲", {"统计查询"});
    ::addOperator(fx, "0002", "乙", {});
    TFczyxx screen;
    screen.show();
    QTableView *view = screen.RzDBGrid1->view();
    const auto clickSelectAll = [&] {
        QTest::mouseClick(screen.CheckBox1, Qt::LeftButton, {},
                          screen.CheckBox1->rect().bottomLeft() + QPoint(4, -4));
    };

    // The administrator holds all seven: the box is ticked.
    QVERIFY(screen.CheckBox1->isChecked());
    // 甲 holds one: the box is not, and a click ticks all.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QVERIFY(!screen.CheckBox1->isChecked());
    clickSelectAll();
    QCOMPARE(ticked(screen), kAll);
    // Unticking one item unticks the box.
    screen.CheckListBox1->item(2)->setCheckState(Qt::Unchecked);
    QVERIFY(!screen.CheckBox1->isChecked());

    // Moving on to 乙, who holds nothing, the box does not keep the state
    // it had for 甲: a click grants all seven rather than removing them.
    QTest::keyClick(view, Qt::Key_Down);
    QVERIFY(ticked(screen).isEmpty());
    QVERIFY(!screen.CheckBox1->isChecked());
    clickSelectAll();
    screen.XPButton4->click();
    QCOMPARE(stored(fx, "0002"), kAll);
}

void TestOperators::saveFailureKeepsStoredPermissions() {
    Fixture fx;
    ::addOperator(fx, "0001", "甲", {"会员卡挂失"});
    fx.exec("create trigger refuse before insert on d_czyqx when new.f_czqx='数据维护' "
            "begin select raise(abort,'refused'); end");
    TFczyxx screen;
    screen.show();
    DM()->Qczy->setCurrentRow(1);
    tick(screen, {"刷卡记录", "数据维护"});
    screen.XPButton4->click();
    QCOMPARE(fx.fake().texts(), QStringList{"权限信息保存失败！"});
    QCOMPARE(stored(fx, "0001"), QStringList{"会员卡挂失"});
}

void TestOperators::saveWithNothingSelectedWritesNothing() {
    Fixture fx;
    fx.exec("delete from d_czy");
    TFczyxx screen;
    screen.show();
    QCOMPARE(DM()->Qczy->currentRow(), -1);
    QVERIFY(ticked(screen).isEmpty());
    tick(screen, {"数据维护"});
    screen.XPButton4->click();
    QVERIFY(fx.fake().messages.isEmpty());
    QCOMPARE(fx.scalar("select count(*) from d_czyqx where f_czybh<>'0000'").toInt(), 0);
    QCOMPARE(stored(fx, "0000"), kAll);
    // Change and delete need a selected operator.
    screen.XPButton2->click();
    screen.XPButton3->click();
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestOperators::mainWindowEntries() {
    Fixture fx;
    TFmain w;
    w.show();
    QStringList opened;
    auto closeNext = [&] {
        whenModal([&](QWidget *m) {
            opened << m->objectName();
            static_cast<QDialog *>(m)->reject();
        });
    };
    closeNext();
    w.SpeedButton17->click();
    closeNext();
    w.SpeedButton18->click();
    // Both are kept for the run: the second use shows the same screen.
    closeNext();
    w.SpeedButton17->click();
    QCOMPARE(opened, (QStringList{"Fczyxx", "Fxgmm", "Fczyxx"}));
    QCOMPARE(Fczyxx(), Fczyxx());
}

QTEST_MAIN(TestOperators)
#include "test_operators.moc"
