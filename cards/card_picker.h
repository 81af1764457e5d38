#pragma once
// Card picker: lists member cards, searches them by number, name or telephone
// and hands the chosen card back to the screen that opened it.
//
// Contract: the caller fills DM()->Qkpxx (usually with pickerStartStatement()),
// then exec()s the picker. QDialog::Accepted means Qkpxx holds at least one
// row and its current row is the chosen card; any other result means no card
// was chosen.

#include <QDialog>

class DataGrid;
class QLineEdit;
class QPushButton;

// The head of a statement for the picker's list: every card column and the
// card's type name as "kplb", from d_kpxx as "a"; a where clause follows.
QString pickerCardSelect();

// The picker's starting list: the cards with status "正常", by card number.
QString pickerStartStatement();

class TFselkp : public QDialog {
    Q_OBJECT
  public:
    explicit TFselkp(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *SpeedButton1; // search
    QPushButton *SpeedButton2; // "新办会员卡"
    QPushButton *XPButton2;    // "确定(&O)"
    QPushButton *XPButton3;    // "取消(&C)"
    DataGrid *DBGrid1;

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void XPButton2Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // Shows the data module's card list (the data module may be replaced).
    void bindList();
};

// The card picker of the run, created on first use (start-up creates it).
TFselkp *Fselkp();
