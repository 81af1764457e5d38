#pragma once
// Card type edit: renames a card type and changes its fee and value.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStackedWidget;

class TFlxbj : public QDialog {
    Q_OBJECT
  public:
    explicit TFlxbj(QWidget *parent = nullptr);

    // "mod": change the current row of the type list (the only mode used).
    void setMode(const QString &mode) { m_mode = mode; }
    const QString &mode() const { return m_mode; }

    QLineEdit *Ebh;
    QLineEdit *Emc;
    QLineEdit *Esz1;
    QLineEdit *Eje2;
    QLineEdit *Esz2;
    QLineEdit *Eje3;
    QLineEdit *Esz3;
    QLineEdit *Eje4;
    QLineEdit *Esz4;
    QPushButton *XPButton1; // "保存"
    QPushButton *XPButton2; // "取消"

    // The category whose value page is shown; 0 for a type of unknown category.
    int shownCategory() const;

    void FormShow();
    void XPButton1Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // The fee and value boxes on a category's page; null where the page has
    // none (a points type has no fee, a type of unknown category neither).
    struct ValueBoxes {
        QLineEdit *fee;
        QLineEdit *value;
    };
    ValueBoxes valueBoxes(int category) const;

    QString m_mode;
    QStackedWidget *m_pages;
};
