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
    const QDate monthStart = firstOfMonth(today);
    const QDate first = monthStart.addMonths(-23);

    // The takings of every day of the last 24 months up to today, in one pass
    // over the date index (grouped by the indexed day, nothing to sort): the
    // figures on top, the last 30 days and the months are sums of these days.
    QMap<QString, double> daily;
    eachRow(db,
            QStringLiteral("select f_rq,sum(f_xfje) from d_xsjl where f_rq >= :from and "
                           "f_rq < :to group by f_rq"),
            first, tomorrow,
            [&](QSqlQuery &r) { daily.insert(r.value(0).toString(), r.value(1).toDouble()); });
    const QString todayText = dateText(today);
    const QString monthText = dateText(monthStart);
    const QString yearText = dateText(QDate(today.year(), 1, 1));
    QMap<QString, double> takingsByMonth;
    for (auto it = daily.cbegin(); it != daily.cend(); ++it) {
        takingsByMonth[it.key().left(7)] += it.value();
        if (it.key() >= yearText)
            f.thisYear += it.value();
        if (it.key() >= monthText)
            f.thisMonth += it.value();
        if (it.key() == todayText)
            f.today += it.value();
    }
    for (int i = 29; i >= 0; --i) {
        const QDate d = today.addDays(-i);
        f.days << d;
        f.dailyTakings << daily.value(dateText(d));
    }

    QSqlQuery q(db);
    // From the type-code index alone, which carries status and balance.
    execOrThrow(q, QStringLiteral("select coalesce(sum(f_syje),0) from d_kpxx where f_kplb in "
                                  "(select f_bh from d_kplx where f_lb='2') and "
                                  "trim(coalesce(f_flag,'')) in ('正常','挂失')"));
    f.storedValueHeld = q.next() ? q.value(0).toDouble() : 0.0;
    q.finish();

    // This month up to today, as the figures on top count it.
    const QMap<QString, double> renewalsByMonth =
        perMonth(db, QStringLiteral("d_xfjl"), QStringLiteral("f_rq"),
                 QStringLiteral("sum(f_xfje)"), monthStart.addMonths(-11), tomorrow);
    const QMap<QString, double> cardsByMonth =
        perMonth(db, QStringLiteral("d_kpxx"), QStringLiteral("f_blrq"), QStringLiteral("count(*)"),
                 monthStart.addMonths(-11), tomorrow);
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
    QMap<QString, int> categoryOfType;
    execOrThrow(q, QStringLiteral("select f_bh,f_lb from d_kplx"));
    while (q.next())
        categoryOfType.insert(q.value(0).toString(), categoryOf(q.value(1).toString()));
    q.finish();
    eachRow(db,
            QStringLiteral("select f_kplb,sum(f_xfje) from d_xsjl where f_rq >= :from and "
                           "f_rq < :to group by f_kplb"),
            period.from, period.to.addDays(1), [&](QSqlQuery &r) {
                int category = categoryOfType.value(r.value(0).toString());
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
