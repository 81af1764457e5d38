#pragma once
// Card renewal and top-up: adds money to a stored-value card, uses to a count
// card or months to a period card, and writes the renewal record.

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TFhykxf : public QDialog {
    Q_OBJECT
  public:
    explicit TFhykxf(QWidget *parent = nullptr);

    // The category pages; the points page is empty (points cards are not renewed).
    enum Page { PointsPage = 0, StoredValuePage = 1, CountPage = 2, PeriodPage = 3 };

    QLineEdit *Ekmbh;
    QPushButton *SpeedButton1; // "刷卡"
    QLabel *Llb;               // card type name
    QLineEdit *Ekhmc;
    QLineEdit *Exb;
    QLineEdit *Edwmc; // telephone
    QLineEdit *Ezt;
    QLineEdit *Ebz;
    // Stored-value page.
    QLineEdit *Eknye;
    QLineEdit *Esjje1;
    QLineEdit *Eknje1;
    QLabel *Lcz;
    // Count page.
    QLineEdit *Esycs;
    QLineEdit *Esjje2;
    QLineEdit *Exfcs;
    QLabel *Ljc;
    // Period page.
    QLineEdit *Edqrq;
    QLineEdit *Esjje3;
    QDateEdit *Ddqrq;
    QLabel *Lby;
    QPushButton *XPButton6; // "保存"
    QPushButton *XPButton7; // "关闭"

    int shownPage() const;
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

    QStackedWidget *m_pages;
    QString m_typeCode; // type code of the card last found
    // The number of the card shown; empty when there is no card to save
    // (none found, or the number edited since).
    QString m_cardNo;
};

// The renewal screen of the run, created on first use.
TFhykxf *Fhykxf();
