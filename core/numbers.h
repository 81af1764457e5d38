#pragma once
// Number and date texts: the one strict parser for numbers typed by the
// operator, the display formats, and the rounding rules.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Trimmed text of an optional sign, digits and at most one full stop with at
// least one digit ("12", "-3", "12.50", ".5"); anything else is no number.
std::optional<double> parseNumber(const QString &text);
// Trimmed text of an optional sign and decimal digits only.
std::optional<qint64> parseInteger(const QString &text);

// The number, or def when the text is empty or not a number.
double numberOr(const QString &text, double def);

// Thrown-on-failure form for values a statement takes "as a number": text
// that is not a number fails the save exactly as a refusing database would.
double requireNumber(const QString &text);
qint64 requireInteger(const QString &text);

// The display format "0.00": two decimals, halves away from zero.
QString formatMoney(double v);
// Shortest decimal form of an amount of at most four decimals: 100, 12.5, 99.5.
QString shortestDecimal(double v);
// Nearest whole number, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 roundHalfEven(double v);

// Stored text formats of dates and times.
QString dateText(const QDate &d);       // yyyy-mm-dd
QString timeText(const QTime &t);       // hh:nn:ss
QString stampText(const QDateTime &dt); // yyyy-mm-dd hh:nn:ss
