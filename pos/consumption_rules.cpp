/*
 * Turns typed amount, discount and divisor text into payable text and points.
 */
#include "pos/consumption_rules.h"

#include "core/numbers.h"

QString payableText(const QString &amount, const QString &discount) {
    // Amount 100 with discount 8.5 gives 100×8.5÷10 = 85.
    return formatMoney(numberOr(amount, 0.0) * numberOr(discount, 10.0) / 10.0);
}

qint64 pointsEarned(const QString &payable, const QString &divisor) {
    const double per = numberOr(divisor, 1.0);
    if (per <= 0.0)
        return 0;
    return roundHalfEven(numberOr(payable, 0.0) / per);
}
