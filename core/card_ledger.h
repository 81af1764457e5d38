#pragma once
// The card ledger: every change of a card's value, status or details goes
// through here, and nothing else writes d_kpxx.
//
// Screens look a card up, make their own checks and show their messages;
// then they ask the ledger for the change and turn its result into their
// message. Each operation runs in one transaction that starts as a writer and
//  - names in its `where` the status the change needs, so a card reported
//    lost, voided, lapsed or deleted since the screen read it is refused with
//    nothing written;
//  - moves counters (balance, points, uses) relative to the stored value and
//    never below zero;
//  - writes an absolute value the screen computed (an expiry, a member's
//    details) only while the stored value is still the one the screen showed,
//    else answers Changed;
//  - writes its record from the same value that changes the card.
// So a second till that changed the card between lookup and save is never
// overwritten, and nothing is spent twice.
//
// Every function throws DbError when a statement fails; the transaction is
// rolled back and nothing is written then.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace ledger {

enum class Outcome {
    Done,
    Refused, // the stored card does not allow the change; see Reason
    Changed, // the stored value is no longer the one the screen showed
    NoCard,  // no card has the number (or key) any more
};

enum class Reason {
    None,
    Status,       // the card's status is not the one the change needs
    Lapsed,       // a period card whose expiry has come: now marked "欠费"
    BalanceShort, // the stored balance does not cover the deduction
    UsesShort,    // the stored remaining uses do not cover the purchase
    PointsShort,  // the stored points do not cover the exchange
    Password,     // the card's password is no longer the one verified
    NumberTaken,  // a card with the new number exists
};

struct Result {
    Outcome outcome = Outcome::Done;
    Reason reason = Reason::None;
    // The card's stored status when refused for its status (or lapsed), so
    // the screen can show it.
    QString status;

    bool done() const { return outcome == Outcome::Done; }
};

// Who writes, and when: the operator number goes into f_czy of the card or
// record written.
struct Stamp {
    QDateTime now;
    QString operatorNo;
};

// A new card, "正常", loss time "-".
struct NewCard {
    QString number;
    QString password;
    QString name;
    QString sex;
    QString unit;
    QString phone;
    QString typeCode;
    QString issueDate; // f_blrq
    QString remark;
    double initial = 0; // f_csje
    double balance = 0; // f_syje
    qint64 uses = 0;    // f_sycs
    double points = 0;  // f_knjf
    QString expiry;     // f_gqrq
};
// Refused(NumberTaken) when a card with the number exists.
Result issueCard(const QSqlDatabase &db, const NewCard &card, const Stamp &stamp);

// A purchase: one consumption record and the card's change. The card must be
// "正常"; a period card whose expiry is `today` or earlier is refused and
// marked "欠费" in the same transaction.
struct Purchase {
    QString card;
    QString typeCode; // the record's columns as the screen shows them
    QString name;
    QString remark;
    double amount = 0;    // f_je of the record
    double charged = 0;   // f_xfje of the record
    double deduction = 0; // taken off the balance
    bool countCard = false;
    qint64 usesTaken = 0; // taken off a count card's uses; others' uses are set to 0
    double points = 0;    // earned
    int shop = 0;         // f_czwz
    // The card's stored password text as the till verified it: the purchase
    // is booked only while the card still has it. Unset: not tested.
    std::optional<QString> password;
};
Result purchase(const QSqlDatabase &db, const Purchase &p, const Stamp &stamp);

// A renewal of a stored-value or count card (credit) or a period card
// (extendPeriod): the card must be "正常" or "欠费" and becomes "正常"; one
// renewal record of `paid`.
struct Renewal {
    QString card;
    QString typeCode;
    QString name;
    QString remark;
    double paid = 0;
};
// Adds `balance` to a stored-value card's balance, or `uses` to a count
// card's uses (countCard).
Result credit(const QSqlDatabase &db, const Renewal &r, bool countCard, double balance, qint64 uses,
              const Stamp &stamp);
// Sets the expiry to newExpiry while it is still shownExpiry.
Result extendPeriod(const QSqlDatabase &db, const Renewal &r, const QString &shownExpiry,
                    const QString &newExpiry, const Stamp &stamp);

// Points for a gift: the card must be "正常" and hold the points; one
// exchange record.
struct Exchange {
    QString card;
    QString typeName;
    QString name;
    QString gift;
    QString remark;
    double points = 0;
};
Result exchangePoints(const QSqlDatabase &db, const Exchange &e, const Stamp &stamp);

// "正常" to "挂失", with the loss time.
Result reportLoss(const QSqlDatabase &db, const QString &card, const QDateTime &now);

// The new card for a lost one: written from the lost card's stored row (type,
// and the value of its category), which must still be "挂失" and is voided.
struct Replacement {
    QString oldNumber;
    QString newNumber;
    QString password;
    QString name;
    QString sex;
    QString unit;
    QString phone;
    QString remark;
};
Result replaceCard(const QSqlDatabase &db, const Replacement &r, const Stamp &stamp);

// The member's details of a card, as the edit dialog shows and writes them.
struct MemberDetails {
    QString name;
    QString sex;
    QString phone;
    QString unit;
    QString remark;
    QString password;
};
// Writes `edited` over the card with key id while its stored details are
// still `shown` (a missing value counts as empty).
Result editCard(const QSqlDatabase &db, const QVariant &id, const MemberDetails &shown,
                const MemberDetails &edited);

Result deleteCard(const QSqlDatabase &db, const QVariant &id);

// Marks "正常" period cards whose expiry is `today` or earlier "欠费"; the
// number of cards marked.
int markLapsed(const QSqlDatabase &db, const QDate &today);

} // namespace ledger
