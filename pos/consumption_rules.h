#pragma once
// Rules of a points-card purchase that need no screen: the payable amount
// from amount and discount, and the points it earns.

#include <QString>

// amount × discount ÷ 10 as "0.00" text. The discount is in tenths (10 is full
// price, 8.5 is 85 %). An empty or unreadable amount counts as 0, an empty or
// unreadable discount as 10.
QString payableText(const QString &amount, const QString &discount);

// Points earned by a payable amount: payable ÷ divisor, to the nearest whole
// number with exact halves to the even neighbour. An empty or unreadable
// payable counts as 0, an empty or unreadable divisor as 1; a divisor of 0 or
// less earns nothing.
qint64 pointsEarned(const QString &payable, const QString &divisor);
