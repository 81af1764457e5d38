#pragma once
// Member level edit: adds a member level or changes one.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFjbbj : public QDialog {
    Q_OBJECT
  public:
    explicit TFjbbj(QWidget *parent = nullptr);

    // "add" appends a new level, "mod" changes the current row of the level list.
    void setMode(const QString &mode) { m_mode = mode; }
    const QString &mode() const { return m_mode; }

    QLineEdit *Emc;
    QLineEdit *Ezk;
    QLineEdit *Exx;
    QLineEdit *Esx;
    QPushButton *XPButton1; // "保存"
    QPushButton *XPButton2; // "取消"

    void FormShow();
    void XPButton1Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    QString m_mode;
};
