#include "cards/card_lookup.h"

#include "core/card_rules.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/platform.h"

#include <QSqlRecord>

namespace {

QString textOf(const QSqlQuery &q, const char *field) {
    return q.value(QString::fromLatin1(field)).toString();
}

QString numberOf(const QSqlQuery &q, const char *field) {
    const QVariant v = q.value(QString::fromLatin1(field));
    return v.isNull() ? QString() : shortestDecimal(v.toDouble());
}

} // namespace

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

LookedUpCard readCard(const QString &number) {
    TDM *dm = DM();
    QSqlQuery &q = dm->Qry;
    LookedUpCard card;
    dm->runQuery(q,
                 QStringLiteral("select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb "
                                "from d_kpxx a where a.f_kmh=:card"),
                 {{QStringLiteral("card"), number}}, true);
    if (!q.next()) {
        q.finish();
        return card;
    }
    card.found = true;
    card.number = textOf(q, "f_kmh");
    card.typeCode = textOf(q, "f_kplb");
    card.typeName = textOf(q, "kplb");
    card.name = textOf(q, "f_khmc");
    card.sex = textOf(q, "f_khxb");
    card.phone = textOf(q, "f_dh");
    card.unit = textOf(q, "f_dwmc");
    card.status = textOf(q, "f_flag");
    card.issueDate = textOf(q, "f_blrq");
    card.remark = textOf(q, "f_bz");
    card.balance = numberOf(q, "f_syje");
    card.uses = textOf(q, "f_sycs");
    card.expiry = textOf(q, "f_gqrq");
    card.points = numberOf(q, "f_knjf");
    q.finish();

    dm->runQuery(q, QStringLiteral("select f_lb,f_je,f_sz from d_kplx where f_bh=:code"),
                 {{QStringLiteral("code"), card.typeCode}}, true);
    if (q.next()) {
        card.category = categoryOf(textOf(q, "f_lb"));
        if (card.category < PointsCard || card.category > PeriodCard)
            card.category = 0;
        card.fee = q.value(QStringLiteral("f_je")).toDouble();
        card.perFee = q.value(QStringLiteral("f_sz")).toLongLong();
    }
    q.finish();
    return card;
}

std::optional<LookedUpCard> lookupCard(QWidget *screen, const QString &boxText, WhenNotFound mode) {
    const QString number = boxText.trimmed();
    if (number.isEmpty())
        return std::nullopt;
    LookedUpCard card = readCard(number);
    if (!card.found && mode == WhenNotFound::Message)
        platform().error(screen, QStringLiteral("没有该会员卡！"));
    return card;
}
