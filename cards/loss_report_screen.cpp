/*
 * Screen that reports a member card lost and can then issue its new card. Enter in the number box
 * looks the card up and shows it, and m_cardNo holds the number found. Any edit of the box that no
 * longer matches that number drops it, so "挂失" and the new-card panel act only on the card on
 * screen. A successful loss report through ledger::reportLoss re-reads the card and enables "补卡",
 * which opens Panel1. The panel's "确定" hands the boxes to saveNewCard and closes the screen on
 * success. One screen serves the whole run through Fhykgs.
 */
#include "cards/loss_report_screen.h"

#include "cards/card_lookup.h"
#include "cards/card_replacement.h"
#include "core/card_ledger.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Shared by the checks in reportLost and issueNewCard.
const QString kIncomplete = QStringLiteral("数据不完整，不能保存！");
const QString kNotNormal = QStringLiteral("正常状态下的卡才能挂失！");

} // namespace

TFhykgs::TFhykgs(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fhykgs"));
    setWindowTitle(QStringLiteral(" 会员卡挂失"));
    QLabel *heading = headingLabel(QStringLiteral("会员卡挂失"), this);

    Ekmbh = namedEdit(this, "Ekmbh");
    Lkplb = named(new QLabel(this), "Lkplb");
    Ekhmc = readOnlyEdit(this, "Ekhmc");
    Exb = readOnlyEdit(this, "Exb");
    Elxdh = readOnlyEdit(this, "Elxdh");
    Edwmc = readOnlyEdit(this, "Edwmc");
    Eblrq = readOnlyEdit(this, "Eblrq");
    Ezt = readOnlyEdit(this, "Ezt");
    Label9 = named(new QLabel(QStringLiteral("卡内余额："), this), "Label9");
    Esyje = readOnlyEdit(this, "Esyje");
    Ebz = readOnlyEdit(this, "Ebz");
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("挂失"));
    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("补卡"));
    XPButton4 = namedButton(this, "XPButton4", QStringLiteral("关闭"));

    Panel1 = named(new QGroupBox(QStringLiteral("办理新卡"), this), "Panel1");
    Exkh = namedEdit(Panel1, "Exkh");
    Efyje = namedEdit(Panel1, "Efyje");
    makeNumberEntry(Efyje, NumberRule::Money);
    Emm1 = passwordEdit(Panel1, "Emm1");
    Emm2 = passwordEdit(Panel1, "Emm2");
    XPButton5 = namedButton(Panel1, "XPButton5", QStringLiteral("确定"));
    XPButton6 = namedButton(Panel1, "XPButton6", QStringLiteral("取消"));
    auto *panelForm = new QFormLayout;
    panelForm->addRow(QStringLiteral("新 卡 号："), Exkh);
    panelForm->addRow(QStringLiteral("手 续 费："), Efyje);
    panelForm->addRow(QStringLiteral("客户密码 ："), Emm1);
    panelForm->addRow(QStringLiteral("密码确认 ："), Emm2);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addLayout(panelForm);
    panelLayout->addLayout(buttonRow({XPButton5, XPButton6}));

    auto *card = new QHBoxLayout;
    card->addWidget(Ekmbh, 1);
    card->addWidget(Lkplb);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号 ："), card);
    form->addRow(QStringLiteral("会员姓名 ："), Ekhmc);
    form->addRow(QStringLiteral("性  别 ："), Exb);
    form->addRow(QStringLiteral("联系电话 ："), Elxdh);
    form->addRow(QStringLiteral("单位名称 ："), Edwmc);
    form->addRow(QStringLiteral("办理时间 ："), Eblrq);
    form->addRow(QStringLiteral("状  态 ："), Ezt);
    form->addRow(Label9, Esyje);
    form->addRow(QStringLiteral("备   注 ："), Ebz);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(form);
    lay->addWidget(Panel1);
    lay->addLayout(buttonRow({XPButton2, XPButton1, XPButton4}));

    connect(Ekmbh, &QLineEdit::returnPressed, this, &TFhykgs::EkmbhKeyPress);
    connect(Ekmbh, &QLineEdit::textChanged, this, &TFhykgs::cardNumberChanged);
    connect(XPButton2, &QPushButton::clicked, this, &TFhykgs::XPButton2Click);
    connect(XPButton1, &QPushButton::clicked, this, &TFhykgs::XPButton1Click);
    connect(XPButton5, &QPushButton::clicked, this, &TFhykgs::XPButton5Click);
    connect(XPButton6, &QPushButton::clicked, this, &TFhykgs::XPButton6Click);
    connect(XPButton4, &QPushButton::clicked, this, &QDialog::reject);
}

void TFhykgs::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFhykgs::FormShow() {
    // Clearing the number box also fires cardNumberChanged; forgetCard below resets the rest
    // either way.
    Ekmbh->clear();
    showCard(LookedUpCard());
    // showCard leaves the value box alone for a card that has no category and was not found, so
    // the box is emptied here on its own.
    Esyje->clear();
    forgetCard();
    Ekmbh->setFocus();
}

