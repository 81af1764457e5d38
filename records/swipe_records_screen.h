#pragma once
// TFhyskjl: today's swipe records, the purchases booked in this shop today.

#include "records/record_browser.h"

class TFhyskjl : public RecordBrowser {
    Q_OBJECT
  public:
    explicit TFhyskjl(QWidget *parent = nullptr);

  protected:
    Statement defaultStatement(const QDate &today) const override;
    std::optional<Statement> askFilter() override;
};

// The screen of the run, created on first use.
TFhyskjl *Fhyskjl();
