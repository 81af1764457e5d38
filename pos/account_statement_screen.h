#pragma once
// TFhykcz: one card's account statement: the card's details and its renewals,
// purchases and points exchanges in one list by date. Only reads.

#include <QDialog>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class TFhykcz : public QDialog {
    Q_OBJECT
  public:
    explicit TFhykcz(QWidget *parent = nullptr);

    QLineEdit *Ekmbh;          // card number; Enter looks it up
    QPushButton *SpeedButton1; // "刷卡"
    QLineEdit *Ekhmc;
    QLineEdit *Ekplb;
    QLineEdit *Edwmc; // telephone
    QLineEdit *Ezt;
    QLineEdit *Eblrq;
    QLineEdit *Ebz;
    QLabel *Label9; // caption of the category's value
    QLineEdit *Esyje;
    DataGrid *RzDBGrid1;
    QPushButton *XPButton1; // "导出"
    QPushButton *XPButton3; // "打印"
    QPushButton *XPButton4; // "关闭"

    // Empty boxes and an empty list, the focus in the card number box.
    void FormShow();
    // Enter in the card number box: the card and its history.
    void EkmbhKeyPress();
    void SpeedButton1Click();
    // Exports the list under the card number the box holds now.
    void XPButton1Click();
    void XPButton3Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void showHistory(const QString &card);
};

// The statement screen of the run, created on first use.
TFhykcz *Fhykcz();
