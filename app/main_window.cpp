/*
 * Builds the main window: a top bar, a four-page tool box of buttons, a work area where screens
 * are stacked, and a status bar. Each button goes through addEntry with a guard (none,
 * administrator, or a named permission) that passGuard checks on every click before the screen
 * opens as a modal dialog or in the work area. On the program's own show the window fills the
 * screen, shows the session and marks lapsed cards; an application-wide filter forwards F1 to F3
 * to the consumption screen, and closing asks, runs the exit backup and emits exitConfirmed.
 */
#include "app/main_window.h"

#include "admin/data_maintenance.h"
#include "admin/operators_screen.h"
#include "admin/password_change.h"
#include "admin/system_parameters.h"
#include "app/about_box.h"
#include "app/exit_backup.h"
#include "cards/card_issue_screen.h"
#include "cards/card_types_screen.h"
#include "cards/loss_report_screen.h"
#include "cards/renewal_screen.h"
#include "core/card_ledger.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "pos/account_statement_screen.h"
#include "pos/consumption_screen.h"
#include "pos/points_exchange_screen.h"
#include "pos/receipt_settings.h"
#include "records/business_overview_screen.h"
#include "records/card_list_screen.h"
#include "records/consumption_records_screen.h"
#include "records/exchange_records_screen.h"
#include "records/issue_records_screen.h"
#include "records/loss_records_screen.h"
#include "records/lost_card_list_screen.h"
#include "records/renewal_records_screen.h"
#include "records/swipe_records_screen.h"
#include "ui/platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The work area: every screen placed in it fills it.
class WorkArea : public QWidget {
public:
    explicit WorkArea(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("RzPanel4"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral(
            "#RzPanel4 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #dfe9f5, "
            "stop:1 #b7cde6); }"));
    }

protected:
    void resizeEvent(QResizeEvent *e) override {
        QWidget::resizeEvent(e);
        // Every child that is not a window, that is each screen placed here, is resized to the
        // whole area, so stacked screens keep filling it as the window changes size.
        for (QObject *c : children())
            if (auto *w = qobject_cast<QWidget *>(c); w && w->isWindow() == false)
                w->setGeometry(rect());
    }
};

} // namespace

