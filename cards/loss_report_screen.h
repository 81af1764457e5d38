#pragma once
// Card loss report: marks a card lost and, right after, can issue a new card
// that takes over the member's data and the card's value while the lost card
// is voided.

#include <QDialog>

struct LookedUpCard;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFhykgs : public QDialog {
    Q_OBJECT
  public:
    explicit TFhykgs(QWidget *parent = nullptr);

    QLineEdit *Ekmbh;
    QLabel *Lkplb; // card type name
    QLineEdit *Ekhmc;
    QLineEdit *Exb;
    QLineEdit *Elxdh;
    QLineEdit *Edwmc; // work unit
    QLineEdit *Eblrq;
    QLineEdit *Ezt;
    QLabel *Label9; // caption of the value
    QLineEdit *Esyje;
    QLineEdit *Ebz;
    QPushButton *XPButton2; // "挂失"
    QPushButton *XPButton1; // "补卡"
    QPushButton *XPButton4; // "关闭"
    // The new-card panel.
    QGroupBox *Panel1;
    QLineEdit *Exkh;
    QLineEdit *Efyje;       // fee
    QLineEdit *Emm1;        // new card password
    QLineEdit *Emm2;        // its confirmation
    QPushButton *XPButton5; // "确定"
    QPushButton *XPButton6; // "取消"

    // The card number the shown card was found with; empty when there is no
    // card to act on (none found, or the number edited since).
    const QString &cardNumber() const { return m_cardNo; }

    void FormShow();
    // Enter in the card-number box.
    void EkmbhKeyPress();
    void XPButton2Click();
    void XPButton1Click();
    void XPButton5Click();
    void XPButton6Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void showCard(const LookedUpCard &card);
    void forgetCard();
    void cardNumberChanged(const QString &text);
    void reportLost();
    void issueNewCard();

    QString m_cardNo;
};

// The loss report screen of the run, created on first use.
TFhykgs *Fhykgs();
