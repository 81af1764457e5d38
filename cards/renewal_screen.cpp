/*
 * Screen that renews a card found by its number. A stored-value card gets money, a count card gets
 * uses and a period card gets a later expiry; each renewal is booked by one ledger call that also
 * writes the renewal record. The lookup on Enter fills the shared boxes and picks a page of the
 * stacked widget by the card's category, filling that page with the card's current values. save,
 * the base's hook, checks the status and the boxes of the page shown, then passes them to
 * ledger::credit or ledger::extendPeriod. The outcome decides between closing, refusing with the
 * stored status and looking the card up again.
 */
#include "cards/renewal_screen.h"

#include "cards/card_lookup.h"
#include "core/card_ledger.h"
#include "core/card_rules.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>

namespace {

const QString kStatusRefused = QStringLiteral("正常状态或欠费的卡才能续费！");

// Pages are indexed in the order they are added, and that order must follow the Page enum.
void addPage(QStackedWidget *stack, const QList<std::pair<QString, QWidget *>> &rows) {
    auto *w = new QWidget(stack);
    auto *form = new QFormLayout(w);
    form->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, control] : rows)
        form->addRow(caption, control);
    stack->addWidget(w);
}

} // namespace

TFhykxf::TFhykxf(QWidget *parent)
    : CardLookupDialog("Fhykxf", QStringLiteral("会员卡续费"), parent) {
    m_pages = named(new QStackedWidget(this), "PageControl1");
    Eknye = readOnlyEdit(m_pages, "Eknye");
    Esjje1 = namedEdit(m_pages, "Esjje1");
    Eknje1 = namedEdit(m_pages, "Eknje1");
    Lcz = named(new QLabel(m_pages), "Lcz");
    Esycs = readOnlyEdit(m_pages, "Esycs");
    Esjje2 = namedEdit(m_pages, "Esjje2");
    Exfcs = namedEdit(m_pages, "Exfcs");
    Ljc = named(new QLabel(m_pages), "Ljc");
    Edqrq = readOnlyEdit(m_pages, "Edqrq");
    Esjje3 = namedEdit(m_pages, "Esjje3");
    Ddqrq = named(new QDateEdit(m_pages), "Ddqrq");
    Ddqrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Ddqrq->setCalendarPopup(true);
    Lby = named(new QLabel(m_pages), "Lby");
    const QString paid = QStringLiteral("续费金额 ：");
    // The empty first page is PointsPage, index 0; the three pages after it are the stored-value,
    // count and period pages, in that order.
    addPage(m_pages, {});
    addPage(m_pages, {{QStringLiteral("卡内余额 ："), Eknye},
                      {paid, Esjje1},
                      {QStringLiteral("实际充值 ："), Eknje1},
                      {QString(), Lcz}});
    addPage(m_pages, {{QStringLiteral("剩余次数 ："), Esycs},
                      {paid, Esjje2},
                      {QStringLiteral("消费次数 ："), Exfcs},
                      {QString(), Ljc}});
    addPage(m_pages, {{QStringLiteral("有效时间 ："), Edqrq},
                      {paid, Esjje3},
                      {QStringLiteral("有效时间 ："), Ddqrq},
                      {QString(), Lby}});

    // Amounts take the money rule and the number of uses takes the whole-number rule; save checks
    // them again with the same rules.
    for (QLineEdit *e : {Esjje1, Eknje1, Esjje2, Esjje3})
        makeNumberEntry(e, NumberRule::Money);
    makeNumberEntry(Exfcs, NumberRule::Whole);
    layOut({{QString(), m_pages}});

    connect(Ekmbh, &QLineEdit::returnPressed, this, &TFhykxf::EkmbhKeyPress);
}

int TFhykxf::shownPage() const {
    return m_pages->currentIndex();
}

void TFhykxf::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The type code is cleared along with the card so it never carries over from an earlier showing.
void TFhykxf::FormShow() {
    m_typeCode.clear();
    clearCard();
    m_pages->setCurrentIndex(PointsPage);
    Ekmbh->setFocus();
}

