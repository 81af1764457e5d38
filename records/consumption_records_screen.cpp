/*
 * Lists consumption swipe records from d_xsjl through RecordBrowser, which takes the columns, the
 * footer sums and the report file given to its constructor. defaultStatement shows only today's
 * records. askFilter hands the query dialog a base statement to extend.
 */
#include "records/consumption_records_screen.h"

#include "core/data_module.h"
#include "core/numbers.h"
#include "records/filter_dialogs.h"
#include "ui/form_parts.h"

#include <QPointer>

TFhyxsjl::TFhyxsjl(QWidget *parent)
    : RecordBrowser("Fhyxsjl", QStringLiteral("会员消费刷卡记录"), &TDM::Qxsjl,
                    {{QStringLiteral("会员卡号"), QStringLiteral("f_kmh")},
                     {QStringLiteral("卡类型"), QStringLiteral("kplb")},
                     {QStringLiteral("客户名称"), QStringLiteral("f_khmc")},
                     {QStringLiteral("消费金额"), QStringLiteral("f_xfje"), Footer::SumMoney, true},
                     {QStringLiteral("日期"), QStringLiteral("f_xfsj")},
                     {QStringLiteral("备注"), QStringLiteral("f_bz")}},
                    QStringLiteral("hyxsjlb.frf"), parent) {
    setExport(QStringLiteral("会员消费刷卡记录表"), QStringLiteral("A1:f1"),
              QStringLiteral("A2:f2"), {1, 3, 4});
}

Statement TFhyxsjl::defaultStatement(const QDate &today) const {
    // f_xfsj joins the date and the time with a space for the date column; the constant shop
    // column f_wz appears only in this default statement.
    return {QStringLiteral("select a.*,f_rq||' '||f_sj as f_xfsj,'本店' as f_wz,") +
                QLatin1String(kTypeNameColumn) +
                QStringLiteral(" from d_xsjl a where f_rq=:day order by a.f_id"),
            {{QStringLiteral("day"), dateText(today)}}};
}

std::optional<Statement> TFhyxsjl::askFilter() {
    // The statement ends with where 1=1, so conditions that each begin with and can be appended
    // after it.
    return askDatedRecordsFilter(Fcxtj2(), QStringLiteral("select a.*,f_rq||' '||f_sj as f_xfsj,") +
                                               QLatin1String(kTypeNameColumn) +
                                               QStringLiteral(" from d_xsjl a where 1=1"));
}

namespace {
QPointer<TFhyxsjl> g_screen;
}

TFhyxsjl *Fhyxsjl() {
    return screenOfRun(g_screen);
}
