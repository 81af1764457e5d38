/*
 * Lets the operator of the session set a new password. FormShow fills the number and name from
 * DM()->session and disables "确定". The event filter calls Edit3Exit when the focus moves from the
 * current-password box to another control, and Edit3Exit enables "确定" only when that password
 * matches the stored hash. XPButton5Click then checks that the two new entries agree and writes
 * their hash for that number.
 */
#include "admin/password_change.h"

#include "core/data_module.h"
#include "db/passwords.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFxgmm *Fxgmm() {
    static QPointer<TFxgmm> dialog;
    return screenOfRun(dialog);
}

TFxgmm::TFxgmm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fxgmm"));
    setWindowTitle(QStringLiteral("  修改密码"));

    Edit1 = readOnlyEdit(this, "Edit1");
    // Disabled as well as read-only: the number and name are not for editing, and the number is
    // what both queries use.
    Edit1->setEnabled(false);
    Edit2 = readOnlyEdit(this, "Edit2");
    Edit2->setEnabled(false);
    Edit3 = passwordEdit(this, "Edit3");
    Edit4 = passwordEdit(this, "Edit4");
    Edit5 = passwordEdit(this, "Edit5");
    XPButton5 = namedButton(this, "XPButton5", QStringLiteral("确定"));
    XPButton6 = namedButton(this, "XPButton6", QStringLiteral("取消"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操作员编号："), Edit1);
    form->addRow(QStringLiteral("操作员名称："), Edit2);
    form->addRow(QStringLiteral("原 密 码："), Edit3);
    form->addRow(QStringLiteral("新 密 码："), Edit4);
    form->addRow(QStringLiteral("密码确认："), Edit5);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow({XPButton5, XPButton6}));
    setFixedSize(sizeHint());

    // The focus leaving Edit3 is caught in eventFilter, which calls Edit3Exit.
    Edit3->installEventFilter(this);
    connect(XPButton5, &QPushButton::clicked, this, &TFxgmm::XPButton5Click);
    connect(XPButton6, &QPushButton::clicked, this, &QDialog::reject);
}

void TFxgmm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TFxgmm::eventFilter(QObject *watched, QEvent *event) {
    // Only a move to another control of the dialog counts as leaving the
    // box; the dialog losing the focus to another window does not.
    if (watched == Edit3 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Edit3Exit();
    }
    // The event is passed on, so Edit3 still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void TFxgmm::FormShow() {
    Edit1->setText(DM()->session.czybh);
    Edit2->setText(DM()->session.czymc);
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    // Stays disabled until Edit3 has been left holding the right password.
    XPButton5->setEnabled(false);
    Edit3->setFocus();
}

void TFxgmm::Edit3Exit() {
    guarded(this, [this] {
        auto &q = DM()->Qry;
        DM()->runQuery(q, QStringLiteral("select f_mm from d_czy where f_bh=:bh"),
                       {{QStringLiteral("bh"), Edit1->text().trimmed()}}, true);
        // No row for the number, or a null stored password, counts as no match, so "确定" stays
        // disabled.
        const bool matches = q.next() && !q.value(0).isNull() &&
                             db::passwordMatches(Edit3->text().trimmed(), q.value(0).toString());
        q.finish();
        // Set on every completed check, so leaving Edit3 later with a wrong password disables "确定"
        // again.
        XPButton5->setEnabled(matches);
    });
}

void TFxgmm::XPButton5Click() {
    const QString mm = Edit4->text().trimmed();
    // An empty new password or confirmation makes the click do nothing, without a message.
    if (mm.isEmpty() || Edit5->text().trimmed().isEmpty())
        return;
    if (mm != Edit5->text().trimmed()) {
        platform().error(this, QStringLiteral("两次输入的新密码不一致！"));
        return;
    }
    try {
        auto &q = DM()->Qry;
        // Kept active to read the number of rows changed: an operator deleted
        // meanwhile changes nothing, which is no success.
        DM()->runQuery(q, QStringLiteral("update d_czy set f_mm=:mm where f_bh=:bh"),
                       {{QStringLiteral("mm"), db::hashPassword(mm, db::kOperatorIterations)},
                        {QStringLiteral("bh"), Edit1->text().trimmed()}},
                       true);
        const int changed = q.numRowsAffected();
        q.finish();
        if (changed < 1)
            throw DbError(QStringLiteral("操作员不存在"));
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("密码修改失败！"));
        return;
    }
    platform().information(this, QStringLiteral("密码修改成功！"));
    // Closes only on success; after a failure the entries stay for another try.
    accept();
}
