#pragma once
// TFhykbljl: the cards issued, this month's by default.

#include "records/record_browser.h"

class TFhykbljl : public RecordBrowser {
    Q_OBJECT
  public:
    explicit TFhykbljl(QWidget *parent = nullptr);

  protected:
    Statement defaultStatement(const QDate &today) const override;
    std::optional<Statement> askFilter() override;
};

// The screen of the run, created on first use.
TFhykbljl *Fhykbljl();