TFmain::TFmain(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral(" Varnok会员管理系统(磁卡版) V1.0"));

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    RzPanel1 = new QWidget(central);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setAttribute(Qt::WA_StyledBackground);
    RzPanel1->setStyleSheet(QStringLiteral(
        "#RzPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6fb0, "
        "stop:1 #1d4f85); } #RzPanel1 QToolButton { color: white; font-size: 14px; border: none; "
        "padding: 4px 8px; } #RzPanel1 QToolButton:hover { background: rgba(255,255,255,50); }"));
    auto *top = new QHBoxLayout(RzPanel1);
    auto *logo = new QLabel(QStringLiteral("会员管理"), RzPanel1);
    logo->setStyleSheet(QStringLiteral("color:white; font-size:22px; font-weight:bold;"));
    top->addWidget(logo);
    top->addStretch();
    SpeedButton1 = makeButton(QStringLiteral("SpeedButton1"), QStringLiteral(" 消费刷卡"), RzPanel1);
    SpeedButton2 =
        makeButton(QStringLiteral("SpeedButton2"), QStringLiteral(" 今日刷卡记录"), RzPanel1);
    SpeedButton3 =
        makeButton(QStringLiteral("SpeedButton3"), QStringLiteral(" 退出系统 "), RzPanel1);
    for (auto *b : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        b->setAutoRaise(true);
        top->addWidget(b);
    }
    outer->addWidget(RzPanel1);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    RzGroupBar1 = new QToolBox(central);
    RzGroupBar1->setObjectName(QStringLiteral("RzGroupBar1"));
    RzGroupBar1->setFixedWidth(170);
    // Each button, created with the main window as parent, is moved onto the new page and
    // stretched to its width; the stretch after them keeps the buttons at the top.
    auto group = [this](const QString &title, const QList<QToolButton *> &buttons) {
        auto *page = new QWidget(RzGroupBar1);
        auto *lay = new QVBoxLayout(page);
        lay->setSpacing(2);
        for (auto *b : buttons) {
            b->setParent(page);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            lay->addWidget(b);
        }
        lay->addStretch();
        RzGroupBar1->addItem(page, title);
    };
    auto b = [this](const char *name, const char *caption) {
        return makeButton(QString::fromLatin1(name), QString::fromUtf8(caption), this);
    };
    SpeedButton4 = b("SpeedButton4", "消费刷卡  ");
    SpeedButton5 = b("SpeedButton5", "刷卡记录  ");
    SpeedButton14 = b("SpeedButton14", "积分兑换  ");
    SpeedButton24 = b("SpeedButton24", "兑换记录  ");
    group(QStringLiteral(" 营业管理"), {SpeedButton4, SpeedButton5, SpeedButton14, SpeedButton24});
    SpeedButton7 = b("SpeedButton7", "会员卡信息 ");
    SpeedButton6 = b("SpeedButton6", "会员卡办理 ");
    SpeedButton8 = b("SpeedButton8", "会员卡查账 ");
    SpeedButton9 = b("SpeedButton9", "会员卡续费 ");
    SpeedButton10 = b("SpeedButton10", "会员卡挂失 ");
    SpeedButton11 = b("SpeedButton11", "会员卡补办 ");
    SpeedButton22 = b("SpeedButton22", "会员卡类型 ");
    group(QStringLiteral(" 会员管理"), {SpeedButton7, SpeedButton6, SpeedButton8, SpeedButton9,
                                        SpeedButton10, SpeedButton11, SpeedButton22});
    SpeedButton12 = b("SpeedButton12", "会员卡办理记录 ");
    SpeedButton15 = b("SpeedButton15", "会员卡续费记录 ");
    SpeedButton16 = b("SpeedButton16", "会员卡挂失记录 ");
    SpeedButton20 = b("SpeedButton20", "会员卡消费记录 ");
    SpeedButton26 = b("SpeedButton26", "经营概况");
    group(QStringLiteral(" 统计查询"),
          {SpeedButton12, SpeedButton15, SpeedButton16, SpeedButton20, SpeedButton26});
    SpeedButton17 = b("SpeedButton17", "操作员管理  ");
    SpeedButton18 = b("SpeedButton18", "修改密码    ");
    SpeedButton19 = b("SpeedButton19", "数据维护    ");
    SpeedButton13 = b("SpeedButton13", "关于程序    ");
    SpeedButton23 = b("SpeedButton23", "小票设置    ");
    SpeedButton25 = b("SpeedButton25", "自动备份    ");
    group(QStringLiteral(" 系统管理"), {SpeedButton17, SpeedButton18, SpeedButton19, SpeedButton13,
                                        SpeedButton23, SpeedButton25});
    RzGroupBar1->setCurrentIndex(0);
    middle->addWidget(RzGroupBar1);

    RzPanel4 = new WorkArea(central);
    middle->addWidget(RzPanel4, 1);
    outer->addLayout(middle, 1);
    setCentralWidget(central);

    RzStatusPane1 = new QLabel(this);
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    RzStatusPane2 = new QLabel(this);
    RzStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    RzStatusPane3 = new QLabel(this);
    RzStatusPane3->setObjectName(QStringLiteral("RzStatusPane3"));
    statusBar()->addWidget(RzStatusPane1, 1);
    statusBar()->addWidget(RzStatusPane2, 1);
    statusBar()->addWidget(RzStatusPane3, 1);

    // perm stays empty for entries whose guard needs no permission name.
    const QString perm = QString();
    using G = Guard;
    // The top bar and the first page open the same consumption screen, created once by jssk().
    addEntry(SpeedButton1, G::None, perm, [this] { showInWorkArea(jssk()); });
    addEntry(SpeedButton4, G::None, perm, [this] { showInWorkArea(jssk()); });
    addEntry(SpeedButton3, G::None, perm, [this] { close(); });
    addEntry(SpeedButton2, G::Permission, QStringLiteral("刷卡记录"),
             [this] { showInWorkArea(Fhyskjl()); });
    addEntry(SpeedButton5, G::Permission, QStringLiteral("刷卡记录"),
             [this] { showInWorkArea(Fhyskjl()); });
    addEntry(SpeedButton14, G::None, perm, [] { Fhykdh()->exec(); });
    addEntry(SpeedButton24, G::Permission, QStringLiteral("刷卡记录"),
             [this] { showInWorkArea(Fhykdhjl()); });
    addEntry(SpeedButton7, G::Permission, QStringLiteral("会员卡办理"),
             [this] { showInWorkArea(Fhykxx()); });
    addEntry(SpeedButton6, G::Permission, QStringLiteral("会员卡办理"), [] {
        TFhykfk *issue = Fhykfk();
        issue->setMode(QStringLiteral("add"));
        issue->exec();
    });
    addEntry(SpeedButton8, G::Permission, QStringLiteral("会员卡查账"), [] { Fhykcz()->exec(); });
    addEntry(SpeedButton9, G::Permission, QStringLiteral("会员卡续费"), [] { Fhykxf()->exec(); });
    addEntry(SpeedButton10, G::Permission, QStringLiteral("会员卡挂失"), [] { Fhykgs()->exec(); });
    addEntry(SpeedButton11, G::Permission, QStringLiteral("会员卡挂失"),
             [this] { showInWorkArea(Fhykxx1()); });
    addEntry(SpeedButton12, G::Permission, QStringLiteral("统计查询"),
             [this] { showInWorkArea(Fhykbljl()); });
    addEntry(SpeedButton15, G::Permission, QStringLiteral("统计查询"),
             [this] { showInWorkArea(Fhykxfjl()); });
    addEntry(SpeedButton16, G::Permission, QStringLiteral("统计查询"),
             [this] { showInWorkArea(Fhykgsjl()); });
    addEntry(SpeedButton20, G::Permission, QStringLiteral("统计查询"),
             [this] { showInWorkArea(Fhyxsjl()); });
    addEntry(SpeedButton26, G::Permission, QStringLiteral("统计查询"),
             [this] { showInWorkArea(Fjygk()); });
    // The dialogs kept in m_xtcs and m_about are created on the first click with this window as
    // parent and reused afterwards.
    addEntry(SpeedButton22, G::Administrator, perm, [this] {
        if (!m_xtcs)
            m_xtcs = new TFxtcs(this);
        m_xtcs->exec();
    });
    addEntry(SpeedButton17, G::Administrator, perm, [] { Fczyxx()->exec(); });
    addEntry(SpeedButton18, G::None, perm, [] { Fxgmm()->exec(); });
    addEntry(SpeedButton19, G::Permission, QStringLiteral("数据维护"), [] { Fsjwh()->exec(); });
    addEntry(SpeedButton13, G::None, perm, [this] {
        if (!m_about)
            m_about = new TFabout(this);
        m_about->exec();
    });
    addEntry(SpeedButton23, G::Administrator, perm, [] { Fxtsz()->exec(); });
    addEntry(SpeedButton25, G::None, perm, [] { Fxtcs1()->exec(); });

    // The filter sees key presses of every widget in the application; the destructor removes it.
    qApp->installEventFilter(this);
}

