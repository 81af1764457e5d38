/*
 * Gives every number rule one pattern and one upper bound, and uses both in two places: in the
 * validator that makeNumberEntry installs beside a key filter, and in checkedNumber and
 * requireChecked at saving. The pattern limits the digits and decimals, and largest() caps the
 * parsed value where the digits alone allow too much. While typing, the validator also accepts
 * empty and unfinished text.
 */
#include "ui/number_entry.h"

#include "core/numbers.h"
#include "db/db_error.h"
#include "ui/key_filters.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace {

// The text a rule accepts, empty included (a box being typed into).
const QRegularExpression &pattern(NumberRule rule) {
    // Up to ten whole digits, then optionally a stop with up to two decimals; "12." matches too.
    static const QRegularExpression money(QStringLiteral("^[0-9]{0,10}(\\.[0-9]{0,2})?$"));
    static const QRegularExpression whole(QStringLiteral("^[0-9]{0,10}$"));
    // Two whole digits pass the pattern, and largest() then refuses values above 10: "9.5" is
    // taken, "12" refused.
    static const QRegularExpression discount(QStringLiteral("^[0-9]{0,2}(\\.[0-9]{0,2})?$"));
    static const QRegularExpression typeValue(QStringLiteral("^[0-9]{0,5}$"));
    switch (rule) {
    case NumberRule::Whole:
        return whole;
    case NumberRule::Discount:
        return discount;
    case NumberRule::TypeValue:
        return typeValue;
    // Money and Points share this rule.
    default:
        return money;
    }
}

// These rules get the digits-only key filter; the others also let the full stop through.
bool isWhole(NumberRule rule) {
    return rule == NumberRule::Whole || rule == NumberRule::TypeValue;
}

// The largest value beyond what the pattern's digits already bound.
double largest(NumberRule rule) {
    // For Money, Points and Whole the bound of 1e10 never refuses anything, since ten digits reach
    // at most 9999999999.99.
    switch (rule) {
    case NumberRule::Discount:
        return 10;
    case NumberRule::TypeValue:
        return 32767; // the card type's value column is a 16-bit number
    default:
        return 1e10;
    }
}

class NumberValidator : public QValidator {
  public:
    NumberValidator(NumberRule rule, QObject *parent) : QValidator(parent), m_rule(rule) {}

    // Empty text is Acceptable so the box can be cleared; Invalid refuses the edit outright, as
    // for the discount "10.5", which fits the pattern but is above 10.
    State validate(QString &input, int &) const override {
        if (input.isEmpty())
            return Acceptable;
        if (!pattern(m_rule).match(input).hasMatch())
            return Invalid;
        const std::optional<double> v = parseNumber(input);
        if (!v)
            return Intermediate; // a lone full stop, on the way to ".5"
        return *v <= largest(m_rule) ? Acceptable : Invalid;
    }

  private:
    NumberRule m_rule;
};

} // namespace

// Both the key filter and the validator are parented to the box.
void makeNumberEntry(QLineEdit *box, NumberRule rule, EnterKey enter) {
    box->installEventFilter(
        new NumberKeyFilter(isWhole(rule) ? NumberKeyFilter::Digits : NumberKeyFilter::Decimal, box,
                            enter == EnterKey::Passed));
    box->setValidator(new NumberValidator(rule, box));
}

// The text is trimmed first, so blanks around a number set by a program do not fail the check.
std::optional<double> checkedNumber(const QString &text, NumberRule rule) {
    const QString t = text.trimmed();
    if (!pattern(rule).match(t).hasMatch())
        return std::nullopt;
    const std::optional<double> v = parseNumber(t);
    if (!v || *v > largest(rule))
        return std::nullopt;
    return v;
}

double requireChecked(const QString &text, NumberRule rule) {
    if (const auto v = checkedNumber(text, rule))
        return *v;
    throw DbError(QStringLiteral("数值不符合要求：") + text.trimmed());
}

qint64 requireCheckedWhole(const QString &text, NumberRule rule) {
    Q_ASSERT(isWhole(rule));
    // The whole-number rules allow no full stop, so the cast keeps the value intact; the assertion
    // holds only in debug builds.
    return static_cast<qint64>(requireChecked(text, rule));
}
