/*
 * Lists card swipe purchases through RecordBrowser, with seven grid columns, a summed money footer
 * on the purchase amount and a report template of its own. The default statement takes only
 * today's rows with f_czwz 0. The filter dialog starts from an open "where 1=1" on the same
 * select, so it can add conditions of its own. One screen per run is kept behind a guarded
 * pointer.
 */
#include "records/swipe_records_screen.h"

#include "core/data_module.h"
#include "core/numbers.h"
#include "records/filter_dialogs.h"
#include "ui/form_parts.h"

#include <QPointer>

namespace {
const QString kSelect = selectWithTypeName("d_xsjl");
} // namespace

TFhyskjl::TFhyskjl(QWidget *parent)
    : RecordBrowser("Fhyskjl", QStringLiteral("会员消费刷卡记录"), &TDM::Qskjl,
                    {{QStringLiteral("会员卡号"), QStringLiteral("f_kmh")},
                     {QStringLiteral("卡类型"), QStringLiteral("kplb")},
                     {QStringLiteral("客户名称"), QStringLiteral("f_khmc")},
                     {QStringLiteral("消费金额"), QStringLiteral("f_xfje"), Footer::SumMoney, true},
                     {QStringLiteral("日期"), QStringLiteral("f_rq")},
                     {QStringLiteral("时间"), QStringLiteral("f_sj")},
                     {QStringLiteral("备注"), QStringLiteral("f_bz")}},
                    QStringLiteral("hyxsjlb.frf"), parent) {
    // The title and header ranges run from column A to G, one column per grid column.
    setExport(QStringLiteral("会员消费刷卡记录表"), QStringLiteral("A1:g1"),
              QStringLiteral("A2:g2"), {1, 3, 5});
}

Statement TFhyskjl::defaultStatement(const QDate &today) const {
    return {kSelect + QStringLiteral(" where f_rq=:day and f_czwz=0 order by a.f_id"),
            {{QStringLiteral("day"), dateText(today)}}};
}

std::optional<Statement> TFhyskjl::askFilter() {
    // Unlike the default selection, the filter takes purchases of every place.
    return askDatedRecordsFilter(Fcxtj2(), kSelect + QStringLiteral(" where 1=1"));
}

namespace {
QPointer<TFhyskjl> g_screen;
}

TFhyskjl *Fhyskjl() {
    return screenOfRun(g_screen);
}
