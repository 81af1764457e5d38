#include "records/overview_figures.h"

#include "core/card_rules.h"
#include "core/data_module.h"
#include "core/numbers.h"

#include <QSqlQuery>
#include <utility>

namespace {

QDate firstOfMonth(const QDate &d) {
    return QDate(d.year(), d.month(), 1);
}

// Runs a statement over the range [from, to) of days and calls fn for each row.
template <typename Fn>
void eachRow(const QSqlDatabase &db, const QString &sql, const QDate &from, const QDate &to,
             Fn fn) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    q.bindValue(QStringLiteral(":from"), dateText(from));
    q.bindValue(QStringLiteral(":to"), dateText(to));
    execOrThrow(q);
    while (q.next())
        fn(q);
}

// The sum of f_xfje of a record table over [from, to).
double takings(const QSqlDatabase &db, const QDate &from, const QDate &to) {
    double sum = 0;
    eachRow(db,
            QStringLiteral("select coalesce(sum(f_xfje),0) from d_xsjl where f_rq >= :from and "
                           "f_rq < :to"),
            from, to, [&](QSqlQuery &q) { sum = q.value(0).toDouble(); });
    return sum;
}

// Per month "yyyy-mm" of a table's date column over [from, to): the sum of
// `value`.
QMap<QString, double> perMonth(const QSqlDatabase &db, const QString &table,
                               const QString &dateColumn, const QString &value, const QDate &from,
                               const QDate &to) {
    QMap<QString, double> out;
    eachRow(db,
            QStringLiteral("select substr(%2,1,7),%3 from %1 where %2 >= :from and %2 < :to "
                           "group by substr(%2,1,7)")
                .arg(table, dateColumn, value),
            from, to,
            [&](QSqlQuery &q) { out.insert(q.value(0).toString(), q.value(1).toDouble()); });
    return out;
}

} // namespace

DayRange periodDays(OverviewPeriod period, const QDate &today, const QDate &rangeFrom,
                    const QDate &rangeTo) {
    switch (period) {
    case OverviewPeriod::ThisMonth:
        return {firstOfMonth(today), today};
    case OverviewPeriod::Last30Days:
        return {today.addDays(-29), today};
    case OverviewPeriod::ThisYear:
        return {QDate(today.year(), 1, 1), today};
    case OverviewPeriod::Range:
        break;
    }
    return rangeFrom <= rangeTo ? DayRange{rangeFrom, rangeTo} : DayRange{rangeTo, rangeFrom};
}

OverviewFigures readOverview(const QSqlDatabase &db, const QDate &today, const DayRange &period) {
    OverviewFigures f;
    const QDate tomorrow = today.addDays(1);
    f.today = takings(db, today, tomorrow);
    f.thisMonth = takings(db, firstOfMonth(today), tomorrow);
    f.thisYear = takings(db, QDate(today.year(), 1, 1), tomorrow);

    QSqlQuery q(db);
    execOrThrow(q, QStringLiteral("select coalesce(sum(f_syje),0) from d_kpxx where f_flag in "
                                  "('正常','挂失') and f_kplb in (select f_bh from d_kplx where "
                                  "f_lb='2')"));
    f.storedValueHeld = q.next() ? q.value(0).toDouble() : 0.0;
    q.finish();

    // The last 30 days.
    QMap<QString, double> daily;
    eachRow(db,
            QStringLiteral("select f_rq,sum(f_xfje) from d_xsjl where f_rq >= :from and "
                           "f_rq < :to group by f_rq"),
            today.addDays(-29), tomorrow,
            [&](QSqlQuery &r) { daily.insert(r.value(0).toString(), r.value(1).toDouble()); });
    for (int i = 29; i >= 0; --i) {
        const QDate d = today.addDays(-i);
        f.days << d;
        f.dailyTakings << daily.value(dateText(d));
    }

    // The last 12 months and the 12 before them, in one pass each.
    const QDate monthStart = firstOfMonth(today);
    const QDate nextMonth = monthStart.addMonths(1);
    const QDate first = monthStart.addMonths(-23);
    const QMap<QString, double> takingsByMonth =
        perMonth(db, QStringLiteral("d_xsjl"), QStringLiteral("f_rq"),
                 QStringLiteral("sum(f_xfje)"), first, nextMonth);
    const QMap<QString, double> renewalsByMonth =
        perMonth(db, QStringLiteral("d_xfjl"), QStringLiteral("f_rq"),
                 QStringLiteral("sum(f_xfje)"), monthStart.addMonths(-11), nextMonth);
    const QMap<QString, double> cardsByMonth =
        perMonth(db, QStringLiteral("d_kpxx"), QStringLiteral("f_blrq"), QStringLiteral("count(*)"),
                 monthStart.addMonths(-11), nextMonth);
    for (int i = 11; i >= 0; --i) {
        const QString month = monthStart.addMonths(-i).toString(QStringLiteral("yyyy-MM"));
        const QString before = monthStart.addMonths(-i - 12).toString(QStringLiteral("yyyy-MM"));
        f.months << month;
        f.monthlyTakings << takingsByMonth.value(month);
        f.yearEarlier << takingsByMonth.value(before);
        f.monthlyRenewals << renewalsByMonth.value(month);
        f.newCards << static_cast<int>(cardsByMonth.value(month));
    }

    // By the category of the record's card type; a record keeps its type
    // code, so the purchases of cards deleted since count too.
    eachRow(db,
            QStringLiteral("select (select f_lb from d_kplx where f_bh=a.f_kplb),sum(a.f_xfje) "
                           "from d_xsjl a where a.f_rq >= :from and a.f_rq < :to group by 1"),
            period.from, period.to.addDays(1), [&](QSqlQuery &r) {
                int category = categoryOf(r.value(0).toString());
                if (category < PointsCard || category > PeriodCard)
                    category = 0;
                f.byCategory[category] += r.value(1).toDouble();
            });

    for (const char *status : {"正常", "挂失", "作废", "欠费"})
        f.cardsByStatus.insert(QString::fromUtf8(status), 0);
    execOrThrow(q, QStringLiteral("select f_flag,count(*) from d_kpxx group by f_flag"));
    while (q.next())
        f.cardsByStatus[q.value(0).toString().trimmed()] += q.value(1).toInt();
    return f;
}
