#pragma once
// The new card that takes over a lost card: written by the loss report's
// new-card panel and by the replacement screen, by the same rules.

#include <QDate>
#include <QDateTime>
#include <QString>

class QLineEdit;
class QWidget;

// What the new card carries over from the lost one, and what the operator typed.
struct ReplacementCard {
    QString oldNumber; // the lost card, voided by the replacement
    QString newNumber;
    QString password;
    QString name;
    QString sex;
    QString unit;
    QString phone;
    QString typeCode; // the lost card's type code, also the new card's
    QString remark;
    // The lost card's value for its category, as its value box shows it:
    // points, balance, remaining uses or the expiry text.
    QString value;
};

// The value columns of the new card.
struct NewCardValues {
    double initial = 0; // f_csje
    double balance = 0; // f_syje
    qint64 uses = 0;    // f_sycs
    double points = 0;  // f_knjf
    QString expiry;     // f_gqrq
};

// The value columns by category (the type code read as a whole number): the
// value goes into the column of the category, the others are 0, and the
// expiry is today except for a period card, which keeps the lost card's
// expiry text. Throws DbError for a value that is not a number of its column
// or a type code that names no category, so the save fails with nothing written.
NewCardValues newCardValues(const QString &typeCode, const QString &value, const QDate &today);

// Whether some card, of any status, has this number. Throws DbError.
bool cardNumberTaken(const QString &number);

enum class Replaced {
    Yes,
    // The old card is not (or no longer) "挂失": replaced meanwhile, or
    // never lost. Nothing was written.
    OldCardNotLost,
    // A card with the new number was issued meanwhile (another till).
    // Nothing was written.
    NumberTaken,
};

// In one transaction: inserts the new card ("正常", issued today, loss time
// "-") and voids the old card, which must still be "挂失". Throws DbError when
// a statement fails; nothing is written then.
Replaced writeReplacementCard(const ReplacementCard &card, const QDateTime &now,
                              const QString &operatorNo);

// The boxes a new card is read from, on the loss report's new-card panel and
// on the replacement screen alike.
struct NewCardBoxes {
    QLineEdit *oldNumber;    // Ekmbh, the lost card
    QLineEdit *name;         // Ekhmc
    QLineEdit *phone;        // Elxdh
    QLineEdit *unit;         // Edwmc
    QLineEdit *remark;       // Ebz
    QLineEdit *value;        // Esyje, the lost card's value for its category
    QLineEdit *newNumber;    // Exkh
    QLineEdit *fee;          // Efyje, required but recorded nowhere
    QLineEdit *password;     // Emm1
    QLineEdit *confirmation; // Emm2
};

// The new-card save of both screens: the checks in order (old number, new
// number and fee present; password and confirmation alike, else both emptied
// and the focus on the password; the new number not taken), an empty value
// box set to "0", then writeReplacementCard with the lost card's type code and
// the holder's sex. Each refusal and failure shows its message and returns
// false with nothing written; success shows "数据保存成功！" and returns true.
// Throws DbError when the number check fails.
bool saveNewCard(QWidget *screen, const NewCardBoxes &boxes, const QString &typeCode,
                 const QString &sex);
