/*
 * Shows the membership cards issued, with their card type, over the data module's Qbljl list. By
 * default it lists the cards whose issue date falls in the current month. The filter uses the
 * shared four-text dialog and bounds a.f_blrq by whole days.
 */
#include "records/issue_records_screen.h"

#include "core/data_module.h"
#include "ui/form_parts.h"

#include <QLabel>
#include <QPointer>

namespace {
// The default selection and the filter share this select, so both show the same columns.
const QString kSelect = selectWithTypeName("d_kpxx");
} // namespace

TFhykbljl::TFhykbljl(QWidget *parent)
    : RecordBrowser("Fhykbljl", QStringLiteral("会员卡办理统计表"), &TDM::Qbljl,
                    {{QStringLiteral("会员卡号"), QStringLiteral("f_kmh")},
                     {QStringLiteral("卡类型"), QStringLiteral("kplb")},
                     {QStringLiteral("会员姓名"), QStringLiteral("f_khmc"), Footer::Count},
                     {QStringLiteral("联系电话"), QStringLiteral("f_dh")},
                     {QStringLiteral("单位名称"), QStringLiteral("f_dwmc")},
                     {QStringLiteral("办理日期"), QStringLiteral("f_blrq")},
                     {QStringLiteral("初始金额"), QStringLiteral("f_csje"), Footer::SumMoney, true},
                     {QStringLiteral("备注"), QStringLiteral("f_bz")}},
                    QStringLiteral("hykbljlb.frf"), parent) {
    // Counted from the first shown column, columns 1, 3, 5 and 6 are written as text: card number,
    // member name, unit name and issue date.
    setExport(QStringLiteral("会员卡办理统计表"), QStringLiteral("A1:h1"), QStringLiteral("A2:h2"),
              {1, 3, 5, 6});
}

Statement TFhykbljl::defaultStatement(const QDate &today) const {
    // Example: any day of month 3 of year Y gives the key "Y-03". The range then holds every issue
    // date of that month.
    const auto [from, to] = prefixRange(today.toString(QStringLiteral("yyyy-MM")));
    return {kSelect + QStringLiteral(" where f_blrq >= :from and f_blrq < :to order by a.f_id"),
            {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}};
}

std::optional<Statement> TFhykbljl::askFilter() {
    // " where 1=1 " lets the filter's conditions, each starting with " and ", be appended as they
    // come.
    return askFourTextFilter(kSelect + QStringLiteral(" where 1=1 "), QStringLiteral("办理日期 ："),
                             QStringLiteral("a.f_blrq"));
}

namespace {
QPointer<TFhykbljl> g_screen;
}

TFhykbljl *Fhykbljl() {
    return screenOfRun(g_screen);
}
