#pragma once
// The frame the renewal and the points exchange screens share: the
// card-number box with "刷卡" and the type name, the member's name, sex,
// telephone and status as the card lookup shows them, the remark, and "保存"
// and "关闭". "保存" acts only on the card shown: a lookup that finds no card,
// or an edit of the card number after a lookup, leaves no card to save until
// the next lookup.

#include "cards/card_lookup.h"

#include <QDialog>
#include <QList>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

class CardLookupDialog : public QDialog {
    Q_OBJECT
  public:
    QLineEdit *Ekmbh;
    QPushButton *SpeedButton1; // "刷卡"
    QLabel *Llb;               // card type name
    QLineEdit *Ekhmc;
    QLineEdit *Exb;
    QLineEdit *Edwmc; // telephone
    QLineEdit *Ezt;
    QLineEdit *Ebz = nullptr;
    QPushButton *XPButton6 = nullptr; // "保存"
    QPushButton *XPButton7 = nullptr; // "关闭"

    void SpeedButton1Click();
    // "保存": refused without a card shown, else the screen's save.
    void XPButton6Click();

  protected:
    // Creates the card and member boxes; the window title is the heading
    // after a blank.
    CardLookupDialog(const char *objectName, const QString &heading, QWidget *parent);

    // Creates the remark box and the buttons after the screen's own controls,
    // so that Tab visits the boxes in the order shown, and lays the screen
    // out: heading, card and member rows, the screen's `rows` (a row with an
    // empty caption spans the form), remark, buttons.
    void layOut(const QList<std::pair<QString, QWidget *>> &rows);

    // The lookup of Enter in the card-number box, with its "没有该会员卡！"
    // message. A card found is shown in the boxes above, the remark emptied,
    // and returned; "保存" is the screen's to enable. Nothing typed: nothing
    // happens; no card found: no card is left to save. Throws DbError.
    std::optional<LookedUpCard> lookUp();

    // Empties the boxes above; no card is left to save.
    void clearCard();

    // The screen's save of the card shown, `card` its number; runs guarded.
    virtual void save(const QString &card) = 0;

  private:
    void forgetCard();
    void cardNumberChanged(const QString &text);

    QLabel *m_heading;
    QString m_cardNo;
};
