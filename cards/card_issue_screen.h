#pragma once
// Card issue: creates a new member card with the member's data, the card type,
// the card password and the card's starting value.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TFhykfk : public QDialog {
    Q_OBJECT
  public:
    explicit TFhykfk(QWidget *parent = nullptr);

    // The issue mode set by the caller before showing; only "add" is used.
    void setMode(const QString &mode) { m_mode = mode; }
    const QString &mode() const { return m_mode; }

    QLineEdit *Ehykh;
    QPushButton *SpeedButton1; // "刷卡"
    QComboBox *Clx;
    QDateEdit *Drq;
    QLineEdit *Ekhmc;
    QComboBox *Cxb;
    QLineEdit *Edwmc;
    QLineEdit *Elxdh;
    QLineEdit *Ebz;
    QLineEdit *Emm1;
    QLineEdit *Emm2;
    // Category pages.
    QLineEdit *Ecsjf;
    QLineEdit *Esjje1;
    QLineEdit *Eknje1;
    QLabel *Lcz;
    QLineEdit *Esjje2;
    QLineEdit *Exfcs;
    QLabel *Ljc;
    QLineEdit *Esjje3;
    QDateEdit *Ddqrq;
    QLabel *Lby;
    QPushButton *XPButton1; // "保存"
    QPushButton *XPButton2; // "关闭"

    // The category whose page is shown; 0 when the chosen type is unknown.
    int shownCategory() const;

    void FormShow();
    void SpeedButton1Click();
    void ClxChange();
    void XPButton1Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void reset();
    // Reads the chosen type and shows its category page.
    void showTypePage();
    void save();

    QString m_mode;
    QStackedWidget *m_pages;
};

// The card issue screen of the run, created on first use.
TFhykfk *Fhykfk();
