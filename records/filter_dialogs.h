#pragma once
// The query filter dialogs of the lists: a date range and up to four texts
// (and a card status on the card information list). Each dialog exists once
// and is shared by all its callers; it empties itself on every showing, and
// the caller reads the boxes after "确定".

#include "records/filter_conditions.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the four dialogs share: caption, heading, dates, buttons and the reset.
class FilterDialog : public QDialog {
    Q_OBJECT
  public:
    QLineEdit *Ekh;
    QLineEdit *Emc;
    QLineEdit *Edh = nullptr; // TFcxtj and TFcxtj1 only
    QLineEdit *Edw = nullptr; // TFcxtj and TFcxtj1 only
    QDateEdit *Drq1;
    QDateEdit *Drq2;
    QPushButton *XPButton1; // "确定"
    QPushButton *XPButton2; // "取消"

    // The boxes as they stand (texts untrimmed).
    virtual FilterValues values() const;

    // Dates from seven days ago to today, every text box empty.
    virtual void FormShow();

  protected:
    // nameCaption is the caption of Emc; the subclass adds its rows to form().
    explicit FilterDialog(const QString &nameCaption, QWidget *parent);
    QFormLayout *form() const { return m_form; }
    // The row of the two dates after the caption; "到" between them.
    void addDateRow(QWidget *caption);
    // The card number and name rows, with the telephone and unit rows.
    void addTextRows(bool withPhoneAndUnit);
    void showEvent(QShowEvent *event) override;

  private:
    QFormLayout *m_form;
    QString m_nameCaption;
};

// The card information list's filter, with the card status.
class TFcxtj : public FilterDialog {
    Q_OBJECT
  public:
    explicit TFcxtj(QWidget *parent = nullptr);
    QComboBox *Czt; // "全部", "正常", "挂失", "作废"
    FilterValues values() const override;
    void FormShow() override;
};

// The filter with four texts and a date caption set by its caller.
class TFcxtj1 : public FilterDialog {
    Q_OBJECT
  public:
    explicit TFcxtj1(QWidget *parent = nullptr);
    QLabel *Label3; // the date caption, "挂失日期 ：" until a caller sets it
};

// The consumption and renewal records' filter: card number and customer name.
class TFcxtj2 : public FilterDialog {
    Q_OBJECT
  public:
    explicit TFcxtj2(QWidget *parent = nullptr);
};

// The exchange records' filter: card number and customer name.
class TFcxtj22 : public FilterDialog {
    Q_OBJECT
  public:
    explicit TFcxtj22(QWidget *parent = nullptr);
};

// The dialogs of the run, each created by its first caller and shared.
TFcxtj *Fcxtj();
TFcxtj1 *Fcxtj1();
TFcxtj2 *Fcxtj2();
TFcxtj22 *Fcxtj22();
