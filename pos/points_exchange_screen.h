#pragma once
// Points exchange: takes points off a member card for a gift and writes the
// exchange record.

#include "cards/card_lookup_dialog.h"

class QLineEdit;

class TFhykdh : public CardLookupDialog {
    Q_OBJECT
  public:
    explicit TFhykdh(QWidget *parent = nullptr);

    QLineEdit *Eknye;  // points on the card
    QLineEdit *Esjje1; // points to exchange
    QLineEdit *Elw;    // gift

    void FormShow();
    // Enter in the card-number box.
    void EkmbhKeyPress();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void save(const QString &card) override;
};

// The points exchange screen of the run, created on first use.
TFhykdh *Fhykdh();
