#pragma once
// The figures of the business overview, each read by one SQL aggregate over
// an indexed date range (f_rq >= :from and f_rq < :to): takings, the money
// members hold on stored-value cards, takings per day and month, by card
// category, renewals against takings, cards by status and new cards.

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A range of days, both ends included.
struct DayRange {
    QDate from;
    QDate to;
};

// The period choices of the category chart.
enum class OverviewPeriod { ThisMonth, Last30Days, ThisYear, Range };

// The days of a period choice on `today`; Range is [rangeFrom, rangeTo]
// (swapped when given the wrong way round).
DayRange periodDays(OverviewPeriod period, const QDate &today, const QDate &rangeFrom,
                    const QDate &rangeTo);

struct OverviewFigures {
    double today = 0;           // takings today
    double thisMonth = 0;       // takings this month
    double thisYear = 0;        // takings this year
    double storedValueHeld = 0; // balances of stored-value cards "正常" or "挂失"

    QList<QDate> days; // the last 30 days, ending today
    QList<double> dailyTakings;

    QStringList months;            // the last 12 months, "yyyy-mm", ending this month
    QList<double> monthlyTakings;  // per month
    QList<double> yearEarlier;     // the same months a year earlier
    QList<double> monthlyRenewals; // top-ups and renewals (d_xfjl) per month
    QList<int> newCards;           // cards issued per month

    // Takings of the chosen period by card category (1 to 4; 0 for a type
    // code of no known category).
    QMap<int, double> byCategory;
    // Cards by status; "正常", "挂失", "作废" and "欠费" always present.
    QMap<QString, int> cardsByStatus;
};

// Reads every figure on `today`; the category chart's period is `period`.
// Throws DbError.
OverviewFigures readOverview(const QSqlDatabase &db, const QDate &today, const DayRange &period);
