/*
 * Shows the operators of the data module's Qczy list in a grid, edits them through the shared
 * TFczybj dialog, and shows and saves the permission ticks of the selected operator in d_czyqx.
 * Adding, changing and deleting write the database, then call refreshList, which reads Qczy again,
 * reselects an operator and shows its permissions. m_shown names the operator whose ticks are on
 * screen, and it is the number XPButton4Click saves against. m_refreshing keeps the row-change
 * hook from reading permissions while the list is read again.
 */
#include "admin/operators_screen.h"

#include "admin/operator_edit.h"
#include "core/data_module.h"
#include "db/passwords.h"
#include "ui/data_grid.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TFczyxx *Fczyxx() {
    static QPointer<TFczyxx> screen;
    return screenOfRun(screen);
}

TFczyxx::TFczyxx(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fczyxx"));
    setWindowTitle(QStringLiteral(" 操作员信息"));
    setFixedSize(620, 400);

    RzDBGrid1 = new DataGrid(this);
    RzDBGrid1->setObjectName(QStringLiteral("RzDBGrid1"));
    RzDBGrid1->addColumn(QStringLiteral("操作员编号"), QStringLiteral("f_bh"), {}, 110);
    RzDBGrid1->addColumn(QStringLiteral("操作员名称"), QStringLiteral("f_mc"), {}, 150);
    RzDBGrid1->addColumn(QStringLiteral("操作员密码"), QStringLiteral("f_mm"));
    // The password column stays in the grid but hidden, so the stored hash is never displayed.
    RzDBGrid1->view()->setColumnHidden(2, true);
    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("新增"));
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("修改"));
    XPButton3 = namedButton(this, "XPButton3", QStringLiteral("删除"));

    CheckListBox1 = named(new QListWidget(this), "CheckListBox1");
    // Each permission name becomes one unticked, checkable item. showPermissions ticks items whose
    // text equals a stored name, and XPButton4Click stores the item text, so these texts are the
    // values kept in d_czyqx.
    for (const QString &name : kPermissionNames) {
        auto *item = new QListWidgetItem(name, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    CheckBox1 = named(new QCheckBox(QStringLiteral(" 全选"), this), "CheckBox1");
    XPButton4 = namedButton(this, "XPButton4", QStringLiteral("保存权限设置"));

    auto *operators = new QGroupBox(QStringLiteral(" 操作员信息 "), this);
    auto *left = new QVBoxLayout(operators);
    left->addWidget(RzDBGrid1, 1);
    left->addLayout(buttonRow({XPButton1, XPButton2, XPButton3}));
    auto *permissions = new QGroupBox(QStringLiteral(" 权限分配 "), this);
    auto *right = new QVBoxLayout(permissions);
    right->addWidget(CheckListBox1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(XPButton4);
    right->addLayout(bottom);
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(operators, 3);
    lay->addWidget(permissions, 2);

    connect(XPButton1, &QPushButton::clicked, this, &TFczyxx::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &TFczyxx::XPButton2Click);
    connect(XPButton3, &QPushButton::clicked, this, &TFczyxx::XPButton3Click);
    connect(RzDBGrid1->view(), &QTableView::clicked, this, &TFczyxx::RzDBGrid1CellClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFczyxx::CheckBox1Click);
    // " 全选" is ticked exactly when every item is, whoever the ticks belong
    // to: a box left ticked from another operator would turn the next click
    // into "none".
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] {
        bool all = true;
        for (int i = 0; i < CheckListBox1->count(); ++i)
            all = all && CheckListBox1->item(i)->checkState() == Qt::Checked;
        // setChecked does not emit clicked, so this never runs CheckBox1Click and cannot wipe the
        // ticks; with no items the loop leaves all true.
        CheckBox1->setChecked(all);
    });
    connect(XPButton4, &QPushButton::clicked, this, &TFczyxx::XPButton4Click);

    bindList();
}

void TFczyxx::bindList() {
    // Without a data module the grid is bound to no list.
    ListQuery *list = DM() ? DM()->Qczy : nullptr;
    // Already bound to this list: returning keeps the current ticks and m_shown.
    if (RzDBGrid1->list() == list)
        return;
    // Drops this screen's connections to the old list, so its row changes stop reaching
    // showPermissions.
    if (RzDBGrid1->list())
        disconnect(RzDBGrid1->list(), nullptr, this, nullptr);
    RzDBGrid1->setList(list);
    // The ticks belonged to an operator of the old list, so they are forgotten with it.
    m_shown.reset();
    untickAll();
    // The ticks follow the selected operator however the selection moves
    // (click, keyboard, a list read again), so that saving writes the ticks
    // shown for the operator shown.
    if (list)
        connect(list, &ListQuery::currentRowChanged, this, [this] {
            if (!m_refreshing)
                showPermissions(false);
        });
}

