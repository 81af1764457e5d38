#pragma once
// The new card that takes over a lost card: written by the loss report's
// new-card panel and by the replacement screen, by the same rules.

#include <QString>

class QLineEdit;
class QWidget;

// Whether some card, of any status, has this number. Throws DbError.
bool cardNumberTaken(const QString &number);

// The boxes a new card is read from, on the loss report's new-card panel and
// on the replacement screen alike.
struct NewCardBoxes {
    QLineEdit *oldNumber;    // Ekmbh, the lost card
    QLineEdit *name;         // Ekhmc
    QLineEdit *phone;        // Elxdh
    QLineEdit *unit;         // Edwmc
    QLineEdit *remark;       // Ebz
    QLineEdit *value;        // Esyje, the lost card's value for its category, as shown
    QLineEdit *newNumber;    // Exkh
    QLineEdit *fee;          // Efyje, required but recorded nowhere
    QLineEdit *password;     // Emm1
    QLineEdit *confirmation; // Emm2
};

// The new-card save of both screens: the checks in order (old number, new
// number and fee present; password and confirmation alike, else both emptied
// and the focus on the password; the new number not taken), an empty value
// box set to "0", then the card ledger's replacement with the holder's sex,
// which carries the lost card's type and value over from its stored row.
// Each refusal and failure shows its message and returns false with nothing
// written; success shows "数据保存成功！" and returns true. Throws DbError
// when the number check fails.
bool saveNewCard(QWidget *screen, const NewCardBoxes &boxes, const QString &sex);
