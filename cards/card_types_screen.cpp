/*
 * Builds the screen with two tabs: card types over DM()->Qlx and member levels over DM()->Qjb,
 * each a grid with its own buttons. The edit buttons set a mode and exec TFlxbj or TFjbbj. Each is
 * created once as a child of this screen and then reused. TFlxbj edits Qlx's current row, which is
 * why type 修改 and 删除 do nothing without one. Deletes go through deleteCurrentRow, which asks
 * first, deletes by f_id and re-reads the list. A type is deleted only when no card in d_kpxx
 * carries its code. FormShow opens whichever lists are closed and leaves open ones untouched.
 */
#include "cards/card_types_screen.h"

#include "cards/card_type_edit.h"
#include "cards/level_edit.h"
#include "core/data_module.h"
#include "ui/data_grid.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A tab: the grid above, its buttons in a row below.
QWidget *tab(QTabWidget *tabs, DataGrid *grid, const QList<QPushButton *> &buttons) {
    auto *w = new QWidget(tabs);
    auto *lay = new QVBoxLayout(w);
    lay->addWidget(grid, 1);
    lay->addLayout(buttonRow(buttons));
    return w;
}

// Once the operator agrees, deletes the current row of `list` with `sql`
// (the row's f_id bound as :id) and reads the list again.
void deleteCurrentRow(QWidget *parent, ListQuery *list, const QString &sql) {
    // If the operator declines, the function returns with nothing changed.
    if (!platform().question(parent, QStringLiteral("您确实要删除该记录吗？")))
        return;
    try {
        // false, since no result is read back.
        DM()->runQuery(DM()->Qry, sql,
                       {{QStringLiteral("id"), list->current(QStringLiteral("f_id"))}}, false);
    } catch (const DbError &) {
        platform().error(parent, QStringLiteral("删除数据失败！"));
        return;
    }
    // The refresh sits outside the try, so its errors reach the caller. Both callers run inside
    // guarded.
    list->refresh();
}

} // namespace

