// Number parsing, display formats and rounding rules.
#include "core/numbers.h"

#include <QtTest>

// Checks the free functions for numbers through QtTest data tables. parseNumber, parseInteger and
// their fallback and throwing forms read plain decimal text. formatMoney and shortestDecimal turn
// doubles into text, and roundHalfEven rounds to a whole qint64. The date and time helpers render
// fixed, zero-padded fields.
class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    // Outer blanks are trimmed and a minus sign is allowed, but exponents, commas and inner blanks
    // are refused.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "12" << true << 12.0;
        QTest::newRow("blanks") << "  12.50 " << true << 12.5;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("leading stop") << ".5" << true << 0.5;
        QTest::newRow("trailing stop") << "5." << true << 5.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("two stops") << "1.2.3" << false << 0.0;
        QTest::newRow("exponent") << "1e5" << false << 0.0;
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("inner blank") << "1 5" << false << 0.0;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = parseNumber(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void integers() {
        QCOMPARE(parseInteger(" 42 ").value_or(-1), 42);
        QVERIFY(!parseInteger("1.5"));
        QVERIFY(!parseInteger(""));
        QCOMPARE(numberOr("x", 10.0), 10.0);
        QVERIFY_THROWS_EXCEPTION(std::exception, requireNumber("12a"));
    }

    void formats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("shortest");
        QTest::newRow("whole") << 100.0 << "100.00" << "100";
        QTest::newRow("half") << 12.5 << "12.50" << "12.5";
        // The double nearest 2.675 lies just below it, yet formatMoney is expected to give 2.68,
        // while shortestDecimal keeps "2.675".
        QTest::newRow("decimal half-cent") << 2.675 << "2.68" << "2.675";
        QTest::newRow("zero") << 0.0 << "0.00" << "0";
        // A tiny negative rounds to "0.00" with no minus sign.
        QTest::newRow("negative tiny") << -0.001 << "0.00" << "-0.001";
        QTest::newRow("four places") << 99.1234 << "99.12" << "99.1234";
    }
    void formats() {
        QFETCH(double, value);
        QFETCH(QString, money);
        QFETCH(QString, shortest);
        QCOMPARE(formatMoney(value), money);
        QCOMPARE(shortestDecimal(value), shortest);
    }

    void halfEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        // Exact ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("3.5") << 3.5 << qint64(4);
        QTest::newRow("2.51") << 2.51 << qint64(3);
        QTest::newRow("0.999") << 0.999 << qint64(1);
        QTest::newRow("0.499") << 0.499 << qint64(0);
        // The quotient lands a hair off 3.5 in binary, yet it must round as the tie does, to even
        // 4.
        QTest::newRow("binary noise 0.35/0.1") << 0.35 / 0.1 << qint64(4);
    }
    void halfEven() {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(roundHalfEven(value), rounded);
    }

    void dateTexts() {
        // Single-digit month, day, hour, minute and second check the zero padding.
        const QDateTime t(QDate(2024, 2, 9), QTime(8, 5, 3));
        QCOMPARE(dateText(t.date()), QStringLiteral("2024-02-09"));
        QCOMPARE(timeText(t.time()), QStringLiteral("08:05:03"));
        QCOMPARE(stampText(t), QStringLiteral("2024-02-09 08:05:03"));
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "test_numbers.moc"
