#pragma once
// The main window: status of the session, every function as a button behind
// its guard, the work area for list screens, and the exit with its backup.

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QToolBox;
class QToolButton;
class TFabout;
class TFjssk;
class TFxtcs;

class TFmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFmain(QWidget *parent = nullptr);
    ~TFmain() override;

    // Places a screen into the work area, filling it without a border, and
    // shows it in front of the others.
    void showInWorkArea(QWidget *screen);

    // The consumption screen, created on first use.
    TFjssk *jssk();

    QWidget *RzPanel1;
    QToolBox *RzGroupBar1;
    QWidget *RzPanel4;
    QLabel *RzStatusPane1;
    QLabel *RzStatusPane2;
    QLabel *RzStatusPane3;

    // Top bar.
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    // " 营业管理"
    QToolButton *SpeedButton4, *SpeedButton5, *SpeedButton14, *SpeedButton24;
    // " 会员管理"
    QToolButton *SpeedButton7, *SpeedButton6, *SpeedButton8, *SpeedButton9, *SpeedButton10,
        *SpeedButton11, *SpeedButton22;
    // " 统计查询"
    QToolButton *SpeedButton12, *SpeedButton15, *SpeedButton16, *SpeedButton20, *SpeedButton26;
    // " 系统管理"
    QToolButton *SpeedButton17, *SpeedButton18, *SpeedButton19, *SpeedButton13, *SpeedButton23,
        *SpeedButton25;

signals:
    // The operator confirmed the exit; the backup (if any) has run.
    void exitConfirmed();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Guard { None, Administrator, Permission };
    struct Entry {
        Guard guard;
        QString permission;
        std::function<void()> open;
    };

    QToolButton *makeButton(const QString &name, const QString &caption, QWidget *parent);
    void addEntry(QToolButton *button, Guard guard, const QString &permission,
                  std::function<void()> open);
    bool passGuard(const Entry &e);
    void FormShow();
    void markLapsedCards();
    void forwardFunctionKey(int key);

    TFabout *m_about = nullptr;
    TFjssk *m_jssk = nullptr;
    TFxtcs *m_xtcs = nullptr;
    const QEvent *m_lastKey = nullptr;
    quint64 m_lastKeyTime = 0;
    QPointer<QWidget> m_lastReceiver;
};
