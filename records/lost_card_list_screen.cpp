/*
 * Lists every card whose status is "挂失", with its card type, over the data module's Qhykxx1 list.
 * Unlike the other record lists, its default selection has no date range. The filter narrows the
 * rows by loss time through the shared four-text dialog. A leading "补办" button opens the
 * replacement screen for the card the operator picked, then recounts the footer.
 */
#include "records/lost_card_list_screen.h"

#include "cards/replacement_screen.h"
#include "core/data_module.h"
#include "ui/form_parts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
const QString kSelect = selectWithTypeName("d_kpxx") + QStringLiteral(" where f_flag='挂失'");
} // namespace

TFhykxx1::TFhykxx1(QWidget *parent)
    : RecordBrowser("Fhykxx1", QStringLiteral("已挂失会员卡信息一览表"), &TDM::Qhykxx1,
                    {{QStringLiteral("挂失时间"), QStringLiteral("f_gssj")},
                     {QStringLiteral("会员卡号"), QStringLiteral("f_kmh")},
                     {QStringLiteral("卡类型"), QStringLiteral("kplb")},
                     {QStringLiteral("会员姓名"), QStringLiteral("f_khmc")},
                     {QStringLiteral("联系电话"), QStringLiteral("f_dh")},
                     {QStringLiteral("单位名称"), QStringLiteral("f_dwmc")},
                     {QStringLiteral("办理日期"), QStringLiteral("f_blrq")},
                     {QStringLiteral("初始金额"), QStringLiteral("f_csje"), Footer::SumMoney, true},
                     {QStringLiteral("卡内余额"), QStringLiteral("f_syje"), Footer::SumMoney, true},
                     {QStringLiteral("状态"), QStringLiteral("f_flag")},
                     {QStringLiteral("备注"), QStringLiteral("f_bz")}},
                    QStringLiteral("hykxxb1.frf"), parent) {
    // Counted from the first shown column, columns 1, 2, 5 and 6 are written as text: loss time,
    // card number, telephone and unit name.
    setExport(QStringLiteral("会员卡挂失一览表"), QStringLiteral("A1:k1"), QStringLiteral("A2:k2"),
              {1, 2, 5, 6});
    // Inserted before "刷新", so "补办" leads the button row.
    XPButton1 = addLeadingButton("XPButton1", QStringLiteral("补办"));
    connect(XPButton1, &QPushButton::clicked, this, &TFhykxx1::XPButton1Click);
}

// The day is ignored, so every lost card shows, however long ago it was reported.
Statement TFhykxx1::defaultStatement(const QDate &) const {
    return {kSelect + QStringLiteral(" order by a.f_id"), {}};
}

std::optional<Statement> TFhykxx1::askFilter() {
    return askFourTextFilter(kSelect, QStringLiteral("挂失日期 ："), QStringLiteral("a.f_gssj"),
                             DateBounds::LossTimes);
}

void TFhykxx1::XPButton1Click() {
    // With no rows there is no card to replace, so the replacement screen is not opened.
    if (list()->isEmpty())
        return;
    // The replacement reads the list again itself after a replacement.
    Fhykbb()->exec();
    // exec returns only after the replacement screen closes. The footer is then recounted because
    // the rows may have changed under the grid.
    updateFooter();
}

namespace {
QPointer<TFhykxx1> g_screen;
}

TFhykxx1 *Fhykxx1() {
    return screenOfRun(g_screen);
}
