/*
 * Lists the card renewal records. The base RecordBrowser receives the screen's key and title, a
 * query of TDM, the grid columns and the report template; the renewal amount column carries a
 * summed money footer. This class supplies only the statements: without a filter the current month
 * is shown, and the filter dialog extends the same select. One screen per run is kept behind a
 * guarded pointer.
 */
#include "records/renewal_records_screen.h"

#include "core/data_module.h"
#include "records/filter_dialogs.h"
#include "ui/form_parts.h"

#include <QPointer>

namespace {
const QString kSelect = selectWithTypeName("d_xfjl");
} // namespace

TFhykxfjl::TFhykxfjl(QWidget *parent)
    : RecordBrowser("Fhykxfjl", QStringLiteral("会员卡续费记录表"), &TDM::Qxf,
                    {{QStringLiteral("日期"), QStringLiteral("f_rq")},
                     {QStringLiteral("会员卡号"), QStringLiteral("f_kmh")},
                     {QStringLiteral("卡类型"), QStringLiteral("kplb")},
                     {QStringLiteral("客户名称"), QStringLiteral("f_khmc")},
                     {QStringLiteral("续费金额"), QStringLiteral("f_xfje"), Footer::SumMoney, true},
                     {QStringLiteral("备注"), QStringLiteral("f_bz")}},
                    QStringLiteral("hykxfjlb.frf"), parent) {
    setExport(QStringLiteral("会员卡续费记录表"), QStringLiteral("A1:f1"), QStringLiteral("A2:f2"),
              {1, 2, 5});
}

Statement TFhykxfjl::defaultStatement(const QDate &today) const {
    // For 15 June 2024 the prefix is "2024-06"; the pair it yields serves as an inclusive lower
    // and an exclusive upper bound on f_rq.
    const auto [from, to] = prefixRange(today.toString(QStringLiteral("yyyy-MM")));
    return {kSelect + QStringLiteral(" where f_rq >= :from and f_rq < :to order by f_id"),
            {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}};
}

std::optional<Statement> TFhykxfjl::askFilter() {
    return askDatedRecordsFilter(Fcxtj2(), kSelect + QStringLiteral(" where 1=1"));
}

namespace {
QPointer<TFhykxfjl> g_screen;
}

TFhykxfjl *Fhykxfjl() {
    return screenOfRun(g_screen);
}
