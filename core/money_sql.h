#pragma once
// The rounding of amounts in SQL, written in one place: every statement that
// computes a balance or points rounds the result to four decimal places, so
// that ten thousand bookings of 0.10 leave an exact figure. Another engine
// spells the rounding of a REAL differently; only this file changes then.

#include <QString>

// The SQL text of `expression` rounded to four decimal places:
// roundedAmount("coalesce(f_syje,0)+:credit") is
// "round(coalesce(f_syje,0)+:credit,4)".
QString roundedAmount(const QString &expression);
