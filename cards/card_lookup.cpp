/*
 * Looks up member cards by number and turns them into display texts. readCard selects the card row
 * with its type name, copies it and hands it to cardOfRow. cardOfRow turns the columns into texts
 * and reads the type's category, fee and f_sz in a second query. lookupCard trims the box text,
 * ignores empty input and shows the not-found message in Message mode. Both queries share
 * DM()->Qry and finish it before returning.
 */
#include "cards/card_lookup.h"

#include "core/card_rules.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/platform.h"

#include <QSqlRecord>

QString LookedUpCard::valueCaption() const {
    switch (category) {
    case PointsCard:
        return QStringLiteral("卡内积分：");
    case StoredValueCard:
        return QStringLiteral("卡内余额：");
    case CountCard:
        return QStringLiteral("剩余次数：");
    case PeriodCard:
        return QStringLiteral("有效时间：");
    default:
        return {};
    }
}

QString LookedUpCard::value() const {
    switch (category) {
    case PointsCard:
        return points;
    case StoredValueCard:
        return balance;
    case CountCard:
        return uses;
    case PeriodCard:
        return expiry;
    default:
        return {};
    }
}

QString LookedUpCard::ruleText() const {
    return typeRuleText(category, fee, perFee);
}

LookedUpCard cardOfRow(const QSqlRecord &row) {
    auto text = [&](const char *field) { return row.value(QString::fromLatin1(field)).toString(); };
    auto number = [&](const char *field) {
        const QVariant v = row.value(QString::fromLatin1(field));
        // A NULL amount becomes an empty text rather than 0; a stored 110.0 shows as its shortest
        // decimal form.
        return v.isNull() ? QString() : shortestDecimal(v.toDouble());
    };
    LookedUpCard card;
    card.found = true;
    card.number = text("f_kmh");
    card.typeCode = text("f_kplb");
    card.typeName = text("kplb");
    card.name = text("f_khmc");
    card.sex = text("f_khxb");
    card.phone = text("f_dh");
    card.unit = text("f_dwmc");
    card.status = text("f_flag");
    card.issueDate = text("f_blrq");
    card.remark = text("f_bz");
    card.balance = number("f_syje");
    // Uses and expiry are taken as stored, without number formatting.
    card.uses = text("f_sycs");
    card.expiry = text("f_gqrq");
    card.points = number("f_knjf");

    TDM *dm = DM();
    QSqlQuery &q = dm->Qry;
    dm->runQuery(q, QStringLiteral("select f_lb,f_je,f_sz from d_kplx where f_bh=:code"),
                 {{QStringLiteral("code"), card.typeCode}}, true);
    if (q.next()) {
        card.category = categoryOf(q.value(0).toString());
        // A category outside the four known ones counts as none, so valueCaption, value and
        // ruleText give empty text.
        if (card.category < PointsCard || card.category > PeriodCard)
            card.category = 0;
        card.fee = q.value(1).toDouble();
        card.perFee = q.value(2).toLongLong();
    }
    q.finish();
    return card;
}

LookedUpCard readCard(const QString &number) {
    TDM *dm = DM();
    QSqlQuery &q = dm->Qry;
    dm->runQuery(q, selectWithTypeName("d_kpxx") + QStringLiteral(" where a.f_kmh=:card"),
                 {{QStringLiteral("card"), number}}, true);
    if (!q.next()) {
        q.finish();
        return {};
    }
    // The row is copied before finish, because cardOfRow runs its own statement on the same
    // DM()->Qry.
    const QSqlRecord row = q.record();
    q.finish();
    return cardOfRow(row);
}

std::optional<LookedUpCard> lookupCard(QWidget *screen, const QString &boxText, WhenNotFound mode) {
    const QString number = boxText.trimmed();
    if (number.isEmpty())
        return std::nullopt;
    LookedUpCard card = readCard(number);
    // A card not found is still returned in both modes; callers tell the cases apart by found.
    if (!card.found && mode == WhenNotFound::Message)
        platform().error(screen, QStringLiteral("没有该会员卡！"));
    return card;
}
