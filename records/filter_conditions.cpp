/*
 * Builds the extra where-clause text and named binds for the record filters from the values of a
 * query dialog. Every builder starts with the date range, then adds a like test for each text
 * field that is not blank. Each piece begins with " and ", so the base statement must already end
 * in a where condition. prefixRange turns a text prefix into a half-open range for comparisons.
 */
#include "records/filter_conditions.h"

#include "core/data_module.h"
#include "core/numbers.h"

namespace {

enum class Match { Contains, EndsWith };

void addDateRange(SqlConditions &c, const QString &column, const FilterValues &v,
                  DateBounds bounds) {
    QString from = dateText(v.from);
    QString to = dateText(v.to);
    // LossTimes bounds compare against date-and-time text, running from the start of the first day
    // to 23:59:00 of the last.
    if (bounds == DateBounds::LossTimes) {
        from += QStringLiteral(" 00:00:00");
        to += QStringLiteral(" 23:59:00");
    }
    c.sql += QStringLiteral(" and ") + column + QStringLiteral(" >= :rq1 and ") + column +
             QStringLiteral(" <= :rq2");
    c.binds.insert(QStringLiteral("rq1"), from);
    c.binds.insert(QStringLiteral("rq2"), to);
}

void addText(SqlConditions &c, const QString &column, const QString &slot, const QString &typed,
             Match match) {
    // Blank or whitespace-only input adds no condition, so that field does not filter.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    // The escape clause makes backslash the escape character of the pattern built below.
    c.sql += QStringLiteral(" and ") + column + QStringLiteral(" like :") + slot +
             QStringLiteral(" escape '\\'");
    // Card numbers, phones and units use %text% and match anywhere; names use %text and must end
    // with the text, so 123 becomes %123% or %123.
    QString pattern = QLatin1Char('%') + likeEscape(text);
    if (match == Match::Contains)
        pattern += QLatin1Char('%');
    c.binds.insert(slot, pattern);
}

SqlConditions conditions(const FilterValues &v, const QString &dateColumn, DateBounds bounds,
                         bool withPhoneAndUnit) {
    SqlConditions c;
    addDateRange(c, dateColumn, v, bounds);
    addText(c, QStringLiteral("a.f_kmh"), QStringLiteral("kh"), v.kh, Match::Contains);
    addText(c, QStringLiteral("a.f_khmc"), QStringLiteral("mc"), v.mc, Match::EndsWith);
    if (withPhoneAndUnit) {
        addText(c, QStringLiteral("a.f_dh"), QStringLiteral("dh"), v.dh, Match::Contains);
        addText(c, QStringLiteral("a.f_dwmc"), QStringLiteral("dw"), v.dw, Match::Contains);
    }
    return c;
}

} // namespace

SqlConditions cardAndNameConditions(const FilterValues &v, const QString &dateColumn,
                                    DateBounds bounds) {
    return conditions(v, dateColumn, bounds, false);
}

SqlConditions fourTextConditions(const FilterValues &v, const QString &dateColumn,
                                 DateBounds bounds) {
    return conditions(v, dateColumn, bounds, true);
}

SqlConditions cardListConditions(const FilterValues &v, const QString &dateColumn) {
    SqlConditions c = conditions(v, dateColumn, DateBounds::Days, true);
    const QString status = v.zt.trimmed();
    // The status 全部 adds no test; any other status, trimmed, must equal f_flag exactly.
    if (status != QStringLiteral("全部")) {
        c.sql += QStringLiteral(" and a.f_flag = :zt");
        c.binds.insert(QStringLiteral("zt"), status);
    }
    return c;
}

QPair<QString, QString> prefixRange(const QString &prefix) {
    QString next = prefix;
    // An empty prefix gives an empty upper bound as well.
    if (!next.isEmpty())
        next.back() = QChar(next.back().unicode() + 1);
    return {prefix, next};
}
