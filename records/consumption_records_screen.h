#pragma once
// TFhyxsjl: the consumption records, today's by default, any range by query.

#include "records/record_browser.h"

class TFhyxsjl : public RecordBrowser {
    Q_OBJECT
  public:
    explicit TFhyxsjl(QWidget *parent = nullptr);

  protected:
    Statement defaultStatement(const QDate &today) const override;
    std::optional<Statement> askFilter() override;
};

// The screen of the run, created on first use.
TFhyxsjl *Fhyxsjl();
