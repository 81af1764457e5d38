#pragma once
// The login window: identifies the operator and fills the session values.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

class TFlogin : public QDialog {
    Q_OBJECT
public:
    explicit TFlogin(QWidget *parent = nullptr);

    bool loggedIn() const { return m_loggedIn; }

    QComboBox *Cczy;
    QLineEdit *Emm;
    QPushButton *XPButton1; // 确定
    QPushButton *XPButton2; // 取消

public slots:
    void XPButton1Click();

signals:
    // Emitted when the window closes: after a login, or without one.
    void finishedLogin(bool loggedIn);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void FormShow();
    bool m_loggedIn = false;
    bool m_reported = false;
};
