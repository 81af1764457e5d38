#pragma once
// TFhykgsjl: the cards reported lost, by the moment of the loss report.

#include "records/record_browser.h"

class TFhykgsjl : public RecordBrowser {
    Q_OBJECT
  public:
    explicit TFhykgsjl(QWidget *parent = nullptr);

  protected:
    Statement defaultStatement(const QDate &today) const override;
    std::optional<Statement> askFilter() override;
};

// The screen of the run, created on first use.
TFhykgsjl *Fhykgsjl();
