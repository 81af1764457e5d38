#pragma once
// TFjssk: the consumption screen, where a purchase is booked against a member
// card and its receipt printed. Shown in the main window's work area.

#include "core/card_ledger.h"
#include "pos/receipt.h"

#include <QSqlRecord>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TFjssk : public QWidget {
    Q_OBJECT
  public:
    explicit TFjssk(QWidget *parent = nullptr);

    // The pages of the category area, one per card category.
    enum Page { PointsPage = 0, StoredValuePage = 1, CountPage = 2, PeriodPage = 3 };

    QLineEdit *Ehykh;     // card number or search text
    QLineEdit *Ekhmc;     // member name
    QLineEdit *Edwmc;     // card type name
    QLabel *Lzt;          // card status as stored
    QLineEdit *Ebz;       // remark of the record
    QCheckBox *CheckBox1; // print a receipt after saving

    // Points page.
    QLineEdit *Eknjf; // points on the card
    QLineEdit *Ezk;   // discount in tenths
    QLineEdit *Exfje; // amount
    QLineEdit *Essje; // payable
    QLineEdit *Ebcjf; // points earned now
    // Stored-value page.
    QLineEdit *Eknye;  // balance
    QLineEdit *Essje2; // amount
    QLineEdit *Emm;    // card password
    QPushButton *SpeedButton2;
    // Count page.
    QLineEdit *Ekncs; // remaining uses
    // Period page.
    QLineEdit *Edqrq; // expiry date

    // The card password on the points, count and period pages, for cards
    // whose type is not the points type "积分卡"; with their check buttons.
    QLineEdit *m_mmPoints;
    QLineEdit *m_mmCount;
    QLineEdit *m_mmPeriod;
    QPushButton *m_checkPoints;
    QPushButton *m_checkCount;
    QPushButton *m_checkPeriod;

    QPushButton *XPButton1; // "确定(F1)"
    QPushButton *XPButton3; // "打印(F2)"
    QPushButton *XPButton2; // "清空"
    QPushButton *XPButton5; // "浏览F3"
    QPushButton *XPButton7; // "关闭"

    // The category page shown.
    int shownPage() const;
    // The password box of the page shown.
    QLineEdit *passwordBox() const;
    // The receipt settings read when the screen was last shown.
    const ReceiptSettings &receiptSettings() const { return m_receipt; }

    // Initial state, each time the screen becomes visible.
    void FormShow();
    // Enter in the card-number box: look up the card.
    void EhykhEnter();
    // Browse: pick a card from the card picker.
    void XPButton5Click();
    // Verifies the card password typed on the page shown.
    void SpeedButton2Click();
    // Confirms the purchase (also F1 while the button is enabled).
    void XPButton1Click();
    // Prints the receipt of what the screen shows (also F2 while enabled).
    void XPButton3Click();
    // Clear.
    void XPButton2Click();
    // F3: clear and start over with the card-number box.
    void NewSwipe();
    // Close.
    void XPButton7Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // The lookup's card row: by exact card number first, else by name or
    // telephone fragment. False when no card was taken (message shown, or the
    // operator left the choice among several matches).
    bool findCard(const QString &key, QSqlRecord *card);
    // Fills the screen from a card row (lookup and browse alike).
    void showCard(const QSqlRecord &card);
    // Empties the screen after a refused lookup, so no earlier card stays.
    void clearRefused();
    void emptyBoxes();
    void setButtons(bool enabled);
    void showPasswordRows(bool needed);
    // Verifies the typed password against the card's stored one and keeps
    // what was verified.
    bool passwordMatches(const QLineEdit *box);
    // The box's password as verified: by an earlier check of the same text
    // in the same box, else now.
    bool passwordVerified(const QLineEdit *box);
    void verifyPassword(QLineEdit *box);
    void confirm();
    // Books the purchase through the card ledger. usesTaken is the number of
    // uses the purchase takes off a count card; other cards' uses are set to
    // 0. withPassword: the card's password was verified, and the purchase is
    // booked only while it is still the one stored. Throws DbError, with
    // nothing written.
    ledger::Result save(const QString &amount, const QString &charged, const QString &deduction,
                        int usesTaken, const QString &points, bool withPassword);
    bool printReceipt();
    void amountChanged();
    void payableChanged();

    // A password row of the points, count or period page.
    struct PasswordRow {
        QWidget *label;
        QLineEdit *box;
        QPushButton *check;
    };
    std::array<PasswordRow, 3> m_passwordRows{};
    QStackedWidget *m_pages;
    QString m_typeCode; // card type code of the card shown
    QString m_divisor;  // points divisor of the points card shown
    QString m_cardNo;   // card number the shown card was looked up with
    // The password last verified: in which box, as typed, and the card's
    // stored text it was verified against.
    struct Verified {
        const QLineEdit *box = nullptr;
        QString typed;
        QString stored;
    };
    Verified m_verified;
    ReceiptSettings m_receipt;
};