TFczybj *TFczyxx::czybj() {
    // Parented to this screen, so it is deleted with it; every add and change reuses this one
    // dialog.
    if (!m_czybj)
        m_czybj = new TFczybj(this);
    return m_czybj;
}

void TFczyxx::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFczyxx::FormShow() {
    // The data module may have been replaced since the last showing.
    bindList();
    // An open list is not read again: it keeps its rows and current row.
    guarded(this, [] {
        if (!DM()->Qczy->isOpen())
            DM()->Qczy->open();
    });
    // Reads permissions only when the current operator differs from m_shown, for example after the
    // list was first opened.
    showPermissions(false);
}

void TFczyxx::untickAll() {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
}

void TFczyxx::showPermissions(bool reload) {
    const ListQuery *list = DM()->Qczy;
    const int row = list->currentRow();
    // No current row (an empty list gives -1) yields a null number.
    const QString bh = row >= 0 ? list->value(row, QStringLiteral("f_bh")).toString() : QString();
    // Example: m_shown holds "0003" and the current row's f_bh is "0003", so the ticks are left
    // untouched; a reload or another number falls through.
    if (!reload && m_shown && row >= 0 && *m_shown == bh)
        return;
    untickAll();
    // m_shown is set again only after the last permission row is read, so a read that does not
    // finish leaves it empty and XPButton4Click saves nothing rather than overwriting stored
    // permissions.
    m_shown.reset();
    if (row < 0)
        return;
    guarded(this, [&] {
        auto &q = DM()->Qry;
        DM()->runQuery(q, QStringLiteral("select f_czqx from d_czyqx where f_czybh=:bh"),
                       {{QStringLiteral("bh"), bh}}, true);
        while (q.next()) {
            // Names are compared exactly; a stored name matching no item is ignored.
            const QString name = q.value(0).toString();
            for (int i = 0; i < CheckListBox1->count(); ++i)
                if (CheckListBox1->item(i)->text() == name)
                    CheckListBox1->item(i)->setCheckState(Qt::Checked);
        }
        q.finish();
        m_shown = bh;
    });
}

void TFczyxx::refreshList(const QString &bh) {
    // Set so that the row moves made by refresh and locate do not each read permissions; a single
    // read follows below.
    m_refreshing = true;
    guarded(this, [&] {
        ListQuery *list = DM()->Qczy;
        list->refresh();
        // A null bh, the default used after a delete, skips locate and keeps whatever row refresh
        // left current.
        if (!bh.isNull())
            list->locate(QStringLiteral("f_bh"), bh);
    });
    m_refreshing = false;
    // Reads the permissions of the row now current, unless m_shown already names that operator, in
    // which case its ticks stay.
    showPermissions(false);
}

