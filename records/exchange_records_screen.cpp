/*
 * Lists points exchange records from d_jfjl through RecordBrowser, with the exchanged points
 * summed in the footer. By default it shows the rows whose f_rq begins with today's date text.
 * askFilter passes the query dialog a base statement that selects every column of the row as
 * stored.
 */
#include "records/exchange_records_screen.h"

#include "core/data_module.h"
#include "records/filter_dialogs.h"
#include "ui/form_parts.h"

#include <QPointer>

namespace {
// The exchange row holds the card type's name itself (f_kplb).
const QString kSelect = QStringLiteral("select a.* from d_jfjl a");
} // namespace

TFhykdhjl::TFhykdhjl(QWidget *parent)
    : RecordBrowser("Fhykdhjl", QStringLiteral("会员兑换积分记录表"), &TDM::Qdh,
                    {{QStringLiteral("日期"), QStringLiteral("f_rq")},
                     {QStringLiteral("会员卡号"), QStringLiteral("f_kmh")},
                     {QStringLiteral("卡类型"), QStringLiteral("f_kplb")},
                     {QStringLiteral("客户名称"), QStringLiteral("f_khmc")},
                     {QStringLiteral("兑换积分"), QStringLiteral("f_xfje"), Footer::SumNumber},
                     {QStringLiteral("兑换礼物"), QStringLiteral("f_lw")},
                     {QStringLiteral("备注"), QStringLiteral("f_bz")}},
                    QStringLiteral("hykxfjlb.frf"), parent) {
    setExport(QStringLiteral("会员卡兑换积分记录表"), QStringLiteral("A1:g1"),
              QStringLiteral("A2:g2"), {1, 2, 5});
}

Statement TFhykdhjl::defaultStatement(const QDate &today) const {
    // f_rq is matched by prefix as a half-open range, so values with a time after the date still
    // count. The upper bound is the date text with its last character raised by one: a date ending
    // in 6 gives an upper bound ending in 7.
    const auto [from, to] = prefixRange(today.toString(QStringLiteral("yyyy-MM-dd")));
    return {kSelect + QStringLiteral(" where f_rq >= :from and f_rq < :to order by f_id"),
            {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}};
}

std::optional<Statement> TFhykdhjl::askFilter() {
    return askDatedRecordsFilter(Fcxtj22(), kSelect + QStringLiteral(" where 1=1 "));
}

namespace {
QPointer<TFhykdhjl> g_screen;
}

TFhykdhjl *Fhykdhjl() {
    return screenOfRun(g_screen);
}
