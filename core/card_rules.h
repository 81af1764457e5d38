#pragma once
// Rules of the card categories that need no screen.

#include <QDate>
#include <QString>

// The four card categories, stored in d_kplx.f_lb as "1".."4".
enum CardCategory { PointsCard = 1, StoredValueCard = 2, CountCard = 3, PeriodCard = 4 };

// The one-line rule text of a card type from its category, fee and value:
// "每消费10元积1分", "每交费100元,卡内充值110元", "每交费100元,可消费10次",
// "每交费100元,可消费1个月"; empty for an unknown category.
QString typeRuleText(int category, double fee, qint64 value);

// The category text of d_kplx.f_lb read as a whole number; 0 when unreadable.
int categoryOf(const QString &lb);

// from plus months; a day the target month lacks becomes its last day.
QDate addMonthsClamped(const QDate &from, int months);