TFmain::~TFmain() { qApp->removeEventFilter(this); }

QToolButton *TFmain::makeButton(const QString &name, const QString &caption, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    return button;
}

void TFmain::addEntry(QToolButton *button, Guard guard, const QString &permission,
                      std::function<void()> open) {
    // The entry is moved into the lambda, so each connection holds its own guard, permission and
    // opener.
    connect(button, &QToolButton::clicked, this,
            [this, e = Entry{guard, permission, std::move(open)}] {
                // An empty opener does nothing even when the guard passes.
                if (passGuard(e) && e.open)
                    e.open();
            });
}

bool TFmain::passGuard(const Entry &e) {
    switch (e.guard) {
    case Guard::None:
        return true;
    case Guard::Administrator:
        // Only the session operator whose number equals kAdministrator passes; everyone else gets
        // the error.
        if (DM()->session.czybh == kAdministrator)
            return true;
        platform().error(this, QStringLiteral("你没有操作该功能的权限！"));
        return false;
    case Guard::Permission:
        // The named permission is looked up for the session operator's number on each click.
        if (DM()->hasPermission(DM()->session.czybh, e.permission))
            return true;
        platform().error(this, QStringLiteral("你没有操作权限！"));
        return false;
    }
    // Reached only for a Guard value outside the three cases, which is refused.
    return false;
}

void TFmain::showInWorkArea(QWidget *screen) {
    // setParent with Qt::Widget turns a screen that is its own window into a child of the work
    // area; Qt hides a widget whose parent changes, which the show() below undoes. A screen
    // already in the area is not reparented.
    if (screen->parentWidget() != RzPanel4)
        screen->setParent(RzPanel4, Qt::Widget);
    screen->setGeometry(RzPanel4->rect());
    // Screens stay stacked in the work area (the consumption screen keeps
    // taking F1 to F3 while a list covers it); the one in front paints its
    // whole area so that nothing of the screens behind shows through.
    screen->setAutoFillBackground(true);
    screen->show();
    screen->raise();
}

