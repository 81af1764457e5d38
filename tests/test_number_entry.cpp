// The number entry of amount, discount, points and uses boxes: what each rule
// takes at saving, and what a box lets in when typed or pasted.
#include "ui/number_entry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Drives the number-entry helpers two ways. checkedNumber and requireChecked read text under each
// NumberRule and must agree on acceptance and value. makeNumberEntry is attached to a real
// QLineEdit that takes typed keys and clipboard pastes, and the box's text afterwards is compared.
// A last case checks how the Return key is handled by default and under EnterKey::Passed. The
// macro lets NumberRule travel through QTest data columns.
Q_DECLARE_METATYPE(NumberRule)

class TestNumberEntry : public QObject {
    Q_OBJECT
  private slots:
    void checked_data();
    void checked();
    void box_data();
    void box();
    void enter();
};

// Each row gives a rule, raw text, whether it is accepted and the value expected; refused rows
// carry 0.0, which is never compared.
void TestNumberEntry::checked_data() {
    QTest::addColumn<NumberRule>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    const auto money = NumberRule::Money;
    QTest::newRow("money") << money << " 12.34 " << true << 12.34;
    QTest::newRow("money trailing stop") << money << "12." << true << 12.0;
    QTest::newRow("money leading stop") << money << ".5" << true << 0.5;
    QTest::newRow("money zero") << money << "0" << true << 0.0;
    // Money reaches ten integer digits with two decimals, so 9999999999.99 passes while the
    // eleven-digit 10000000000 is refused.
    QTest::newRow("money largest") << money << "9999999999.99" << true << 9999999999.99;
    QTest::newRow("money too large") << money << "10000000000" << false << 0.0;
    // Any sign is refused, even where the value would be zero.
    QTest::newRow("money negative") << money << "-5" << false << 0.0;
    QTest::newRow("money negative zero") << money << "-0" << false << 0.0;
    QTest::newRow("money plus sign") << money << "+5" << false << 0.0;
    // More than two decimals is refused, whether the value is large or below a cent.
    QTest::newRow("money five decimals") << money << "12.34567" << false << 0.0;
    QTest::newRow("money below a cent") << money << "0.00001" << false << 0.0;
    QTest::newRow("money exponent") << money << "1e3" << false << 0.0;
    QTest::newRow("money infinity") << money << "inf" << false << 0.0;
    QTest::newRow("money full-width digits") << money << "１２" << false << 0.0;
    QTest::newRow("money empty") << money << "" << false << 0.0;
    QTest::newRow("money lone stop") << money << "." << false << 0.0;
    QTest::newRow("points fraction") << NumberRule::Points << "10.5" << true << 10.5;
    // Points accepts a fraction, yet a minus sign is still refused.
    QTest::newRow("points negative") << NumberRule::Points << "-99999999999999" << false << 0.0;
    QTest::newRow("whole") << NumberRule::Whole << "120" << true << 120.0;
    QTest::newRow("whole fraction") << NumberRule::Whole << "12.5" << false << 0.0;
    QTest::newRow("whole trailing stop") << NumberRule::Whole << "12." << false << 0.0;
    QTest::newRow("whole too large") << NumberRule::Whole << "99999999999" << false << 0.0;
    QTest::newRow("discount") << NumberRule::Discount << "8.5" << true << 8.5;
    // Discount accepts up to 10 inclusive, so 10 passes and 10.01 fails.
    QTest::newRow("discount full price") << NumberRule::Discount << "10" << true << 10.0;
    QTest::newRow("discount above full price") << NumberRule::Discount << "10.01" << false << 0.0;
    // TypeValue takes whole numbers up to 32767 only.
    QTest::newRow("type value largest") << NumberRule::TypeValue << "32767" << true << 32767.0;
    QTest::newRow("type value too large") << NumberRule::TypeValue << "40000" << false << 0.0;
    QTest::newRow("type value fraction") << NumberRule::TypeValue << "1.5" << false << 0.0;
}

void TestNumberEntry::checked() {
    QFETCH(NumberRule, rule);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Both forms must agree: an empty optional on refusal pairs with a thrown exception, and an
    // accepted value is returned alike by both.
    const auto v = checkedNumber(text, rule);
    QCOMPARE(v.has_value(), ok);
    if (ok) {
        QCOMPARE(*v, value);
        QCOMPARE(requireChecked(text, rule), value);
    } else {
        QVERIFY_THROWS_EXCEPTION(std::exception, requireChecked(text, rule));
    }
}

