/*
 * Dialog that issues a new card for the current row of the lost-card list DM()->Qhykxx1. FormShow
 * empties every box and refills the read-only ones from that row. It keeps the holder's sex in
 * m_sex, since no box shows it. The remark, new number, fee and passwords are entered by the
 * operator. "确定" hands the boxes and m_sex to saveNewCard, then refreshes the list and accepts; on
 * a refusal the dialog stays open.
 */
#include "cards/replacement_screen.h"

#include "cards/card_lookup.h"
#include "cards/card_replacement.h"
#include "core/data_module.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFhykbb::TFhykbb(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fhykbb"));
    setWindowTitle(QStringLiteral(" 会员卡补办"));
    QLabel *heading = headingLabel(QStringLiteral("会员卡补办"), this);

    Ekmbh = readOnlyEdit(this, "Ekmbh");
    Ekhmc = readOnlyEdit(this, "Ekhmc");
    Elxdh = readOnlyEdit(this, "Elxdh");
    Edwmc = readOnlyEdit(this, "Edwmc");
    Eblrq = readOnlyEdit(this, "Eblrq");
    Ezt = readOnlyEdit(this, "Ezt");
    Label9 = named(new QLabel(QStringLiteral("卡内余额："), this), "Label9");
    Esyje = readOnlyEdit(this, "Esyje");
    // The remark is editable here, unlike the copied details, and goes to the new card as typed.
    Ebz = namedEdit(this, "Ebz");
    Exkh = namedEdit(this, "Exkh");
    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("刷卡"));
    Efyje = namedEdit(this, "Efyje");
    makeNumberEntry(Efyje, NumberRule::Money);
    Emm1 = passwordEdit(this, "Emm1");
    Emm2 = passwordEdit(this, "Emm2");
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("确定"));
    XPButton4 = namedButton(this, "XPButton4", QStringLiteral("关闭"));

    auto *newCard = new QHBoxLayout;
    newCard->addWidget(Exkh, 1);
    newCard->addWidget(XPButton1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原卡卡号 ："), Ekmbh);
    form->addRow(QStringLiteral("会员姓名 ："), Ekhmc);
    form->addRow(QStringLiteral("联系电话 ："), Elxdh);
    form->addRow(QStringLiteral("单位名称 ："), Edwmc);
    form->addRow(QStringLiteral("办理日期 ："), Eblrq);
    form->addRow(QStringLiteral("状  态："), Ezt);
    form->addRow(Label9, Esyje);
    form->addRow(QStringLiteral("备    注："), Ebz);
    form->addRow(QStringLiteral("新卡卡号："), newCard);
    form->addRow(QStringLiteral("手续费："), Efyje);
    form->addRow(QStringLiteral("客户密码 ："), Emm1);
    form->addRow(QStringLiteral("密码确认 ："), Emm2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(form);
    lay->addLayout(buttonRow({XPButton2, XPButton4}));

    connect(XPButton1, &QPushButton::clicked, this, &TFhykbb::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &TFhykbb::XPButton2Click);
    connect(XPButton4, &QPushButton::clicked, this, &QDialog::reject);
}

void TFhykbb::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFhykbb::FormShow() {
    // Cleared first so a list without a current row never leaves the sex of an earlier card.
    m_sex.clear();
    for (QLineEdit *e : {Ekmbh, Ekhmc, Edwmc, Elxdh, Ezt, Eblrq, Esyje, Ebz, Emm1, Emm2})
        e->clear();
    Exkh->clear();
    // The fee starts at 0 on each showing.
    Efyje->setText(QStringLiteral("0"));
    guarded(this, [&] {
        ListQuery *list = DM()->Qhykxx1;
        // Without a current row every box stays empty.
        if (list->currentRow() < 0)
            return;
        const LookedUpCard card = cardOfRow(list->record(list->currentRow()));
        Ekmbh->setText(card.number);
        Ekhmc->setText(card.name);
        m_sex = card.sex;
        Edwmc->setText(card.unit);
        Elxdh->setText(card.phone);
        Ezt->setText(card.status);
        Eblrq->setText(card.issueDate);
        Ebz->setText(card.remark);
        // Only a card with a category gets a caption and a value; otherwise the value box stays
        // empty from the clearing above.
        if (card.category != 0) {
            Label9->setText(card.valueCaption());
            Esyje->setText(card.value());
        }
    });
    Exkh->setFocus();
}

// Empties the new number box and gives it the focus, so the next number, typed or read from a
// card, replaces the old text instead of being added to it.
void TFhykbb::XPButton1Click() {
    Exkh->clear();
    Exkh->setFocus();
}

void TFhykbb::XPButton2Click() {
    guarded(this, [&] { replace(); });
}

void TFhykbb::replace() {
    // On false nothing is refreshed and the dialog stays open with what was typed.
    if (!saveNewCard(this,
                     {.oldNumber = Ekmbh,
                      .name = Ekhmc,
                      .phone = Elxdh,
                      .unit = Edwmc,
                      .remark = Ebz,
                      .value = Esyje,
                      .newNumber = Exkh,
                      .fee = Efyje,
                      .password = Emm1,
                      .confirmation = Emm2},
                     m_sex))
        return;
    // The lost-card list drops the card at once: from a stale row it could
    // only be refused again.
    DM()->Qhykxx1->refresh();
    accept();
}

// The QPointer turns null when the screen is destroyed, so screenOfRun never gets a dangling
// pointer.
TFhykbb *Fhykbb() {
    static QPointer<TFhykbb> screen;
    return screenOfRun(screen);
}