void TFhykgs::forgetCard() {
    m_cardNo.clear();
    // "补卡" stays off until a loss report succeeds; issueNewCard takes its enabled state as proof
    // of that report.
    XPButton1->setEnabled(false);
    Panel1->hide();
}

// The box text is compared trimmed, so blanks typed around the same number keep the card.
void TFhykgs::cardNumberChanged(const QString &text) {
    // A number typed over the card shown leaves no card to act on until the
    // next lookup, so that "挂失" and the new card concern the card shown.
    if (!m_cardNo.isEmpty() && text.trimmed() != m_cardNo)
        forgetCard();
}

void TFhykgs::showCard(const LookedUpCard &card) {
    Lkplb->setText(card.typeName);
    Ekhmc->setText(card.name);
    Exb->setText(card.sex);
    Elxdh->setText(card.phone.trimmed());
    Edwmc->setText(card.unit.trimmed());
    Ezt->setText(card.status);
    Eblrq->setText(card.issueDate);
    Ebz->setText(card.remark);
    // The caption and the value depend on the category; a card that has no category and was not
    // found leaves both as they were.
    if (card.category != 0) {
        Label9->setText(card.valueCaption());
        Esyje->setText(card.value());
    } else if (card.found) {
        // A card of no category has no value to show or to carry over.
        Esyje->clear();
    }
}

// A number not found changes nothing on screen. If the box was edited since the last lookup,
// cardNumberChanged has already emptied m_cardNo, so no action applies to the card still shown.
void TFhykgs::EkmbhKeyPress() {
    guarded(this, [&] {
        const std::optional<LookedUpCard> found =
            lookupCard(this, Ekmbh->text(), WhenNotFound::Silent);
        if (!found)
            return;
        // Each lookup starts over: "补卡" follows a loss report of the card shown.
        forgetCard();
        showCard(*found);
        // Stored after forgetCard emptied it; reportLost and issueNewCard compare the trimmed box
        // text with this number.
        m_cardNo = found->number;
    });
}

void TFhykgs::XPButton2Click() {
    guarded(this, [&] { reportLost(); });
}

void TFhykgs::reportLost() {
    const QString card = Ekmbh->text().trimmed();
    // The box must hold the number last looked up and a holder name must be shown; an empty or
    // edited number gets the same incomplete-data message.
    if (card.isEmpty() || Ekhmc->text().trimmed().isEmpty() || card != m_cardNo) {
        platform().error(this, kIncomplete);
        return;
    }
    // The status shown is checked first so a refusal needs no database write; the ledger checks
    // the status again as stored.
    if (Ezt->text().trimmed() != QStringLiteral("正常")) {
        platform().error(this, kNotNormal);
        return;
    }
    ledger::Result saved;
    try {
        // Tested again as stored: a card whose status changed since the
        // lookup (another till) is not reported lost over it.
        saved = ledger::reportLoss(DM()->Conn(), card, platform().now());
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    // The stored status differed, so it replaces the stale one on screen before the refusal.
    if (saved.reason == ledger::Reason::Status) {
        Ezt->setText(saved.status);
        platform().error(this, kNotNormal);
        return;
    }
    // Any other result that is not done, such as no card with the number, shows the save failure.
    if (!saved.done()) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    platform().information(this, QStringLiteral("数据保存成功！"));
    // The screen shows the card as it now stands: a second "挂失" is refused
    // and the value the new card takes over is the lost card's final one.
    showCard(readCard(card));
    XPButton1->setEnabled(true);
}

void TFhykgs::XPButton1Click() {
    Panel1->show();
    Exkh->clear();
    // Each opening of the panel starts with a fee of 0 and an empty number and passwords.
    Efyje->setText(QStringLiteral("0"));
    Emm1->clear();
    Emm2->clear();
    Exkh->setFocus();
}

void TFhykgs::XPButton6Click() {
    Panel1->hide();
}

void TFhykgs::XPButton5Click() {
    guarded(this, [&] { issueNewCard(); });
}

void TFhykgs::issueNewCard() {
    // Only the card shown, and only after its loss report, gets a new card.
    if (Ekmbh->text().trimmed() != m_cardNo || !XPButton1->isEnabled()) {
        platform().error(this, kIncomplete);
        return;
    }
    // Sex has no field among the boxes handed over, so its shown text is passed separately. On
    // false the panel stays open with what was typed.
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
                     Exb->text()))
        return;
    Panel1->hide();
    accept();
}

// The QPointer turns null when the screen is destroyed, so screenOfRun never gets a dangling
// pointer.
TFhykgs *Fhykgs() {
    static QPointer<TFhykgs> screen;
    return screenOfRun(screen);
}
