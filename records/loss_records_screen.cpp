/*
 * Lists the cards that have a loss time, read through the data module's Qgsjl list. By default it
 * shows those reported lost in the current month. The filter bounds a.f_gssj as loss times rather
 * than whole days. One shared screen serves the run.
 */
#include "records/loss_records_screen.h"

#include "core/data_module.h"
#include "ui/form_parts.h"

#include <QLabel>
#include <QPointer>

namespace {
// Cards never reported lost hold "-" as their loss time.
const QString kSelect = QStringLiteral("select a.* from d_kpxx a where f_gssj<>'-'");
} // namespace

TFhykgsjl::TFhykgsjl(QWidget *parent)
    : RecordBrowser("Fhykgsjl", QStringLiteral("会员卡挂失统计表"), &TDM::Qgsjl,
                    {{QStringLiteral("会员卡号"), QStringLiteral("f_kmh")},
                     {QStringLiteral("会员姓名"), QStringLiteral("f_khmc"), Footer::Count},
                     {QStringLiteral("单位名称"), QStringLiteral("f_dwmc")},
                     {QStringLiteral("挂失时间"), QStringLiteral("f_gssj")},
                     {QStringLiteral("卡内余额"), QStringLiteral("f_syje"), Footer::SumMoney, true},
                     {QStringLiteral("状态"), QStringLiteral("f_flag")},
                     {QStringLiteral("备注"), QStringLiteral("f_bz")}},
                    QStringLiteral("hykgsjlb.frf"), parent) {
    // Counted from the first shown column, columns 1, 2 and 4 are written as text: card number,
    // member name and loss time.
    setExport(QStringLiteral("会员卡挂失统计表"), QStringLiteral("A1:g1"), QStringLiteral("A2:g2"),
              {1, 2, 4});
}

Statement TFhykgsjl::defaultStatement(const QDate &today) const {
    // f_gssj holds a date with a time. The month key's prefix range takes every loss time of the
    // month, and kSelect has already left out the "-" rows.
    const auto [from, to] = prefixRange(today.toString(QStringLiteral("yyyy-MM")));
    return {kSelect + QStringLiteral(" and f_gssj >= :from and f_gssj < :to order by a.f_id"),
            {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}};
}

std::optional<Statement> TFhykgsjl::askFilter() {
    // kSelect already ends in a where condition, so the filter's " and " conditions append
    // directly. LossTimes is used because the column holds times, not days.
    return askFourTextFilter(kSelect, QStringLiteral("挂失日期 ："), QStringLiteral("a.f_gssj"),
                             DateBounds::LossTimes);
}

namespace {
QPointer<TFhykgsjl> g_screen;
}

TFhykgsjl *Fhykgsjl() {
    return screenOfRun(g_screen);
}
