#pragma once
// Points exchange: takes points off a member card for a gift and writes the
// exchange record.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFhykdh : public QDialog {
    Q_OBJECT
  public:
    explicit TFhykdh(QWidget *parent = nullptr);

    QLineEdit *Ekmbh;
    QPushButton *SpeedButton1; // "刷卡"
    QLabel *Llb;               // card type name
    QLineEdit *Ekhmc;
    QLineEdit *Exb;
    QLineEdit *Edwmc; // telephone
    QLineEdit *Ezt;
    QLineEdit *Eknye;  // points on the card
    QLineEdit *Esjje1; // points to exchange
    QLineEdit *Elw;    // gift
    QLineEdit *Ebz;
    QPushButton *XPButton6; // "保存"
    QPushButton *XPButton7; // "关闭"

    void FormShow();
    // Enter in the card-number box.
    void EkmbhKeyPress();
    void SpeedButton1Click();
    void XPButton6Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void cardNumberChanged(const QString &text);
    void save();

    // The number of the card shown; empty when there is no card to save
    // (none found, or the number edited since).
    QString m_cardNo;
};

// The points exchange screen of the run, created on first use.
TFhykdh *Fhykdh();