TFjssk *TFmain::jssk() {
    if (!m_jssk)
        m_jssk = new TFjssk(RzPanel4);
    return m_jssk;
}

void TFmain::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    // A restore from minimized is spontaneous and must not move the window or mark cards again.
    if (!e->spontaneous())
        FormShow();
}

void TFmain::FormShow() {
    // The frame (title bar, borders) goes inside the work area too.
    const QRect area = platform().workArea();
    // The frame size is the outer geometry minus the client geometry: a work area of 1920×1040
    // with borders adding 16×39 gives a client size of 1904×1001, while move() places the frame's
    // top-left at the area's corner.
    const QSize frame = frameGeometry().size() - geometry().size();
    move(area.topLeft());
    resize(area.size() - frame);
    const Session &s = DM()->session;
    RzStatusPane1->setText(QStringLiteral("使用单位：") + s.dwmc);
    RzStatusPane2->setText(QStringLiteral("当前操作员：") + s.dwmc + QStringLiteral(" - ") + s.czymc);
    RzStatusPane3->setText(QStringLiteral("当前时间：") + dateText(platform().today()));
    markLapsedCards();
}

void TFmain::markLapsedCards() {
    // Only cards in use lapse: a lost or void card keeps its status (a void
    // card must never come back through a renewal), and a card that expired
    // on a day the program was not opened lapses too. An expiry that is no
    // date of ten characters is left alone.
    try {
        ledger::markLapsed(DM()->Conn(), platform().today());
    } catch (const DbError &) {
        // A failed marking leaves the cards as they were; nothing to report.
    }
}

void TFmain::closeEvent(QCloseEvent *e) {
    // Answering no ignores the event and leaves the window open with nothing else done.
    if (!platform().question(this, QStringLiteral("您确实要退出系统吗？"))) {
        e->ignore();
        return;
    }
    // The result is ignored: the exit goes on whether a copy was written or not, and a connection
    // closed by the backup is not reopened.
    runExitBackup(*DM(), platform().now());
    e->accept();
    // Emitted only after the backup, so the handler that ends the event loop runs once the copy is
    // complete.
    emit exitConfirmed();
}

bool TFmain::eventFilter(QObject *watched, QEvent *event) {
    auto *w = qobject_cast<QWidget *>(watched);
    // Only key presses for widgets of this window count, and none while a modal dialog such as a
    // screen run with exec() is active, so a function key there never reaches the consumption
    // screen.
    if (event->type() == QEvent::KeyPress && w && w->window() == this &&
        !QApplication::activeModalWidget()) {
        // A key nobody accepts goes on to the parents of its receiver, passing
        // this filter again: act on its first receiver only.
        auto *key = static_cast<QKeyEvent *>(event);
        // Example: F1 in a line edit that ignores it goes to the line edit, then to its parent
        // screen; the second delivery has the same event pointer and timestamp and the screen is
        // an ancestor of the last receiver, so it is skipped. The timestamp keeps a new event at a
        // reused address from passing as the old one.
        const bool goingUp = event == m_lastKey && key->timestamp() == m_lastKeyTime &&
                             m_lastReceiver && w != m_lastReceiver &&
                             w->isAncestorOf(m_lastReceiver);
        m_lastKey = event;
        m_lastKeyTime = key->timestamp();
        // m_lastReceiver is a QPointer, so a receiver deleted meanwhile reads as null and the next
        // key counts as new.
        m_lastReceiver = w;
        if (!goingUp)
            forwardFunctionKey(key->key());
    }
    // The key is never consumed here: the base filter's result is returned in every case.
    return QMainWindow::eventFilter(watched, event);
}

void TFmain::forwardFunctionKey(int key) {
    // Only while the consumption screen is open in the work area, even when
    // another screen covers it.
    if (!m_jssk || !m_jssk->isVisible())
        return;
    switch (key) {
    case Qt::Key_F1:
        // F1 and F2 follow the enabled state of their buttons, so a key cannot do what a disabled
        // button refuses; F3 starts a new swipe in any case.
        if (m_jssk->XPButton1->isEnabled())
            m_jssk->XPButton1Click();
        break;
    case Qt::Key_F2:
        if (m_jssk->XPButton3->isEnabled())
            m_jssk->XPButton3Click();
        break;
    case Qt::Key_F3:
        m_jssk->NewSwipe();
        break;
    default:
        break;
    }
}
