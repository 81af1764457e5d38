#include "cards/card_edit_screen.h"

#include "core/card_ledger.h"
#include "core/data_module.h"
#include "db/passwords.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFhykxg::TFhykxg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fhykxg"));
    setWindowTitle(QStringLiteral(" 会员卡信息修改"));
    QLabel *heading = headingLabel(QStringLiteral("会员卡信息修改"), this);

    Ekmbh = namedEdit(this, "Ekmbh");
    Ekmbh->setReadOnly(true);
    Label6 = named(new QLabel(this), "Label6");
    Ekhmc = namedEdit(this, "Ekhmc");
    Cxb = named(new QComboBox(this), "Cxb");
    Cxb->setEditable(true);
    Cxb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Edh = namedEdit(this, "Edh");
    Edd = namedEdit(this, "Edd");
    Ebz = namedEdit(this, "Ebz");
    Emm1 = passwordEdit(this, "Emm1");
    Emm2 = passwordEdit(this, "Emm2");
    XPButton6 = namedButton(this, "XPButton6", QStringLiteral("保存"));
    XPButton7 = namedButton(this, "XPButton7", QStringLiteral("关闭"));

    auto *card = new QHBoxLayout;
    card->addWidget(Ekmbh, 1);
    card->addWidget(Label6);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号 ："), card);
    form->addRow(QStringLiteral("会员姓名 ："), Ekhmc);
    form->addRow(QStringLiteral("性 别 ："), Cxb);
    form->addRow(QStringLiteral("联系电话 ："), Edh);
    form->addRow(QStringLiteral("单位名称 ："), Edd);
    form->addRow(QStringLiteral("备  注："), Ebz);
    form->addRow(QStringLiteral("客户密码 ："), Emm1);
    form->addRow(QStringLiteral("密码确认 ："), Emm2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(form);
    lay->addLayout(buttonRow({XPButton6, XPButton7}));

    connect(XPButton6, &QPushButton::clicked, this, &TFhykxg::XPButton6Click);
    connect(XPButton7, &QPushButton::clicked, this, &QDialog::reject);
}

void TFhykxg::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFhykxg::FormShow() {
    // The values as stored, untrimmed. They are kept as shown: the save
    // writes only while the card still holds them.
    const ListQuery *list = DM()->Qhykxx;
    auto value = [&](const char *field) {
        return list->current(QString::fromLatin1(field)).toString();
    };
    m_id = list->current(QStringLiteral("f_id"));
    m_shown = {.name = value("f_khmc"),
               .sex = value("f_khxb"),
               .phone = value("f_dh"),
               .unit = value("f_dwmc"),
               .remark = value("f_bz"),
               .password = value("f_knmm")};
    Ekmbh->setText(value("f_kmh"));
    Label6->setText(value("kplb"));
    Ekhmc->setText(m_shown.name);
    Cxb->setCurrentText(m_shown.sex);
    Edh->setText(m_shown.phone);
    Edd->setText(m_shown.unit);
    Ebz->setText(m_shown.remark);
    // A stored password is kept only as a hash: both boxes show the
    // placeholder, which left as it is keeps it.
    const QString shownPassword = m_shown.password.isEmpty() ? QString() : kPasswordPlaceholder;
    Emm1->setText(shownPassword);
    Emm2->setText(shownPassword);
    Ekhmc->setFocus();
}

QString TFhykxg::storedPassword(const QString &typed) const {
    if (typed != kPasswordPlaceholder)
        return db::cardPasswordText(typed);
    // Kept; one still stored as typed (by another tool) is hashed now.
    return db::isPasswordHash(m_shown.password) ? m_shown.password
                                                : db::cardPasswordText(m_shown.password);
}

void TFhykxg::XPButton6Click() {
    guarded(this, [&] { save(); });
}

void TFhykxg::save() {
    const QString name = Ekhmc->text().trimmed();
    if (name.isEmpty()) {
        platform().error(this, QStringLiteral("会员姓名不能为空！"));
        Ekhmc->setFocus();
        return;
    }
    const QString password = Emm1->text().trimmed();
    if (password != Emm2->text().trimmed()) {
        platform().error(this, QStringLiteral("两次输入的密码不一致！"));
        Emm1->clear();
        Emm2->clear();
        Emm1->setFocus();
        return;
    }
    ledger::Result saved;
    try {
        saved = ledger::editCard(DM()->Conn(), m_id, m_shown,
                                 {.name = name,
                                  .sex = Cxb->currentText().trimmed(),
                                  .phone = Edh->text().trimmed(),
                                  .unit = Edd->text().trimmed(),
                                  .remark = Ebz->text().trimmed(),
                                  .password = storedPassword(password)});
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    ListQuery *list = DM()->Qhykxx;
    if (saved.outcome == ledger::Outcome::Changed) {
        // Changed at another till since the list was read: writing the boxes
        // back would undo that change. The dialog shows the card as stored.
        platform().error(this, QStringLiteral("该卡信息已被修改，请重新读卡！"));
        list->refresh();
        if (list->locate(QStringLiteral("f_id"), m_id))
            FormShow();
        return;
    }
    // A card deleted since the list was read is not reported saved.
    if (!saved.done()) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    platform().information(this, QStringLiteral("数据保存成功！"));
    // The list shows the saved values with the edited card still current, so
    // that a following "删除" acts on the card just edited.
    list->refresh();
    list->locate(QStringLiteral("f_id"), m_id);
    accept();
}

TFhykxg *Fhykxg() {
    static QPointer<TFhykxg> screen;
    return screenOfRun(screen);
}
