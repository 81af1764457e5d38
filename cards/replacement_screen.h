#pragma once
// Card replacement: issues a new card for a lost card of the lost-card list,
// carrying over the member, the type and the value, and voids the lost card.
//
// The caller shows it modally while its list (DM()->Qhykxx1) has a current
// row; the dialog works on that row. After a replacement the dialog refreshes
// the list itself, so the replaced card no longer shows as lost.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFhykbb : public QDialog {
    Q_OBJECT
  public:
    explicit TFhykbb(QWidget *parent = nullptr);

    QLineEdit *Ekmbh; // old card number
    QLineEdit *Ekhmc;
    QLineEdit *Elxdh;
    QLineEdit *Edwmc; // work unit
    QLineEdit *Eblrq;
    QLineEdit *Ezt;
    QLabel *Label9; // caption of the value
    QLineEdit *Esyje;
    QLineEdit *Ebz;
    QLineEdit *Exkh;        // new card number
    QPushButton *XPButton1; // "刷卡"
    QLineEdit *Efyje;       // fee
    QLineEdit *Emm1;
    QLineEdit *Emm2;
    QPushButton *XPButton2; // "确定"
    QPushButton *XPButton4; // "关闭"

    void FormShow();
    void XPButton1Click();
    void XPButton2Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void replace();

    QString m_sex; // the holder's sex, carried over to the new card
};

// The replacement screen of the run, created on first use.
TFhykbb *Fhykbb();
