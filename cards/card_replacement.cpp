/*
 * Checks the entries for a card that replaces a lost one and writes it through the card ledger.
 * saveNewCard refuses missing fields, mismatched passwords and a new number already in d_kpxx
 * before any write. It then makes a single ledger::replaceCard call and turns the reason in its
 * result into a message. cardNumberTaken is only a pre-check: the ledger can still report
 * NumberTaken, which gets the same message and focus.
 */
#include "cards/card_replacement.h"

#include "core/card_ledger.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "db/passwords.h"
#include "ui/platform.h"

#include <QLineEdit>

bool cardNumberTaken(const QString &number) {
    TDM *dm = DM();
    dm->runQuery(dm->Qry, QStringLiteral("select f_id from d_kpxx where f_kmh=:card"),
                 {{QStringLiteral("card"), number}}, true);
    const bool taken = dm->Qry.next();
    dm->Qry.finish();
    return taken;
}

bool saveNewCard(QWidget *screen, const NewCardBoxes &boxes, const QString &sex) {
    const QString card = boxes.oldNumber->text().trimmed();
    const QString newCard = boxes.newNumber->text().trimmed();
    if (card.isEmpty() || newCard.isEmpty() || boxes.fee->text().trimmed().isEmpty()) {
        platform().error(screen, QStringLiteral("数据不完整，不能保存！"));
        return false;
    }
    const QString password = boxes.password->text().trimmed();
    // Two empty boxes count as alike, so an empty password passes.
    if (password != boxes.confirmation->text().trimmed()) {
        platform().error(screen, QStringLiteral("两次输入的密码不一致！"));
        boxes.password->clear();
        boxes.confirmation->clear();
        boxes.password->setFocus();
        return false;
    }
    if (cardNumberTaken(newCard)) {
        platform().error(screen, QStringLiteral("会员卡号重复！"));
        boxes.newNumber->setFocus();
        return false;
    }
    // The value box is only filled for display. It is not copied into r.
    if (boxes.value->text().trimmed().isEmpty())
        boxes.value->setText(QStringLiteral("0"));

    ledger::Replacement r;
    r.oldNumber = card;
    r.newNumber = newCard;
    r.password = db::cardPasswordText(password);
    r.name = boxes.name->text().trimmed();
    r.sex = sex.trimmed();
    r.unit = boxes.unit->text().trimmed();
    r.phone = boxes.phone->text().trimmed();
    r.remark = boxes.remark->text().trimmed();
    ledger::Result result;
    try {
        // The ledger call also receives the current time and the operator number from
        // DM()->session.czybh.
        result = ledger::replaceCard(DM()->Conn(), r, {platform().now(), DM()->session.czybh});
    } catch (const DbError &) {
        platform().error(screen, QStringLiteral("数据保存失败！"));
        return false;
    }
    if (result.reason == ledger::Reason::Status) {
        platform().error(screen, QStringLiteral("该卡已不是挂失状态，不能补卡！"));
        return false;
    }
    if (result.reason == ledger::Reason::NumberTaken) {
        platform().error(screen, QStringLiteral("会员卡号重复！"));
        boxes.newNumber->setFocus();
        return false;
    }
    // Any other result that is not done gets the generic failure message.
    if (!result.done()) {
        platform().error(screen, QStringLiteral("数据保存失败！"));
        return false;
    }
    platform().information(screen, QStringLiteral("数据保存成功！"));
    return true;
}
