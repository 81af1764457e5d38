#pragma once
// Purchase receipts: the text lines of a receipt, built from what the
// consumption screen shows, and printing them on the default printer.

#include <QDate>
#include <QString>
#include <QStringList>

// The receipt settings of hygl.syy (section "system") the consumption screen
// holds while it is open.
struct ReceiptSettings {
    QString title;         // xpbt
    QString closing;       // xpyj
    int titleMargin = 0;   // btbj: blanks before the title line
    int contentMargin = 0; // nrbj: blanks before every other text line
};

// Reads xpbt, xpyj, btbj and nrbj from the settings file at path.
ReceiptSettings readReceiptSettings(const QString &path);
// The stored number of copies dycs, kept within the settings dialog's range
// 1 to 3 (missing or unreadable: 1).
int receiptCopies(const QString &path);

// Which category page the consumption screen shows; it decides the amount lines.
enum class ReceiptKind { Points, StoredValue, Count, Period };

// What a receipt is made of: the screen's box texts as they stand.
struct ReceiptInput {
    ReceiptSettings settings;
    QDate date;
    QString cashier; // operator number
    QString cardNumber;
    QString memberName;
    ReceiptKind kind = ReceiptKind::Points;
    // Points page: amount, payable, points earned now, points on the card.
    QString amount;
    QString payable;
    QString points;
    QString cardPoints;
    // Stored-value page: amount and the balance shown.
    QString storedAmount;
    QString balance;
};

// A line holding only this ends the page.
inline const QString kFormFeed = QStringLiteral("\f");

// The receipt's lines in order. Amounts are read as numbers (empty or
// unreadable: 0) and written as "0.00"; the card's totals after the purchase
// are computed from the box texts.
QStringList receiptLines(const ReceiptInput &in);

// Prints the lines `copies` times as one job on the default printer; a form
// feed line starts a new page. False with the printer's reason in *error.
bool printReceiptLines(const QStringList &lines, int copies, QString *error);
