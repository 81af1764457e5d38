#pragma once
// TFhykxx1: the lost-card list, from which a lost card is replaced.

#include "records/record_browser.h"

class TFhykxx1 : public RecordBrowser {
    Q_OBJECT
  public:
    explicit TFhykxx1(QWidget *parent = nullptr);

    QPushButton *XPButton1; // "补办"

    // Replaces the current lost card.
    void XPButton1Click();

  protected:
    Statement defaultStatement(const QDate &today) const override;
    std::optional<Statement> askFilter() override;
};

// The screen of the run, created on first use.
TFhykxx1 *Fhykxx1();
