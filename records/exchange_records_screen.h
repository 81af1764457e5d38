#pragma once
// TFhykdhjl: the points exchange records, today's by default.

#include "records/record_browser.h"

class TFhykdhjl : public RecordBrowser {
    Q_OBJECT
  public:
    explicit TFhykdhjl(QWidget *parent = nullptr);

  protected:
    Statement defaultStatement(const QDate &today) const override;
    std::optional<Statement> askFilter() override;
};

// The screen of the run, created on first use.
TFhykdhjl *Fhykdhjl();
