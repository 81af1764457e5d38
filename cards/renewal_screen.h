#pragma once
// Card renewal and top-up: adds money to a stored-value card, uses to a count
// card or months to a period card, and writes the renewal record.

#include "cards/card_lookup_dialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;

class TFhykxf : public CardLookupDialog {
    Q_OBJECT
  public:
    explicit TFhykxf(QWidget *parent = nullptr);

    // The category pages; the points page is empty (points cards are not renewed).
    enum Page { PointsPage = 0, StoredValuePage = 1, CountPage = 2, PeriodPage = 3 };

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

    int shownPage() const;
    void FormShow();
    // Enter in the card-number box.
    void EkmbhKeyPress();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void save(const QString &card) override;

    QStackedWidget *m_pages;
    QString m_typeCode; // type code of the card last found
};

// The renewal screen of the run, created on first use.
TFhykxf *Fhykxf();