void TFczyxx::XPButton1Click() {
    TFczybj *dlg = czybj();
    // The dialog is shared with changes, so its boxes, mode and read-only state are reset for
    // every add.
    dlg->Edit1->clear();
    dlg->Edit2->clear();
    dlg->Edit3->clear();
    dlg->setMode(QStringLiteral("add"));
    dlg->Edit1->setReadOnly(false);
    dlg->Edit1->setFocus();
    if (dlg->exec() != QDialog::Accepted)
        return;
    // Read from the kept dialog after exec; the dialog only checked that number and name are free,
    // and the insert happens here.
    const QString bh = dlg->Edit1->text().trimmed();
    try {
        // A new operator starts without permissions, even where rows of an
        // earlier operator with this number were left behind.
        Transaction t(DM()->Conn());
        DM()->runQuery(DM()->Qry, QStringLiteral("delete from d_czyqx where f_czybh=:bh"),
                       {{QStringLiteral("bh"), bh}}, false);
        // The password is trimmed and stored as the result of db::hashPassword, never as typed.
        DM()->runQuery(DM()->Qry,
                       QStringLiteral("insert into d_czy(f_bh,f_mc,f_mm) values(:bh,:mc,:mm)"),
                       {{QStringLiteral("bh"), bh},
                        {QStringLiteral("mc"), dlg->Edit2->text().trimmed()},
                        {QStringLiteral("mm"),
                         db::hashPassword(dlg->Edit3->text().trimmed(), db::kOperatorIterations)}},
                       false);
        t.commit();
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    // Selects the new operator, so the permissions shown are its own, which are none.
    refreshList(bh);
}

void TFczyxx::XPButton2Click() {
    const ListQuery *list = DM()->Qczy;
    const int row = list->currentRow();
    const QString old = row >= 0 ? list->value(row, QStringLiteral("f_bh")).toString() : QString();
    // No current row or a blank number: nothing to change.
    if (old.trimmed().isEmpty())
        return;
    TFczybj *dlg = czybj();
    dlg->Edit1->setText(old);
    dlg->Edit2->setText(list->value(row, QStringLiteral("f_mc")).toString());
    // The stored password is a hash: the box shows the placeholder, which
    // left untouched keeps it.
    dlg->Edit3->setText(kPasswordPlaceholder);
    dlg->setMode(QStringLiteral("mod"));
    // The number cannot be edited, so bh is the shown number trimmed, while the update still finds
    // the row by old exactly as stored.
    dlg->Edit1->setReadOnly(true);
    dlg->Edit2->setFocus();
    if (dlg->exec() != QDialog::Accepted)
        return;
    const QString bh = dlg->Edit1->text().trimmed();
    // The placeholder left as it is keeps the stored password: the column is
    // not written then, so a password changed meanwhile at another till stays.
    const QString typed = dlg->Edit3->text().trimmed();
    const bool newPassword = typed != kPasswordPlaceholder;
    QVariantMap binds{{QStringLiteral("bh"), bh},
                      {QStringLiteral("mc"), dlg->Edit2->text().trimmed()},
                      {QStringLiteral("old"), old}};
    if (newPassword)
        binds.insert(QStringLiteral("mm"), db::hashPassword(typed, db::kOperatorIterations));
    try {
        auto &q = DM()->Qry;
        // Kept active to read the number of rows changed: an operator deleted
        // meanwhile (another till) saves nothing and must not say it did.
        DM()->runQuery(
            q,
            newPassword
                ? QStringLiteral("update d_czy set f_bh=:bh,f_mc=:mc,f_mm=:mm where f_bh=:old")
                : QStringLiteral("update d_czy set f_bh=:bh,f_mc=:mc where f_bh=:old"),
            binds, true);
        const int changed = q.numRowsAffected();
        q.finish();
        if (changed < 1)
            throw DbError(QStringLiteral("操作员不存在"));
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    refreshList(bh);
}

void TFczyxx::XPButton3Click() {
    const ListQuery *list = DM()->Qczy;
    const int row = list->currentRow();
    const QString bh = row >= 0 ? list->value(row, QStringLiteral("f_bh")).toString() : QString();
    if (bh.trimmed().isEmpty())
        return;
    // The administrator is refused before anything is deleted; the number is compared trimmed.
    if (bh.trimmed() == kAdministrator) {
        platform().error(this, QStringLiteral("不能删除管理员！"));
        return;
    }
    try {
        // The permissions go with the operator: a later operator given the
        // same number must not inherit them.
        Transaction t(DM()->Conn());
        DM()->runQuery(DM()->Qry, QStringLiteral("delete from d_czy where f_bh=:bh"),
                       {{QStringLiteral("bh"), bh}}, false);
        DM()->runQuery(DM()->Qry, QStringLiteral("delete from d_czyqx where f_czybh=:bh"),
                       {{QStringLiteral("bh"), bh}}, false);
        t.commit();
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据删除失败！"));
        return;
    }
    // No number to locate: the list keeps the row refresh chooses, and that row's permissions are
    // read.
    refreshList();
}

void TFczyxx::RzDBGrid1CellClick() {
    // A click always reads again, discarding unsaved ticks even for the operator already shown.
    showPermissions(true);
}

// Ticks every item or none. Each change fires itemChanged, whose handler keeps CheckBox1 in step.
void TFczyxx::CheckBox1Click(bool checked) {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFczyxx::XPButton4Click() {
    // Nothing selected, or its permissions unread: there are no ticks to save.
    if (!m_shown)
        return;
    // Saves against the operator whose ticks are shown, not the grid's current row, so ticks never
    // land on another operator.
    const QString bh = *m_shown;
    try {
        Transaction t(DM()->Conn());
        // Replaces the operator's permissions: all its rows are deleted, then one row is inserted
        // per ticked item, so with no ticks the operator ends with none.
        DM()->runQuery(DM()->Qry, QStringLiteral("delete from d_czyqx where f_czybh=:bh"),
                       {{QStringLiteral("bh"), bh}}, false);
        for (int i = 0; i < CheckListBox1->count(); ++i) {
            const QListWidgetItem *item = CheckListBox1->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            DM()->runQuery(
                DM()->Qry, QStringLiteral("insert into d_czyqx(f_czybh,f_czqx) values(:bh,:qx)"),
                {{QStringLiteral("bh"), bh}, {QStringLiteral("qx"), item->text()}}, false);
        }
        t.commit();
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("权限信息保存失败！"));
        return;
    }
    platform().information(this, QStringLiteral("权限信息保存成功！"));
}
