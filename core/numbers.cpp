/*
 * Parses operator-typed numbers strictly, formats amounts, dates and times as stored text, and
 * rounds. Each parser first matches the trimmed text against a pattern and only then converts it.
 * The require forms turn a refusal into a DbError, so a save fails as a database error would.
 */
#include "core/numbers.h"

#include "db/db_error.h"

#include <QRegularExpression>
#include <cfenv>
#include <cmath>

std::optional<double> parseNumber(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A digit run too long for a double is refused here rather than returned as infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> parseInteger(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Digits beyond the qint64 range pass the pattern but make toLongLong fail, so they read as no
    // number.
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double numberOr(const QString &text, double def) { return parseNumber(text).value_or(def); }

double requireNumber(const QString &text) {
    if (const auto v = parseNumber(text))
        return *v;
    throw DbError(QStringLiteral("不是数字：") + text.trimmed());
}

qint64 requireInteger(const QString &text) {
    if (const auto v = parseInteger(text))
        return *v;
    throw DbError(QStringLiteral("不是整数：") + text.trimmed());
}

QString formatMoney(double v) {
    // Amounts carry at most four decimals; the tiny nudge puts values such as
    // 2.675 (stored as 2.67499999...) on the side their decimal text shows.
    const double cents = std::round(v * 100.0 + (v >= 0 ? 1e-6 : -1e-6));
    QString s = QString::number(cents / 100.0, 'f', 2);
    // -0.004 rounds to minus zero cents and would print with a minus sign.
    if (s == QStringLiteral("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

QString shortestDecimal(double v) {
    // Rounding to four places first lets 12.50004 print as "12.5" once the trailing zeros and stop
    // are trimmed.
    const double r = std::round(v * 10000.0) / 10000.0;
    QString s = QString::number(r, 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QStringLiteral("-0"))
        s = QStringLiteral("0");
    return s;
}

qint64 roundHalfEven(double v) {
    // Settle binary noise first (0.35 / 0.1 must count as 3.5), then round
    // exact halves to even.
    const double settled = std::round(v * 1e9) / 1e9;
    // nearbyint follows the current rounding mode, so nearest-even is set for this call and the
    // caller's mode is put back.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(settled);
    std::fesetround(old);
    return static_cast<qint64>(r);
}

QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString timeText(const QTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

QString stampText(const QDateTime &dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
