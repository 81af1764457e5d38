/*
 * Points exchange dialog built on the card lookup dialog. Enter in the card-number box looks the
 * card up and shows its points. The save override then checks the status shown and the points
 * typed against the points shown, and books the exchange through the ledger. The ledger checks
 * again against the stored card, and its refusals are reported with the same messages as the local
 * checks. A successful save accepts the dialog.
 */
#include "pos/points_exchange_screen.h"

#include "cards/card_lookup.h"
#include "core/card_ledger.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

namespace {
// Shared by the local status check and the ledger's Status refusal, so both read alike to the
// operator.
const QString kStatusRefused = QStringLiteral("正常状态的卡才能兑换积分！");
}

TFhykdh::TFhykdh(QWidget *parent)
    : CardLookupDialog("Fhykdh", QStringLiteral("会员兑换积分"), parent) {
    Eknye = readOnlyEdit(this, "Eknye");
    Esjje1 = namedEdit(this, "Esjje1");
    makeNumberEntry(Esjje1, NumberRule::Points, EnterKey::Passed);
    Elw = namedEdit(this, "Elw");
    layOut({{QStringLiteral("卡内积分 ："), Eknye},
            {QStringLiteral("兑换积分 ："), Esjje1},
            {QStringLiteral("兑换礼物 ："), Elw}});

    connect(Ekmbh, &QLineEdit::returnPressed, this, &TFhykdh::EkmbhKeyPress);
    // Enter moves focus from points to gift, then from gift to remark.
    connect(Esjje1, &QLineEdit::returnPressed, this, [this] { Elw->setFocus(); });
    connect(Elw, &QLineEdit::returnPressed, this, [this] { Ebz->setFocus(); });
}

void TFhykdh::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // so typed entries survive them; only the program showing the dialog resets it.
    if (!event->spontaneous())
        FormShow();
}

void TFhykdh::FormShow() {
    clearCard();
    for (QLineEdit *e : {Elw, Eknye, Esjje1})
        e->clear();
    Ekmbh->setFocus();
}

void TFhykdh::EkmbhKeyPress() {
    guarded(this, [&] {
        const std::optional<LookedUpCard> card = lookUp();
        if (!card)
            return;
        // Every category carries points and exchanges them on this page;
        // the lookup refuses no status (the save does).
        Eknye->setText(card->points);
        // Emptied so a number typed for an earlier card is not exchanged against this one.
        Esjje1->clear();
        XPButton6->setEnabled(true);
        Esjje1->setFocus();
    });
}

void TFhykdh::save(const QString &card) {
    // This checks the status as shown at lookup; the ledger checks the stored status again.
    if (Ezt->text().trimmed() != QStringLiteral("正常")) {
        platform().error(this, kStatusRefused);
        return;
    }
    if (Esjje1->text().trimmed().isEmpty()) {
        platform().error(this, QStringLiteral("兑换积分数不能为空！"));
        Esjje1->setFocus();
        return;
    }
    const QString tooMany = QStringLiteral("兑换积分不能大于卡内积分！");
    // Empty or unreadable texts count as 0, so with no points shown any positive exchange is
    // refused; for example, 150 against 100 on the card is refused.
    if (numberOr(Esjje1->text(), 0) > numberOr(Eknye->text(), 0)) {
        platform().error(this, tooMany);
        Esjje1->setFocus();
        return;
    }

    ledger::Result saved;
    try {
        ledger::Exchange e;
        e.card = card;
        e.typeName = Llb->text().trimmed();
        e.name = Ekhmc->text().trimmed();
        e.gift = Elw->text().trimmed();
        e.remark = Ebz->text().trimmed();
        e.points = requireChecked(Esjje1->text(), NumberRule::Points);
        // The points shown may be older than the card's: the ledger takes
        // them off the stored points, of a card still "正常", or refuses.
        saved = ledger::exchangePoints(DM()->Conn(), e, {platform().now(), DM()->session.czybh});
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    if (saved.done()) {
        platform().information(this, QStringLiteral("数据保存成功！"));
        accept();
    } else if (saved.reason == ledger::Reason::PointsShort) {
        platform().error(this, tooMany);
        Esjje1->setFocus();
    } else if (saved.reason == ledger::Reason::Status) {
        // Reported lost or replaced at another till since the lookup.
        Ezt->setText(saved.status);
        platform().error(this, kStatusRefused);
    } else {
        platform().error(this, QStringLiteral("数据保存失败！"));
    }
}

TFhykdh *Fhykdh() {
    // QPointer turns null when the screen is destroyed, so the static never holds a dangling
    // pointer.
    static QPointer<TFhykdh> screen;
    return screenOfRun(screen);
}
