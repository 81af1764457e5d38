#pragma once
// The card lookup by card number that the renewal, loss report, points
// exchange and account statement screens share: Enter in a card-number box
// reads the card with exactly that number, its type name and its category.
//
// Use: on Enter in the card-number box call lookupCard(screen, box->text(),
// mode) inside guarded(). No result: the trimmed text was empty and nothing
// is to happen. A result whose `found` is false: no card has the number; with
// WhenNotFound::Message the message has been shown and the screen keeps what
// it shows, with WhenNotFound::Silent the screen refills its boxes from the
// empty card it got, which empties them. The screen then shows what it needs
// of the card: every screen shows the member, type name and status; the
// value of the category goes under valueCaption().

#include <QString>
#include <optional>

class QSqlRecord;
class QWidget;

// A card as the lookup found it. The empty card (nothing found) has every
// text empty and category 0.
struct LookedUpCard {
    bool found = false;
    QString number;    // f_kmh
    QString typeCode;  // f_kplb
    QString typeName;  // the type's name f_mc, empty when the type is missing
    QString name;      // f_khmc
    QString sex;       // f_khxb
    QString phone;     // f_dh
    QString unit;      // f_dwmc
    QString status;    // f_flag
    QString issueDate; // f_blrq
    QString remark;    // f_bz
    // The card's values as the boxes show them: amounts and points in their
    // shortest decimal form, the expiry as stored, empty when not stored.
    QString balance; // f_syje
    QString uses;    // f_sycs
    QString expiry;  // f_gqrq
    QString points;  // f_knjf
    // The category from the type row's f_lb (0 when the type row is missing
    // or names no category), the type's fee f_je and second value f_sz.
    int category = 0;
    double fee = 0;
    qint64 perFee = 0;

    // "卡内积分：", "卡内余额：", "剩余次数：" or "有效时间："; empty for no category.
    QString valueCaption() const;
    // The card's value for its category: points, balance, uses or expiry.
    QString value() const;
    // The type's rule text, "每交费100元,卡内充值110元"; empty for no category.
    QString ruleText() const;
};

// What a screen does when no card has the number.
enum class WhenNotFound {
    Message, // "没有该会员卡！"; the screen keeps what it shows (renewal, exchange)
    Silent,  // no message; the screen shows the empty card (loss report, statement)
};

// The lookup for the text of a card-number box; see the top of this file.
// Throws DbError.
std::optional<LookedUpCard> lookupCard(QWidget *screen, const QString &boxText, WhenNotFound mode);

// Reads the card with exactly this number and its type; the empty card when
// there is none. Throws DbError.
LookedUpCard readCard(const QString &number);

// The card of a row of d_kpxx with the type name column kplb (a row of a card
// list), and its type read from d_kplx. Throws DbError.
LookedUpCard cardOfRow(const QSqlRecord &row);
