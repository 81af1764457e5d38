/*
 * Builds the card picker dialog: a grid bound to DM()->Qkpxx, a search box that re-runs that
 * query, and a button that opens the card issue screen. Search, Enter in the box, 确定 and the
 * grid's activated signal all act on that one query. 确定 and activation accept only when it has a
 * row, so the caller reads the chosen card from Qkpxx's current row. bindList runs at construction
 * and at each show the program requests, and swaps the grid's list only when the query object
 * differs. Fselkp keeps the one picker of the run in a static QPointer.
 */
#include "cards/card_picker.h"

#include "cards/card_issue_screen.h"
#include "core/card_search.h"
#include "core/data_module.h"
#include "ui/data_grid.h"
#include "ui/form_parts.h"
#include "ui/platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

QString pickerCardSelect() {
    // selectWithTypeName gives the columns and join. The trailing blank lets a where clause follow
    // directly.
    return selectWithTypeName("d_kpxx") + QLatin1Char(' ');
}

QString pickerStartStatement() {
    // The select ends in "where f_flag='正常' order by a.f_kmh", so only cards with that status are
    // listed, in card-number order.
    return pickerCardSelect() + QStringLiteral("where f_flag='正常' order by a.f_kmh");
}

TFselkp::TFselkp(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fselkp"));
    setWindowTitle(QStringLiteral(" 选择会员卡"));
    resize(900, 520);

    QLabel *heading = headingLabel(QStringLiteral("选择会员卡"), this);

    Edit1 = namedEdit(this, "Edit1");
    SpeedButton1 = namedButton(this, "SpeedButton1", QStringLiteral("查询"));
    SpeedButton2 = namedButton(this, "SpeedButton2", QStringLiteral("新办会员卡"));
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("确定(&O)"));
    XPButton3 = namedButton(this, "XPButton3", QStringLiteral("取消(&C)"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->addColumn(QStringLiteral("会员卡号"), QStringLiteral("f_kmh"));
    DBGrid1->addColumn(QStringLiteral("会员姓名"), QStringLiteral("f_khmc"));
    DBGrid1->addColumn(QStringLiteral("卡类型"), QStringLiteral("kplb"));
    DBGrid1->addColumn(QStringLiteral("联系电话"), QStringLiteral("f_dh"));
    DBGrid1->addColumn(QStringLiteral("卡内余额"), QStringLiteral("f_syje"), &DataGrid::money);
    DBGrid1->addColumn(QStringLiteral("状态"), QStringLiteral("f_flag"));
    DBGrid1->addColumn(QStringLiteral("办理日期"), QStringLiteral("f_blrq"));
    DBGrid1->addColumn(QStringLiteral("卡内积分"), QStringLiteral("f_knjf"));
    DBGrid1->addColumn(QStringLiteral("备注"), QStringLiteral("f_bz"));

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("卡号/姓名/手机号 ："), this));
    search->addWidget(Edit1, 1);
    search->addWidget(SpeedButton1);
    search->addStretch();
    search->addWidget(SpeedButton2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(search);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(buttonRow({XPButton2, XPButton3}));

    // Enter in the search box runs the same search as the button.
    connect(Edit1, &QLineEdit::returnPressed, this, &TFselkp::SpeedButton1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFselkp::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFselkp::SpeedButton2Click);
    connect(XPButton2, &QPushButton::clicked, this, &TFselkp::XPButton2Click);
    // Grid activation passes through the same row-count check as 确定.
    connect(DBGrid1, &DataGrid::activated, this, &TFselkp::XPButton2Click);
    // Esc reaches QDialog::reject as well.
    connect(XPButton3, &QPushButton::clicked, this, &QDialog::reject);

    bindList();
}

void TFselkp::bindList() {
    // When DM() is null the grid gets no list rather than a dereference.
    ListQuery *list = DM() ? DM()->Qkpxx : nullptr;
    if (DBGrid1->list() != list)
        DBGrid1->setList(list);
}

void TFselkp::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only shows the program asks for reset the picker. A spontaneous show from the window system
    // keeps the typed search and the focus.
    if (!event->spontaneous())
        FormShow();
}

void TFselkp::FormShow() {
    bindList();
    // The search text is emptied, but the list is not re-run, so it keeps whatever the caller
    // loaded.
    Edit1->clear();
    DBGrid1->view()->setFocus();
}

void TFselkp::SpeedButton1Click() {
    const QString text = Edit1->text().trimmed();
    ListQuery *list = DM()->Qkpxx;
    try {
        if (text.isEmpty()) {
            // An empty search brings back the starting list of 正常 cards.
            DM()->runQuery(list, pickerStartStatement());
        } else {
            // Contains, matched literally: % and _ typed here are plain characters.
            QVariantMap binds;
            // fragmentCondition writes its bind values into binds, which goes to runQuery with the
            // statement. Unlike the empty search, this matches cards of every status.
            DM()->runQuery(list,
                           pickerCardSelect() + QStringLiteral("where ") +
                               fragmentCondition(text, true, binds) +
                               QStringLiteral(" order by a.f_kmh"),
                           binds);
        }
    } catch (const DbError &) {
        // The list is closed and shows nothing; the picker does not report it.
    }
}

void TFselkp::SpeedButton2Click() {
    // The picker is reached from the consumption screen, which every operator
    // may use: issuing a card still needs its permission, as from the main window.
    if (!DM()->hasPermission(DM()->session.czybh, QStringLiteral("会员卡办理"))) {
        platform().error(this, QStringLiteral("你没有操作权限！"));
        return;
    }
    // The mode is set before exec, which blocks until the issue screen closes.
    TFhykfk *issue = Fhykfk();
    issue->setMode(QStringLiteral("add"));
    issue->exec();
}

void TFselkp::XPButton2Click() {
    // With an empty list, 确定 leaves the dialog open.
    if (DM()->Qkpxx->recordCount() > 0)
        accept();
}

TFselkp *Fselkp() {
    // The QPointer becomes null if the picker is destroyed.
    static QPointer<TFselkp> picker;
    return screenOfRun(picker);
}
