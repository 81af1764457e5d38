/*
 * Builds the frame shared by screens that look up a member card and then save against it. The
 * constructor makes the card-number and member boxes. A subclass adds its own controls and then
 * calls layOut, which makes the remark box and the 保存 and 关闭 buttons, so layOut must run before
 * clearCard or lookUp, both of which use Ebz. lookUp fills the boxes and records the number found
 * in m_cardNo. A failed lookup, clearCard, or an edit of the number box away from m_cardNo empties
 * it and disables 保存. XPButton6Click compares the box with m_cardNo before handing over to the
 * subclass's save.
 */
#include "cards/card_lookup_dialog.h"

#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CardLookupDialog::CardLookupDialog(const char *objectName, const QString &heading, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QLatin1Char(' ') + heading);
    m_heading = headingLabel(heading, this);
    Ekmbh = namedEdit(this, "Ekmbh");
    SpeedButton1 = namedButton(this, "SpeedButton1", QStringLiteral("刷卡"));
    Llb = named(new QLabel(this), "Llb");
    Ekhmc = readOnlyEdit(this, "Ekhmc");
    Exb = readOnlyEdit(this, "Exb");
    Edwmc = readOnlyEdit(this, "Edwmc");
    Ezt = readOnlyEdit(this, "Ezt");

    // Every change of the number box goes through cardNumberChanged, including the clear done by
    // 刷卡.
    connect(Ekmbh, &QLineEdit::textChanged, this, &CardLookupDialog::cardNumberChanged);
    connect(SpeedButton1, &QPushButton::clicked, this, &CardLookupDialog::SpeedButton1Click);
}

void CardLookupDialog::layOut(const QList<std::pair<QString, QWidget *>> &rows) {
    Ebz = namedEdit(this, "Ebz");
    XPButton6 = namedButton(this, "XPButton6", QStringLiteral("保存"));
    XPButton7 = namedButton(this, "XPButton7", QStringLiteral("关闭"));
    connect(XPButton6, &QPushButton::clicked, this, &CardLookupDialog::XPButton6Click);
    // 关闭 closes the dialog with no check, and nothing is saved.
    connect(XPButton7, &QPushButton::clicked, this, &QDialog::reject);

    auto *card = new QHBoxLayout;
    card->addWidget(Ekmbh, 1);
    card->addWidget(SpeedButton1);
    card->addWidget(Llb);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号 ："), card);
    form->addRow(QStringLiteral("会员姓名 ："), Ekhmc);
    form->addRow(QStringLiteral("性 别 ："), Exb);
    form->addRow(QStringLiteral("联系电话 ："), Edwmc);
    form->addRow(QStringLiteral("状  态 ："), Ezt);
    // The screen's rows go between the status row and the remark, in the order given.
    for (const auto &[caption, control] : rows) {
        if (caption.isEmpty())
            form->addRow(control);
        else
            form->addRow(caption, control);
    }
    form->addRow(QStringLiteral("备  注："), Ebz);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_heading);
    lay->addLayout(form);
    lay->addLayout(buttonRow({XPButton6, XPButton7}));
}

void CardLookupDialog::clearCard() {
    Llb->clear();
    for (QLineEdit *e : {Ekmbh, Ekhmc, Exb, Edwmc, Ezt, Ebz})
        e->clear();
    forgetCard();
}

void CardLookupDialog::forgetCard() {
    m_cardNo.clear();
    XPButton6->setEnabled(false);
}

void CardLookupDialog::cardNumberChanged(const QString &text) {
    // A number typed over the card shown leaves no card to save until the
    // next lookup, so that a save always acts on the card shown.
    if (!m_cardNo.isEmpty() && text.trimmed() != m_cardNo)
        forgetCard();
}

std::optional<LookedUpCard> CardLookupDialog::lookUp() {
    // If no result comes back, the boxes and m_cardNo keep their earlier contents.
    std::optional<LookedUpCard> card = lookupCard(this, Ekmbh->text(), WhenNotFound::Message);
    if (!card)
        return std::nullopt;
    if (!card->found) {
        forgetCard();
        return std::nullopt;
    }
    // Ekmbh itself is not rewritten, so this lookup does not trigger cardNumberChanged. A later
    // save requires the trimmed box text to equal this number exactly.
    m_cardNo = card->number;
    Llb->setText(card->typeName);
    Ekhmc->setText(card->name);
    Exb->setText(card->sex);
    Edwmc->setText(card->phone);
    Ezt->setText(card->status);
    Ebz->clear();
    return card;
}

void CardLookupDialog::SpeedButton1Click() {
    // The clear fires cardNumberChanged, so any card shown is forgotten and 保存 is disabled. The
    // member boxes keep the old details until the next lookup or clearCard.
    Ekmbh->clear();
    Ekmbh->setFocus();
}

void CardLookupDialog::XPButton6Click() {
    // The check and the subclass's save run together inside guarded.
    guarded(this, [&] {
        const QString card = Ekmbh->text().trimmed();
        // Example: after a lookup, m_cardNo is "1001". A box reading " 1001 " trims to "1001" and
        // is saved. A box reading "10012" is refused, and typing it had already disabled 保存.
        if (card.isEmpty() || card != m_cardNo) {
            platform().error(this, QStringLiteral("数据不完整，不能保存！"));
            return;
        }
        save(card);
    });
}
