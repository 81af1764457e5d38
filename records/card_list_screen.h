#pragma once
// TFhykxx: the card information list, the cards in use by default, with the
// card edit and the delete of a card.

#include "records/record_browser.h"

class TFhykxx : public RecordBrowser {
    Q_OBJECT
  public:
    explicit TFhykxx(QWidget *parent = nullptr);

    QPushButton *XPButton1; // "修改"
    QPushButton *XPButton2; // "删除"

    // Edits the current card; the list then shows it with its new values.
    void XPButton1Click();
    // Deletes the current card's row after the question; its records stay.
    void XPButton2Click();

  protected:
    Statement defaultStatement(const QDate &today) const override;
    std::optional<Statement> askFilter() override;
};

// The screen of the run, created on first use.
TFhykxx *Fhykxx();