TFxtcs::TFxtcs(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fxtcs"));
    setWindowTitle(QStringLiteral(" 会员卡类型"));
    resize(640, 440);

    QLabel *heading = headingLabel(QStringLiteral("会员卡类型"), this);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->addColumn(QStringLiteral("卡片类型"), QStringLiteral("f_mc"), {}, 160);
    DBGrid1->addColumn(QStringLiteral("说明"), QStringLiteral("ms"));
    DBGrid2 = new DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->addColumn(QStringLiteral("会员级别"), QStringLiteral("f_mc"), {}, 160);
    DBGrid2->addColumn(QStringLiteral("优惠折扣"), QStringLiteral("f_yh"));
    DBGrid2->addColumn(QStringLiteral("积分下限"), QStringLiteral("f_xx"));
    DBGrid2->addColumn(QStringLiteral("积分上限"), QStringLiteral("f_sx"));

    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("新增"));
    // Card types exist before first use; the program adds none.
    XPButton1->setEnabled(false);
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("修改"));
    XPButton3 = namedButton(this, "XPButton3", QStringLiteral("删除"));
    XPButton7 = namedButton(this, "XPButton7", QStringLiteral("关闭"));
    XPButton4 = namedButton(this, "XPButton4", QStringLiteral("新增"));
    XPButton5 = namedButton(this, "XPButton5", QStringLiteral("修改"));
    XPButton6 = namedButton(this, "XPButton6", QStringLiteral("删除"));
    XPButton8 = namedButton(this, "XPButton8", QStringLiteral("关闭"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(tab(PageControl1, DBGrid1, {XPButton1, XPButton2, XPButton3, XPButton7}),
                         QStringLiteral(" 会员卡类型 "));
    PageControl1->addTab(tab(PageControl1, DBGrid2, {XPButton4, XPButton5, XPButton6, XPButton8}),
                         QStringLiteral(" 会员级别 "));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(PageControl1, 1);

    connect(XPButton2, &QPushButton::clicked, this, &TFxtcs::XPButton2Click);
    connect(XPButton3, &QPushButton::clicked, this, &TFxtcs::XPButton3Click);
    connect(XPButton4, &QPushButton::clicked, this, &TFxtcs::XPButton4Click);
    connect(XPButton5, &QPushButton::clicked, this, &TFxtcs::XPButton5Click);
    connect(XPButton6, &QPushButton::clicked, this, &TFxtcs::XPButton6Click);
    connect(XPButton7, &QPushButton::clicked, this, &QDialog::reject);
    connect(XPButton8, &QPushButton::clicked, this, &QDialog::reject);

    // The lists are bound at construction, and again at each show.
    bindLists();
}

void TFxtcs::bindLists() {
    // When DM() is null, both grids are left without a list.
    ListQuery *types = DM() ? DM()->Qlx : nullptr;
    ListQuery *levels = DM() ? DM()->Qjb : nullptr;
    if (DBGrid1->list() != types)
        DBGrid1->setList(types);
    if (DBGrid2->list() != levels)
        DBGrid2->setList(levels);
}

TFlxbj *TFxtcs::lxbj() {
    // Created with this as parent, so Qt deletes it with the screen, and each later open reuses
    // the same dialog.
    if (!m_lxbj)
        m_lxbj = new TFlxbj(this);
    return m_lxbj;
}

TFjbbj *TFxtcs::jbbj() {
    if (!m_jbbj)
        m_jbbj = new TFjbbj(this);
    return m_jbbj;
}

void TFxtcs::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimized, skips FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TFxtcs::FormShow() {
    bindLists();
    // Lists already open stay as they are, with their current rows.
    guarded(this, [] {
        // Errors from open are handled by guarded.
        for (ListQuery *q : {DM()->Qlx, DM()->Qjb})
            if (!q->isOpen())
                q->open();
    });
}

void TFxtcs::XPButton2Click() {
    // A negative current row means the list has no current record, for example when it is empty.
    if (DM()->Qlx->currentRow() < 0)
        return;
    lxbj()->setMode(QStringLiteral("mod"));
    lxbj()->exec();
}

void TFxtcs::XPButton3Click() {
    ListQuery *list = DM()->Qlx;
    if (list->currentRow() < 0)
        return;
    guarded(this, [&] {
        // Cards of a deleted type would lose their type name and category.
        auto &q = DM()->Qry;
        // Cards refer to a type by its code f_bh, not by its f_id.
        DM()->runQuery(q, QStringLiteral("select count(*) from d_kpxx where f_kplb=:bh"),
                       {{QStringLiteral("bh"), list->current(QStringLiteral("f_bh"))}}, true);
        // If no row comes back, the count is taken as 0.
        const qint64 cards = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        // Example: 3 cards use the type. The delete is refused before any question, and nothing is
        // deleted.
        if (cards > 0) {
            platform().error(this, QStringLiteral("该卡类型已有会员卡使用，不能删除！"));
            return;
        }
        // The confirmation question is asked only after the count check passes.
        deleteCurrentRow(this, list, QStringLiteral("delete from d_kplx where f_id=:id"));
    });
}

void TFxtcs::XPButton4Click() {
    // Add mode needs no current row, so it is not checked.
    jbbj()->setMode(QStringLiteral("add"));
    jbbj()->exec();
}

void TFxtcs::XPButton5Click() {
    if (DM()->Qjb->currentRow() < 0)
        return;
    jbbj()->setMode(QStringLiteral("mod"));
    jbbj()->exec();
}

void TFxtcs::XPButton6Click() {
    ListQuery *list = DM()->Qjb;
    if (list->currentRow() < 0)
        return;
    guarded(this, [&] {
        // Levels are deleted after the confirmation alone, with no count of cards.
        deleteCurrentRow(this, list, QStringLiteral("delete from d_hyjb where f_id=:id"));
    });
}
