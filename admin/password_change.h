#pragma once
// TFxgmm: the logged-in operator changes the own password, after confirming
// the current one.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFxgmm : public QDialog {
    Q_OBJECT
  public:
    explicit TFxgmm(QWidget *parent = nullptr);

    QLineEdit *Edit1;       // operator number
    QLineEdit *Edit2;       // operator name
    QLineEdit *Edit3;       // current password
    QLineEdit *Edit4;       // new password
    QLineEdit *Edit5;       // new password again
    QPushButton *XPButton5; // "确定"
    QPushButton *XPButton6; // "取消"

    void FormShow();
    // The focus left Edit3: "确定" is usable only with the current password.
    void Edit3Exit();
    void XPButton5Click();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The password change of the run, created on first use.
TFxgmm *Fxgmm();