// Rows give starting text, keys typed, clipboard text and expected final text; an empty typed or
// pasted column adds nothing at that step.
void TestNumberEntry::box_data() {
    QTest::addColumn<NumberRule>("rule");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    const auto money = NumberRule::Money;
    // Keys are judged one at a time against the text so far: from "1a2.5-x" only 1, 2, . and 5 are
    // kept.
    QTest::newRow("typed keys") << money << ""
                                << "1a2.5-x"
                                << ""
                                << "12.5";
    // The third decimal digit is refused, leaving "12.34".
    QTest::newRow("typed third decimal") << money << ""
                                         << "12.345"
                                         << ""
                                         << "12.34";
    // The second stop is dropped but later digits are still kept: "1.2.3" becomes "1.23".
    QTest::newRow("typed second stop") << money << ""
                                       << "1.2.3"
                                       << ""
                                       << "1.23";
    // Pasted at the end of an empty box gives "12.34"; pasting over the selection keeps "12.34";
    // appending would make "12.3412.34", which is refused.
    QTest::newRow("pasted amount") << money << ""
                                   << ""
                                   << "12.34"
                                   << "12.34";
    // A paste whose result would be refused leaves the box as it was, here empty.
    QTest::newRow("pasted negative") << money << ""
                                     << ""
                                     << "-5"
                                     << "";
    QTest::newRow("pasted minus beside digits") << money << "5"
                                                << ""
                                                << "-"
                                                << "5";
    QTest::newRow("pasted five decimals") << money << ""
                                          << ""
                                          << "12.34567"
                                          << "";
    QTest::newRow("pasted below a cent") << money << ""
                                         << ""
                                         << "0.00001"
                                         << "";
    // The box refuses blanks, although checkedNumber trims them.
    QTest::newRow("pasted blanks") << money << ""
                                   << ""
                                   << " 5"
                                   << "";
    QTest::newRow("pasted exponent") << money << ""
                                     << ""
                                     << "1e9"
                                     << "";
    QTest::newRow("pasted eleven digits") << money << ""
                                          << ""
                                          << "99999999999"
                                          << "";
    // Whole drops the stop and the letter, keeping "34".
    QTest::newRow("whole typed stop") << NumberRule::Whole << ""
                                      << "3.4b"
                                      << ""
                                      << "34";
    QTest::newRow("whole pasted fraction") << NumberRule::Whole << ""
                                           << ""
                                           << "12.34567"
                                           << "";
    QTest::newRow("whole pasted negative") << NumberRule::Whole << ""
                                           << ""
                                           << "-99999999999999"
                                           << "";
    // "1" is kept, "12" would pass 10 and is refused, then ".5" gives "1.5".
    QTest::newRow("discount typed above ten") << NumberRule::Discount << ""
                                              << "12.5"
                                              << ""
                                              << "1.5";
    // The last 0 would make 40000, above 32767, so "4000" remains.
    QTest::newRow("type value typed 40000") << NumberRule::TypeValue << ""
                                            << "40000"
                                            << ""
                                            << "4000";
}

void TestNumberEntry::box() {
    QFETCH(NumberRule, rule);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QLineEdit box;
    makeNumberEntry(&box, rule);
    box.show();
    box.setText(before);
    // Moves the cursor to the end so typed keys append to the starting text.
    box.end(false);
    QTest::keyClicks(&box, typed);
    if (!pasted.isEmpty()) {
        // Ctrl+V and the context menu's paste both reach QLineEdit::paste().
        QGuiApplication::clipboard()->setText(pasted);
        // Fails here if the clipboard did not take the text, rather than passing with nothing
        // pasted.
        QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
        // Three pastes follow: at the end, over the whole selection, and at the end again; the
        // expected text is what survives all three.
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        box.selectAll();
        box.paste();
        box.end(false);
        box.paste();
    }
    QCOMPARE(box.text(), after);
}

// With the default setting a Money box gives no returnPressed, while a Points box made with
// EnterKey::Passed emits it once.
void TestNumberEntry::enter() {
    QLineEdit dropped, passed;
    makeNumberEntry(&dropped, NumberRule::Money);
    makeNumberEntry(&passed, NumberRule::Points, EnterKey::Passed);
    QSignalSpy droppedSpy(&dropped, &QLineEdit::returnPressed);
    QSignalSpy passedSpy(&passed, &QLineEdit::returnPressed);
    for (QLineEdit *e : {&dropped, &passed}) {
        e->setText("10.5");
        QTest::keyClick(e, Qt::Key_Return);
    }
    QCOMPARE(droppedSpy.count(), 0);
    QCOMPARE(passedSpy.count(), 1);
}

QTEST_MAIN(TestNumberEntry)
#include "test_number_entry.moc"
