#include "records/card_list_screen.h"

#include "cards/card_edit_screen.h"
#include "core/card_ledger.h"
#include "core/data_module.h"
#include "records/filter_dialogs.h"
#include "ui/form_parts.h"
#include "ui/platform.h"

#include <QPointer>
#include <QPushButton>

namespace {
const QString kSelect = selectWithTypeName("d_kpxx");
} // namespace

TFhykxx::TFhykxx(QWidget *parent)
    : RecordBrowser("Fhykxx", QStringLiteral("会员卡信息一览"), &TDM::Qhykxx,
                    {{QStringLiteral("会员卡号"), QStringLiteral("f_kmh")},
                     {QStringLiteral("卡类型"), QStringLiteral("kplb")},
                     {QStringLiteral("会员姓名"), QStringLiteral("f_khmc"), Footer::Count},
                     {QStringLiteral("联系电话"), QStringLiteral("f_dh")},
                     {QStringLiteral("单位名称"), QStringLiteral("f_dwmc")},
                     {QStringLiteral("办理日期"), QStringLiteral("f_blrq")},
                     {QStringLiteral("卡内余额"), QStringLiteral("f_syje"), Footer::SumMoney, true},
                     {QStringLiteral("卡内积分"), QStringLiteral("f_knjf")},
                     {QStringLiteral("状态"), QStringLiteral("f_flag")},
                     {QStringLiteral("备注"), QStringLiteral("f_bz")}},
                    QStringLiteral("hykxxb.frf"), parent) {
    setExport(QStringLiteral("会员卡信息一览表"), QStringLiteral("A1:l1"), QStringLiteral("A2:l2"),
              {1, 3, 5});
    XPButton1 = addLeadingButton("XPButton1", QStringLiteral("修改"));
    XPButton2 = addLeadingButton("XPButton2", QStringLiteral("删除"));
    connect(XPButton1, &QPushButton::clicked, this, &TFhykxx::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &TFhykxx::XPButton2Click);
}

Statement TFhykxx::defaultStatement(const QDate &) const {
    return {kSelect + QStringLiteral(" where f_flag='正常' order by a.f_id"), {}};
}

std::optional<Statement> TFhykxx::askFilter() {
    TFcxtj *dlg = Fcxtj();
    if (dlg->exec() != QDialog::Accepted)
        return std::nullopt;
    return filtered(kSelect + QStringLiteral(" where 1=1"),
                    cardListConditions(dlg->values(), QStringLiteral("a.f_blrq")),
                    QStringLiteral(" order by a.f_id"));
}

void TFhykxx::XPButton1Click() {
    if (list()->isEmpty())
        return;
    // After a save the dialog has run the list again with the edited card current.
    if (Fhykxg()->exec() == QDialog::Accepted)
        updateFooter();
}

void TFhykxx::XPButton2Click() {
    if (list()->isEmpty())
        return;
    if (!platform().question(this, QStringLiteral("您确实要删除该记录吗？")))
        return;
    // A card deleted meanwhile at another till fails as a refused delete does.
    bool deleted = false;
    try {
        deleted = ledger::deleteCard(DM()->Conn(), list()->current(QStringLiteral("f_id"))).done();
    } catch (const DbError &) {
        // Refused by the database: nothing deleted, reported below.
    }
    if (!deleted) {
        platform().error(this, QStringLiteral("删除数据失败！"));
        return;
    }
    // The list holds no rows of its own: reading it again lets the deleted
    // card go, keeping the selection at the same place.
    XPButton4Click();
}

namespace {
QPointer<TFhykxx> g_screen;
}

TFhykxx *Fhykxx() {
    return screenOfRun(g_screen);
}
