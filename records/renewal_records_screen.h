#pragma once
// TFhykxfjl: the renewal and top-up records, this month's by default.

#include "records/record_browser.h"

class TFhykxfjl : public RecordBrowser {
    Q_OBJECT
  public:
    explicit TFhykxfjl(QWidget *parent = nullptr);

  protected:
    Statement defaultStatement(const QDate &today) const override;
    std::optional<Statement> askFilter() override;
};

// The screen of the run, created on first use.
TFhykxfjl *Fhykxfjl();
