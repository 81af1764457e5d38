#pragma once
// Card edit: changes the holder data and the password of the card that is the
// current row of the card information list.
//
// The caller shows it modally while its list (DM()->Qhykxx) has a current
// row. After a save the dialog ends with OK and has already run the list's
// statement again with the edited card as its current row, so the caller
// has nothing more to do; on Cancel nothing changed.

#include "core/card_ledger.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFhykxg : public QDialog {
    Q_OBJECT
  public:
    explicit TFhykxg(QWidget *parent = nullptr);

    QLineEdit *Ekmbh;
    QLabel *Label6; // card type name
    QLineEdit *Ekhmc;
    QComboBox *Cxb;
    QLineEdit *Edh; // telephone
    QLineEdit *Edd; // work unit
    QLineEdit *Ebz;
    QLineEdit *Emm1;
    QLineEdit *Emm2;
    QPushButton *XPButton6; // "保存"
    QPushButton *XPButton7; // "关闭"

    void FormShow();
    void XPButton6Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void save();
    // The password to store for what both boxes hold.
    QString storedPassword(const QString &typed) const;

    QVariant m_id;                 // f_id of the card being edited
    ledger::MemberDetails m_shown; // its details as shown
};

// The card edit dialog of the run, created on first use.
TFhykxg *Fhykxg();
