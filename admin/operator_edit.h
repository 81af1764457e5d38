#pragma once
// Operator edit: the number, name and password of a new operator or of the
// one being changed; refuses the administrator's number and names in use.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFczybj : public QDialog {
    Q_OBJECT
  public:
    explicit TFczybj(QWidget *parent = nullptr);

    // "add" for a new operator, "mod" for a change; set by the operators
    // screen, which also fills the boxes, before showing the dialog.
    void setMode(const QString &mode) { m_mode = mode; }
    const QString &mode() const { return m_mode; }

    QLineEdit *Edit1;       // number
    QLineEdit *Edit2;       // name
    QLineEdit *Edit3;       // password, shown as typed
    QPushButton *XPButton1; // "保存"
    QPushButton *XPButton2; // "关闭"

    // Accepts the dialog when the boxes may be saved.
    void XPButton1Click();

  private:
    // Whether the name (or, when adding, the number) is held by another operator.
    bool isDuplicate(const QString &bh, const QString &mc);

    QString m_mode;
};
