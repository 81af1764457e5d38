/*
 * Fills the operator list each time the program shows the window, checks the chosen name and typed
 * password against the stored hash, and on success puts operator number, operator name and unit
 * name into the session before closing. However the window closes (确定, 取消, Esc or otherwise),
 * finishedLogin is emitted once with whether a login happened.
 */
#include "app/login_window.h"

#include "core/data_module.h"
#include "db/passwords.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFlogin::TFlogin(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Flogin"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral(
        "TFlogin { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f6fb0, "
        "stop:1 #9cc3e6); } QLabel { color: white; } "
        "QLineEdit { lineedit-password-character: 42; }"));

    auto *title = new QLabel(QStringLiteral("会员管理"), this);
    QFont f = title->font();
    f.setPointSize(20);
    f.setBold(true);
    title->setFont(f);

    Cczy = named(new QComboBox(this), "Cczy");
    Cczy->setEditable(false);
    Emm = passwordEdit(this, "Emm");
    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("确定"));
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("取消"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("操作员名称 ："), this), 0, 0);
    grid->addWidget(Cczy, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("操作员密码 ："), this), 1, 0);
    grid->addWidget(Emm, 1, 1);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(40, 30, 40, 20);
    lay->addWidget(title, 0, Qt::AlignCenter);
    lay->addSpacing(20);
    lay->addLayout(grid);
    lay->addSpacing(10);
    lay->addLayout(buttonRow({XPButton1, XPButton2}));
    setFixedSize(420, 260);

    connect(XPButton1, &QPushButton::clicked, this, &TFlogin::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &TFlogin::close);
    connect(Emm, &QLineEdit::returnPressed, this, &TFlogin::XPButton1Click);
}

void TFlogin::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only a
    // show by the program refills the list and resets the state.
    if (!e->spontaneous())
        FormShow();
}

void TFlogin::FormShow() {
    // Both flags are reset so that a window shown again reports its next close anew.
    m_loggedIn = false;
    m_reported = false;
    guarded(this, [&] {
        fillList(Cczy, DM()->Qry, QStringLiteral("select f_mc,f_bh from d_czy order by f_bh"));
    });
    Emm->clear();
    Emm->setFocus();
}

void TFlogin::XPButton1Click() {
    guarded(this, [&] {
        TDM *dm = DM();
        // The stored password is a hash: the row is read by name and the
        // typed password verified against it, never compared in SQL.
        dm->runQuery(dm->Qry, QStringLiteral("select f_bh,f_mc,f_mm from d_czy where f_mc=:mc"),
                     {{QStringLiteral("mc"), Cczy->currentText().trimmed()}}, true);
        QString czybh, czymc;
        bool found = false;
        // Several operators may share a name: rows are tried in order until one's password
        // matches, and because found is tested before next() the number and name kept are those of
        // the matching row.
        while (!found && dm->Qry.next()) {
            // An operator stored without any password never logs in.
            found = !dm->Qry.value(2).isNull() &&
                    db::passwordMatches(Emm->text().trimmed(), dm->Qry.value(2).toString());
            czybh = dm->Qry.value(0).toString();
            czymc = dm->Qry.value(1).toString();
        }
        dm->Qry.finish();
        if (!found) {
            platform().error(this, QStringLiteral("用户号或密码错误！"));
            return;
        }
        // The unit name comes from the row with f_id 1; when that row is missing the session gets
        // an empty unit name.
        dm->runQuery(dm->Qry, QStringLiteral("select * from d_dwxx where f_id=1"), {}, true);
        const QString dwmc =
            dm->Qry.next() ? dm->Qry.value(QStringLiteral("f_dwmc")).toString() : QString();
        dm->Qry.finish();
        dm->session = {czybh, czymc, dwmc};
        platform().pause(1000);
        m_loggedIn = true;
        // Set before close() so that closeEvent reports a successful login.
        close();
    });
}

void TFlogin::keyPressEvent(QKeyEvent *e) {
    // Esc closes like "取消"; Enter outside the password box does nothing.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void TFlogin::closeEvent(QCloseEvent *e) {
    QDialog::closeEvent(e);
    // The flag limits finishedLogin to one emission per show, even if the window is closed again
    // before it is shown anew.
    if (!m_reported) {
        m_reported = true;
        emit finishedLogin(m_loggedIn);
    }
}
