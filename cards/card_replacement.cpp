#include "cards/card_replacement.h"

#include "core/card_rules.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/platform.h"

#include <QLineEdit>

NewCardValues newCardValues(const QString &typeCode, const QString &value, const QDate &today) {
    NewCardValues v;
    v.expiry = dateText(today);
    switch (categoryOf(typeCode)) {
    case PointsCard:
        v.points = requireNumber(value);
        break;
    case StoredValueCard:
        v.initial = v.balance = requireNumber(value);
        break;
    case CountCard:
        v.uses = requireInteger(value);
        break;
    case PeriodCard:
        v.expiry = value.trimmed();
        break;
    default:
        // Without a category the lost card's value has no column to go to.
        throw DbError(QStringLiteral("会员卡类型无效：") + typeCode);
    }
    return v;
}

bool cardNumberTaken(const QString &number) {
    TDM *dm = DM();
    dm->runQuery(dm->Qry, QStringLiteral("select f_id from d_kpxx where f_kmh=:card"),
                 {{QStringLiteral("card"), number}}, true);
    const bool taken = dm->Qry.next();
    dm->Qry.finish();
    return taken;
}

Replaced writeReplacementCard(const ReplacementCard &card, const QDateTime &now,
                              const QString &operatorNo) {
    TDM *dm = DM();
    const NewCardValues v = newCardValues(card.typeCode, card.value, now.date());
    Transaction t(dm->Conn());
    // Voided first: a lost card replaced meanwhile (another till, a stale
    // list row) is no longer "挂失", and replacing it again would double its value.
    dm->runQuery(dm->Qry,
                 QStringLiteral("update d_kpxx set f_flag='作废' where f_kmh=:card and "
                                "f_flag='挂失'"),
                 {{QStringLiteral("card"), card.oldNumber}}, true);
    const int voided = dm->Qry.numRowsAffected();
    dm->Qry.finish();
    if (voided != 1)
        return Replaced::OldCardNotLost;
    dm->runQuery(
        dm->Qry,
        QStringLiteral("insert into d_kpxx(f_kmh,f_knmm,f_khmc,f_khxb,f_dwmc,f_dh,f_kplb,f_blrq,"
                       "f_csje,f_syje,f_sycs,f_knjf,f_gqrq,f_flag,f_bz,f_sj,f_gssj,f_czy) "
                       "select :card,:password,:name,:sex,:unit,:phone,:code,:today,:initial,"
                       ":balance,:uses,:points,:expiry,'正常',:remark,:now,'-',:operator "
                       "where not exists (select 1 from d_kpxx where f_kmh=:card)"),
        {{QStringLiteral("card"), card.newNumber},
         {QStringLiteral("password"), card.password},
         {QStringLiteral("name"), card.name},
         {QStringLiteral("sex"), card.sex},
         {QStringLiteral("unit"), card.unit},
         {QStringLiteral("phone"), card.phone},
         {QStringLiteral("code"), card.typeCode},
         {QStringLiteral("today"), dateText(now.date())},
         {QStringLiteral("initial"), v.initial},
         {QStringLiteral("balance"), v.balance},
         {QStringLiteral("uses"), v.uses},
         {QStringLiteral("points"), v.points},
         {QStringLiteral("expiry"), v.expiry},
         {QStringLiteral("remark"), card.remark},
         {QStringLiteral("now"), stampText(now)},
         {QStringLiteral("operator"), operatorNo}},
        true);
    // The insert tests the number again under the write lock: the check
    // before the save may be older than a card issued at another till.
    const int added = dm->Qry.numRowsAffected();
    dm->Qry.finish();
    if (added != 1)
        return Replaced::NumberTaken;
    t.commit();
    return Replaced::Yes;
}

bool saveNewCard(QWidget *screen, const NewCardBoxes &boxes, const QString &typeCode,
                 const QString &sex) {
    const QString card = boxes.oldNumber->text().trimmed();
    const QString newCard = boxes.newNumber->text().trimmed();
    if (card.isEmpty() || newCard.isEmpty() || boxes.fee->text().trimmed().isEmpty()) {
        platform().error(screen, QStringLiteral("数据不完整，不能保存！"));
        return false;
    }
    const QString password = boxes.password->text().trimmed();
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
    if (boxes.value->text().trimmed().isEmpty())
        boxes.value->setText(QStringLiteral("0"));

    ReplacementCard r;
    r.oldNumber = card;
    r.newNumber = newCard;
    r.password = password;
    r.name = boxes.name->text().trimmed();
    r.sex = sex.trimmed();
    r.unit = boxes.unit->text().trimmed();
    r.phone = boxes.phone->text().trimmed();
    r.typeCode = typeCode;
    r.remark = boxes.remark->text().trimmed();
    r.value = boxes.value->text().trimmed();
    Replaced result = Replaced::Yes;
    try {
        result = writeReplacementCard(r, platform().now(), DM()->session.czybh);
    } catch (const DbError &) {
        platform().error(screen, QStringLiteral("数据保存失败！"));
        return false;
    }
    if (result == Replaced::OldCardNotLost) {
        platform().error(screen, QStringLiteral("该卡已不是挂失状态，不能补卡！"));
        return false;
    }
    if (result == Replaced::NumberTaken) {
        platform().error(screen, QStringLiteral("会员卡号重复！"));
        boxes.newNumber->setFocus();
        return false;
    }
    platform().information(screen, QStringLiteral("数据保存成功！"));
    return true;
}
