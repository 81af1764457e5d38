// Card category rules: the type rule text, the category of a type, months ahead.

#include "core/card_rules.h"

#include <QTest>

class TestCardRules : public QObject {
    Q_OBJECT
  private slots:
    void ruleText_data();
    void ruleText();
    void category_data();
    void category();
    void addMonths_data();
    void addMonths();
};

// Category 1's text has no fee; categories 2, 3 and 4 name the fee and the value. Fees lose
// trailing zeros: 100.00 gives "100", while 99.5 stays "99.5".
void TestCardRules::ruleText_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<double>("fee");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("points") << 1 << 0.0 << qint64(10) << QStringLiteral("每消费10元积1分");
    QTest::newRow("points ignores a fee")
        << 1 << 5.0 << qint64(10) << QStringLiteral("每消费10元积1分");
    QTest::newRow("stored value") << 2 << 100.0 << qint64(110)
                                  << QStringLiteral("每交费100元,卡内充值110元");
    QTest::newRow("fee 99.5") << 2 << 99.5 << qint64(110)
                              << QStringLiteral("每交费99.5元,卡内充值110元");
    QTest::newRow("fee 100.00") << 2 << 100.00 << qint64(110)
                                << QStringLiteral("每交费100元,卡内充值110元");
    // 12.2 + 0.3 is not exactly 12.5 as a double, yet the text must read "12.5", so the fee is
    // rounded rather than printed with every digit.
    QTest::newRow("fee 12.50, binary noise")
        << 2 << (12.2 + 0.3) << qint64(5) << QStringLiteral("每交费12.5元,卡内充值5元");
    // Four decimals are kept, so 0.1234 is not cut to two.
    QTest::newRow("four decimals")
        << 3 << 0.1234 << qint64(3) << QStringLiteral("每交费0.1234元,可消费3次");
    QTest::newRow("count") << 3 << 100.0 << qint64(10) << QStringLiteral("每交费100元,可消费10次");
    QTest::newRow("period") << 4 << 100.0 << qint64(1) << QStringLiteral("每交费100元,可消费1个月");
    // A negative value is printed as it is, not refused.
    QTest::newRow("negative value")
        << 4 << 0.0 << qint64(-2) << QStringLiteral("每交费0元,可消费-2个月");
    // Any category outside 1 to 4 gives an empty text.
    QTest::newRow("unknown 0") << 0 << 100.0 << qint64(1) << QString();
    QTest::newRow("unknown 5") << 5 << 100.0 << qint64(1) << QString();
}

void TestCardRules::ruleText() {
    QFETCH(int, category);
    QFETCH(double, fee);
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(typeRuleText(category, fee, value), text);
}

// categoryOf trims blanks and accepts a leading zero; an empty, non-numeric or decimal string
// gives 0.
void TestCardRules::category_data() {
    QTest::addColumn<QString>("lb");
    QTest::addColumn<int>("category");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("blanks") << " 2 " << 2;
    QTest::newRow("leading zero") << "03" << 3;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("text") << "x" << 0;
    QTest::newRow("decimal") << "1.5" << 0;
}

void TestCardRules::category() {
    QFETCH(QString, lb);
    QFETCH(int, category);
    QCOMPARE(categoryOf(lb), category);
}

// The day is clamped to the last day of the target month: 31 January plus one month is 29 February
// in 2024 and 28 February in 2023, and 29 February 2024 plus twelve months is 28 February 2025.
void TestCardRules::addMonths_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("to");
    QTest::newRow("leap day plus a year") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
    QTest::newRow("31 January, leap year") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("31 January") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 March to April") << QDate(2024, 3, 31) << 1 << QDate(2024, 4, 30);
    // Months past December carry into the next year: 15 November plus three months is 15 February.
    QTest::newRow("over the year end") << QDate(2024, 11, 15) << 3 << QDate(2025, 2, 15);
    QTest::newRow("no months") << QDate(2024, 6, 15) << 0 << QDate(2024, 6, 15);
}

void TestCardRules::addMonths() {
    QFETCH(QDate, from);
    QFETCH(int, months);
    QFETCH(QDate, to);
    QCOMPARE(addMonthsClamped(from, months), to);
}

QTEST_MAIN(TestCardRules)
#include "test_card_rules.moc"
