/*
 * Collects an operator's number, name and password, and accepts only when number and name are both
 * filled, the number is not the administrator's, and no other operator in d_czy holds the name
 * (or, when adding, the number). The operators screen sets the mode and fills the boxes before
 * exec(), then reads the boxes and writes the row itself; this dialog writes nothing to the
 * database.
 */
#include "admin/operator_edit.h"

#include "core/data_module.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFczybj::TFczybj(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fczybj"));
    setWindowTitle(QStringLiteral(" 操作员信息编辑"));

    Edit1 = namedEdit(this, "Edit1");
    Edit2 = namedEdit(this, "Edit2");
    Edit3 = namedEdit(this, "Edit3");
    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("保存"));
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("关闭"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操作员编号 ："), Edit1);
    form->addRow(QStringLiteral("操作员名称 ："), Edit2);
    form->addRow(QStringLiteral("操作员密码 ："), Edit3);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow({XPButton1, XPButton2}));
    // Fixed at the size the layout asks for, so the window cannot be stretched.
    setFixedSize(sizeHint());

    connect(XPButton1, &QPushButton::clicked, this, &TFczybj::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFczybj::XPButton1Click() {
    const QString bh = Edit1->text().trimmed();
    const QString mc = Edit2->text().trimmed();
    // A blank number or name makes the click do nothing: no message, and the dialog stays open.
    if (bh.isEmpty() || mc.isEmpty())
        return;
    // The administrator's row is made by the new database and never changed here.
    if (bh == kAdministrator) {
        platform().error(this, QStringLiteral("不能使用编号0000！"));
        return;
    }
    guarded(this, [&] {
        if (isDuplicate(bh, mc)) {
            platform().error(this, QStringLiteral("操作员重复！"));
            return;
        }
        accept();
    });
}

// Any mode other than "mod", an empty one included, counts as adding, which tests both the number
// and the name.
bool TFczybj::isDuplicate(const QString &bh, const QString &mc) {
    // Operators log in by name, so a name may belong to one operator only; a
    // change keeps its own number (Edit1 is read-only then) and name.
    const bool adding = m_mode != QLatin1String("mod");
    auto &q = DM()->Qry;
    DM()->runQuery(q,
                   adding ? QStringLiteral("select f_bh from d_czy where f_bh=:bh or f_mc=:mc")
                          : QStringLiteral("select f_bh from d_czy where f_mc=:mc and f_bh<>:bh"),
                   {{QStringLiteral("bh"), bh}, {QStringLiteral("mc"), mc}}, true);
    const bool found = q.next();
    q.finish();
    return found;
}