void TFhykxf::EkmbhKeyPress() {
    guarded(this, [&] {
        const std::optional<LookedUpCard> found = lookUp();
        if (!found)
            return;
        const LookedUpCard &card = *found;
        // Kept for the renewal record of whatever card this lookup found, whatever its category.
        m_typeCode = card.typeCode;
        switch (card.category) {
        case PointsCard:
            m_pages->setCurrentIndex(PointsPage);
            // The points page is empty; save refuses it again if the operator goes on.
            platform().error(this, QStringLiteral("该卡为积分卡，不能续费！"));
            break;
        case StoredValueCard:
            m_pages->setCurrentIndex(StoredValuePage);
            Lcz->setText(card.ruleText());
            Eknye->setText(card.balance);
            Esjje1->clear();
            Eknje1->clear();
            XPButton6->setEnabled(true);
            break;
        case CountCard:
            m_pages->setCurrentIndex(CountPage);
            Ljc->setText(card.ruleText());
            Esycs->setText(card.uses);
            Esjje2->clear();
            Exfcs->clear();
            XPButton6->setEnabled(true);
            break;
        case PeriodCard: {
            m_pages->setCurrentIndex(PeriodPage);
            Lby->setText(card.ruleText());
            Edqrq->setText(card.expiry);
            // The fee is prefilled from the card type and stays editable.
            Esjje3->setText(shortestDecimal(card.fee));
            const QDate today = platform().today();
            // The proposed expiry is the shown expiry plus perFee months, truncated to whole
            // months. The date box can still be changed. The shown expiry also goes to the ledger,
            // so a renewal booked elsewhere in between is caught.
            Ddqrq->setDate(addMonthsClamped(TDM::parseDate(card.expiry, today),
                                            static_cast<int>(card.perFee)));
            XPButton6->setEnabled(true);
            break;
        }
        default:
            // A type of no category tells nothing about what to add: the
            // card is shown without a page and cannot be saved.
            m_pages->setCurrentIndex(PointsPage);
            XPButton6->setEnabled(false);
            break;
        }
    });
}

void TFhykxf::save(const QString &card) {
    const QString status = Ezt->text().trimmed();
    if (status != QStringLiteral("正常") && status != QStringLiteral("欠费")) {
        platform().error(this, kStatusRefused);
        return;
    }
    QList<QLineEdit *> required;
    // The page shown, not m_typeCode, decides what is saved; the default branch is the period
    // page.
    switch (shownPage()) {
    case PointsPage:
        platform().error(this, QStringLiteral("该卡为积分卡，不能续费！"));
        return;
    case StoredValuePage:
        required = {Esjje1, Eknje1};
        break;
    case CountPage:
        required = {Esjje2, Exfcs};
        break;
    default:
        required = {Esjje3};
        break;
    }
    // The first empty box of the page gets the focus.
    for (QLineEdit *e : required) {
        if (e->text().trimmed().isEmpty()) {
            platform().error(this, QStringLiteral("数值不能为空！"));
            e->setFocus();
            return;
        }
    }

    ledger::Result saved;
    try {
        // Values the boxes' rules refuse fail here, before anything is written.
        ledger::Renewal r;
        r.card = card;
        r.typeCode = m_typeCode;
        r.name = Ekhmc->text().trimmed();
        r.remark = Ebz->text().trimmed();
        // One stamp, the current time and the session's operator number, serves both the card
        // change and its record.
        const ledger::Stamp stamp{platform().now(), DM()->session.czybh};
        switch (shownPage()) {
        case StoredValuePage:
            r.paid = requireChecked(Esjje1->text(), NumberRule::Money);
            // The paid amount goes into the record and the actual credit into the balance, so the
            // two may differ.
            saved = ledger::credit(DM()->Conn(), r, false,
                                   requireChecked(Eknje1->text(), NumberRule::Money), 0, stamp);
            break;
        case CountPage:
            r.paid = requireChecked(Esjje2->text(), NumberRule::Money);
            // A count card's credit adds uses only; the balance argument is 0.
            saved = ledger::credit(DM()->Conn(), r, true, 0,
                                   requireCheckedWhole(Exfcs->text(), NumberRule::Whole), stamp);
            break;
        default:
            r.paid = requireChecked(Esjje3->text(), NumberRule::Money);
            // Both the shown expiry text and the new date as text go to the ledger, and the change
            // applies only while the stored expiry still equals the shown one.
            saved = ledger::extendPeriod(DM()->Conn(), r, Edqrq->text(), dateText(Ddqrq->date()),
                                         stamp);
            break;
        }
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    switch (saved.outcome) {
    case ledger::Outcome::Done:
        platform().information(this, QStringLiteral("数据保存成功！"));
        accept();
        return;
    case ledger::Outcome::Refused:
        // Reported lost or voided at another till since the lookup.
        Ezt->setText(saved.status);
        platform().error(this, kStatusRefused);
        return;
    case ledger::Outcome::Changed:
        // Renewed at another till meanwhile: the expiry shown, and the new
        // one computed from it, are out of date.
        platform().error(this, QStringLiteral("该卡信息已被修改，请重新读卡！"));
        // Looks the card up again from the box text, which shows the stored expiry and recomputes
        // the proposed one from it.
        EkmbhKeyPress();
        return;
    // No card with the number is left to renew.
    case ledger::Outcome::NoCard:
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
}

// The QPointer turns null when the screen is destroyed, so screenOfRun never gets a dangling
// pointer.
TFhykxf *Fhykxf() {
    static QPointer<TFhykxf> screen;
    return screenOfRun(screen);
}
