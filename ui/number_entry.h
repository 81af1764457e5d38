#pragma once
// The one entry for every amount, discount, points and uses box: a validator
// on the box, so that only what the box's rule accepts gets in, typed or
// pasted; and the check of the value itself at saving, which also covers
// text a program put into the box.

#include <QString>
#include <optional>

class QLineEdit;

// What a box takes. Every rule refuses signs, blanks inside and anything but
// the digits 0-9 and one full stop; the value is never negative.
enum class NumberRule {
    Money,     // yuan: up to ten digits and two decimals
    Points,    // points that may be fractional (initial, exchanged): as Money
    Whole,     // whole points earned, uses, level bounds: up to ten digits
    Discount,  // discount in tenths ("折"): 0 to 10, two decimals
    TypeValue, // a card type's value (divisor, credit, uses, months): 0 to 32767
};

// Whether Enter reaches the box (for a box where Enter moves on) or is
// dropped, as in the boxes of a purchase, where a card reader's Enter must
// not act.
enum class EnterKey { Dropped, Passed };

// Installs the rule's validator and key filter on the box (owned by the box).
void makeNumberEntry(QLineEdit *box, NumberRule rule, EnterKey enter = EnterKey::Dropped);

// The trimmed text's value when it is a number the rule accepts, else none.
std::optional<double> checkedNumber(const QString &text, NumberRule rule);

// Thrown-on-failure forms for the save path: a value the rule refuses fails
// the save exactly as text that is not a number (DbError).
double requireChecked(const QString &text, NumberRule rule);
qint64 requireCheckedWhole(const QString &text, NumberRule rule);
