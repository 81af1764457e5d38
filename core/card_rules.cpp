/*
 * Builds a card type's one-line rule text, reads the stored category text as a number, and adds
 * months to a date, all without the database.
 */
#include "core/card_rules.h"

#include "core/numbers.h"

QString typeRuleText(int category, double fee, qint64 value) {
    const QString je = shortestDecimal(fee);
    const QString sz = QString::number(value);
    switch (category) {
    // A points card's text uses only the value and ignores the fee: value 10 gives "每消费10元积1分".
    case PointsCard:
        return QStringLiteral("每消费") + sz + QStringLiteral("元积1分");
    case StoredValueCard:
        return QStringLiteral("每交费") + je + QStringLiteral("元,卡内充值") + sz +
               QStringLiteral("元");
    case CountCard:
        return QStringLiteral("每交费") + je + QStringLiteral("元,可消费") + sz +
               QStringLiteral("次");
    case PeriodCard:
        return QStringLiteral("每交费") + je + QStringLiteral("元,可消费") + sz +
               QStringLiteral("个月");
    default:
        return {};
    }
}

int categoryOf(const QString &lb) {
    return static_cast<int>(parseInteger(lb).value_or(0));
}

// QDate::addMonths already clamps, so the last day of January plus one month gives the last day of
// February.
QDate addMonthsClamped(const QDate &from, int months) {
    return from.addMonths(months);
}
