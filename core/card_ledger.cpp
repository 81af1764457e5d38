#include "core/card_ledger.h"

#include "core/card_rules.h"
#include "core/data_module.h"
#include "core/money_sql.h"
#include "core/numbers.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace ledger {

namespace {

const QString kNormal = QStringLiteral("正常");

// The status of a card found by its number, as tested in a where clause:
// trimmed, so a status stored with blanks around counts as the status, as
// the screens read it; and not the bare column, whose equality would let the
// engine, without statistics, look the card up through the status index and
// walk every card in use instead of the one with the number.
const QString kStatus = QStringLiteral("trim(coalesce(f_flag,''))");

// A period card whose expiry (a date of ten characters) is :today or
// earlier. Missing values make it false, never null, so that "not (...)"
// stays true for every other card.
const QString kLapsed =
    QStringLiteral("(length(coalesce(f_gqrq,''))=10 and coalesce(f_gqrq,'')<=:today and "
                   "coalesce(f_kplb,'') in (select f_bh from d_kplx where f_lb='4' and "
                   "f_bh is not null))");

// The ledger's statements, prepared once per connection and kept: preparing
// costs about as much as running one, and a purchase runs two. A statement
// whose connection was closed and removed meanwhile has lost its driver and
// is prepared again.
QHash<QString, QHash<QString, QSqlQuery>> &preparedStatements() {
    static QHash<QString, QHash<QString, QSqlQuery>> prepared;
    return prepared;
}

void forget(const QSqlDatabase &db, const QString &sql) {
    preparedStatements()[db.connectionName()].remove(sql);
}

QSqlQuery &statement(const QSqlDatabase &db, const QString &sql) {
    QHash<QString, QSqlQuery> &ofConnection = preparedStatements()[db.connectionName()];
    auto it = ofConnection.find(sql);
    if (it == ofConnection.end() || it->driver() != db.driver()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(q.lastError());
        it = ofConnection.insert(sql, q);
    }
    return *it;
}

// Runs the statement with its values. A kept statement that a close and
// reopening of the same connection has finalized fails without running:
// it is prepared afresh and run once more.
QSqlQuery &execute(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds) {
    QSqlQuery *q = &statement(db, sql);
    bindValues(*q, binds);
    if (!q->exec()) {
        forget(db, sql);
        q = &statement(db, sql);
        bindValues(*q, binds);
        execOrThrow(*q);
    }
    return *q;
}

// Runs a statement and answers the number of rows it changed.
int run(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds) {
    QSqlQuery &q = execute(db, sql, binds);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

// The one row a statement reads, if any.
std::optional<QSqlRecord> readRow(const QSqlDatabase &db, const QString &sql,
                                  const QVariantMap &binds) {
    QSqlQuery &q = execute(db, sql, binds);
    std::optional<QSqlRecord> r;
    if (q.next())
        r = q.record();
    q.finish();
    return r;
}

// A change of one card: more than one row would mean two cards share the
// number, and booking both is never right.
bool changedOne(int changed) {
    if (changed > 1)
        throw DbError(QStringLiteral("会员卡号不唯一"));
    return changed == 1;
}

Result refused(Reason reason, const QString &status = QString()) {
    return {Outcome::Refused, reason, status};
}

Result noCard() {
    return {Outcome::NoCard, Reason::None, {}};
}

Result changedMeanwhile() {
    return {Outcome::Changed, Reason::None, {}};
}

// Why a conditional change of the card with this number changed nothing:
// no card, or a status other than the allowed ones, else Changed.
Result whyUnchanged(const QSqlDatabase &db, const QString &card, const QStringList &allowed) {
    const auto row = readRow(db, QStringLiteral("select f_flag from d_kpxx where f_kmh=:card"),
                             {{QStringLiteral("card"), card}});
    if (!row)
        return noCard();
    const QString status = row->value(0).toString().trimmed();
    if (!allowed.contains(status))
        return refused(Reason::Status, status);
    return changedMeanwhile();
}

void writeRenewalRecord(const QSqlDatabase &db, const Renewal &r, const Stamp &stamp) {
    run(db,
        QStringLiteral("insert into d_xfjl(f_rq,f_kmh,f_kplb,f_khmc,f_xfje,f_bz,f_czsj,f_czy) "
                       "values(:today,:card,:code,:name,:paid,:remark,:now,:operator)"),
        {{QStringLiteral("today"), dateText(stamp.now.date())},
         {QStringLiteral("card"), r.card},
         {QStringLiteral("code"), r.typeCode},
         {QStringLiteral("name"), r.name},
         {QStringLiteral("paid"), r.paid},
         {QStringLiteral("remark"), r.remark},
         {QStringLiteral("now"), stampText(stamp.now)},
         {QStringLiteral("operator"), stamp.operatorNo}});
}

// A renewal: the card change `set` (with its binds) for a card "正常" or
// "欠费", then its record. `where` adds a condition of the change.
Result renew(const QSqlDatabase &db, const Renewal &r, const QString &set, QVariantMap binds,
             const QString &where, const Stamp &stamp) {
    Transaction t(db);
    binds.insert(QStringLiteral("card"), r.card);
    const int changed = run(db,
                            QStringLiteral("update d_kpxx set ") + set +
                                QStringLiteral(",f_flag='正常' where f_kmh=:card and ") + kStatus +
                                QStringLiteral(" in ('正常','欠费')") + where,
                            binds);
    if (!changedOne(changed))
        return whyUnchanged(db, r.card, {kNormal, QStringLiteral("欠费")});
    writeRenewalRecord(db, r, stamp);
    t.commit();
    return {};
}

// The columns of a replacement card that carry the lost card's value (read
// from its row), by its category: f_csje, f_syje, f_sycs, f_knjf, f_gqrq.
QString carriedValues(int category) {
    const QString money = roundedAmount(QStringLiteral("coalesce(f_syje,0)"));
    switch (category) {
    case PointsCard:
        return QStringLiteral("0,0,0,") + roundedAmount(QStringLiteral("coalesce(f_knjf,0)")) +
               QStringLiteral(",:today");
    case StoredValueCard:
        return money + QLatin1Char(',') + money + QStringLiteral(",0,0,:today");
    case CountCard:
        return QStringLiteral("0,0,coalesce(f_sycs,0),0,:today");
    case PeriodCard:
        return QStringLiteral("0,0,0,0,f_gqrq");
    default:
        return {};
    }
}

// The stored details equal the ones shown; a missing value, stored or
// shown (an empty box binds as null), counts as empty.
QString detailsCondition() {
    return QStringLiteral(
        "coalesce(f_khmc,'')=coalesce(:old_name,'') and coalesce(f_khxb,'')=coalesce(:old_sex,'') "
        "and coalesce(f_dh,'')=coalesce(:old_phone,'') and "
        "coalesce(f_dwmc,'')=coalesce(:old_unit,'') and "
        "coalesce(f_bz,'')=coalesce(:old_remark,'') and "
        "coalesce(f_knmm,'')=coalesce(:old_password,'')");
}

void bindDetails(QVariantMap &binds, const QString &prefix, const MemberDetails &d) {
    binds.insert(prefix + QStringLiteral("name"), d.name);
    binds.insert(prefix + QStringLiteral("sex"), d.sex);
    binds.insert(prefix + QStringLiteral("phone"), d.phone);
    binds.insert(prefix + QStringLiteral("unit"), d.unit);
    binds.insert(prefix + QStringLiteral("remark"), d.remark);
    binds.insert(prefix + QStringLiteral("password"), d.password);
}

} // namespace

Result issueCard(const QSqlDatabase &db, const NewCard &c, const Stamp &stamp) {
    Transaction t(db);
    // The number is tested by the insert itself, under the write lock: the
    // screen's own check may be older than a card issued at another till.
    const int added = run(
        db,
        QStringLiteral("insert into d_kpxx(f_kmh,f_knmm,f_khmc,f_khxb,f_dwmc,f_dh,f_kplb,f_blrq,"
                       "f_csje,f_syje,f_sycs,f_gqrq,f_knjf,f_flag,f_bz,f_sj,f_gssj,f_czy) "
                       "select :kmh,:knmm,:khmc,:khxb,:dwmc,:dh,:kplb,:blrq,:csje,:syje,:sycs,"
                       ":gqrq,:knjf,'正常',:bz,:sj,'-',:czy "
                       "where not exists (select 1 from d_kpxx where f_kmh=:kmh)"),
        {{QStringLiteral("kmh"), c.number},
         {QStringLiteral("knmm"), c.password},
         {QStringLiteral("khmc"), c.name},
         {QStringLiteral("khxb"), c.sex},
         {QStringLiteral("dwmc"), c.unit},
         {QStringLiteral("dh"), c.phone},
         {QStringLiteral("kplb"), c.typeCode},
         {QStringLiteral("blrq"), c.issueDate},
         {QStringLiteral("csje"), c.initial},
         {QStringLiteral("syje"), c.balance},
         {QStringLiteral("sycs"), c.uses},
         {QStringLiteral("gqrq"), c.expiry},
         {QStringLiteral("knjf"), c.points},
         {QStringLiteral("bz"), c.remark},
         {QStringLiteral("sj"), stampText(stamp.now)},
         {QStringLiteral("czy"), stamp.operatorNo}});
    if (added != 1)
        return refused(Reason::NumberTaken);
    t.commit();
    return {};
}

Result purchase(const QSqlDatabase &db, const Purchase &p, const Stamp &stamp) {
    const QString today = dateText(stamp.now.date());
    QVariantMap binds{{QStringLiteral("deduction"), p.deduction},
                      {QStringLiteral("counted"), p.countCard ? 1 : 0},
                      {QStringLiteral("taken"), p.usesTaken},
                      {QStringLiteral("points"), p.points},
                      {QStringLiteral("card"), p.card},
                      {QStringLiteral("today"), today}};
    if (p.password)
        binds.insert(QStringLiteral("password"), *p.password);
    Transaction t(db);
    // One statement tests everything the purchase needs of the stored card
    // and changes it; only when it changed the card is the record written.
    const int changed = run(
        db,
        QStringLiteral("update d_kpxx set f_syje=") +
            roundedAmount(QStringLiteral("coalesce(f_syje,0)-:deduction")) +
            QStringLiteral(",f_sycs=case when :counted=1 then coalesce(f_sycs,0)-:taken else 0 "
                           "end,f_knjf=") +
            roundedAmount(QStringLiteral("coalesce(f_knjf,0)+:points")) +
            QStringLiteral(" where f_kmh=:card and ") + kStatus + QStringLiteral("='正常' and ") +
            roundedAmount(QStringLiteral("coalesce(f_syje,0)")) +
            QStringLiteral(">=:deduction and (:counted=0 or coalesce(f_sycs,0)>=:taken) and "
                           "not ") +
            kLapsed +
            (p.password ? QStringLiteral(" and coalesce(f_knmm,'')=:password") : QString()),
        binds);
    if (!changedOne(changed)) {
        const auto row = readRow(
            db,
            QStringLiteral("select f_flag,") + roundedAmount(QStringLiteral("coalesce(f_syje,0)")) +
                QStringLiteral(",coalesce(f_sycs,0),case when ") + kLapsed +
                QStringLiteral(
                    " then 1 else 0 end,coalesce(f_knmm,'') from d_kpxx where f_kmh=:card"),
            {{QStringLiteral("card"), p.card}, {QStringLiteral("today"), today}});
        if (!row)
            return noCard();
        const QString status = row->value(0).toString().trimmed();
        if (status != kNormal)
            return refused(Reason::Status, status);
        if (row->value(3).toInt() == 1) {
            // Lapsed since the marking last ran (the program was left open
            // past midnight): marked now, as the main window would.
            run(db,
                QStringLiteral("update d_kpxx set f_flag='欠费' where f_kmh=:card and ") + kStatus +
                    QStringLiteral("='正常' and ") + kLapsed,
                {{QStringLiteral("card"), p.card}, {QStringLiteral("today"), today}});
            t.commit();
            return refused(Reason::Lapsed, QStringLiteral("欠费"));
        }
        if (p.password && row->value(4).toString() != *p.password)
            return refused(Reason::Password);
        if (row->value(1).toDouble() < p.deduction)
            return refused(Reason::BalanceShort);
        if (p.countCard && row->value(2).toLongLong() < p.usesTaken)
            return refused(Reason::UsesShort);
        return changedMeanwhile();
    }
    run(db,
        QStringLiteral("insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz,f_czy,"
                       "f_czwz) values(:card,:code,:name,:amount,:charged,:date,:time,:remark,"
                       ":operator,:shop)"),
        {{QStringLiteral("card"), p.card},
         {QStringLiteral("code"), p.typeCode},
         {QStringLiteral("name"), p.name},
         {QStringLiteral("amount"), p.amount},
         {QStringLiteral("charged"), p.charged},
         {QStringLiteral("date"), today},
         {QStringLiteral("time"), timeText(stamp.now.time())},
         {QStringLiteral("remark"), p.remark},
         {QStringLiteral("operator"), stamp.operatorNo},
         {QStringLiteral("shop"), p.shop}});
    t.commit();
    return {};
}

Result credit(const QSqlDatabase &db, const Renewal &r, bool countCard, double balance, qint64 uses,
              const Stamp &stamp) {
    if (countCard)
        return renew(db, r, QStringLiteral("f_sycs=coalesce(f_sycs,0)+:uses"),
                     {{QStringLiteral("uses"), uses}}, {}, stamp);
    return renew(db, r,
                 QStringLiteral("f_syje=") +
                     roundedAmount(QStringLiteral("coalesce(f_syje,0)+:credit")),
                 {{QStringLiteral("credit"), balance}}, {}, stamp);
}

Result extendPeriod(const QSqlDatabase &db, const Renewal &r, const QString &shownExpiry,
                    const QString &newExpiry, const Stamp &stamp) {
    // The new expiry was computed from the one shown: a renewal booked at
    // another till meanwhile has moved it, and this one must not move it to
    // the same date again while charging its fee a second time.
    return renew(db, r, QStringLiteral("f_gqrq=:expiry"),
                 {{QStringLiteral("expiry"), newExpiry}, {QStringLiteral("shown"), shownExpiry}},
                 QStringLiteral(" and coalesce(f_gqrq,'')=coalesce(:shown,'')"), stamp);
}

Result exchangePoints(const QSqlDatabase &db, const Exchange &e, const Stamp &stamp) {
    Transaction t(db);
    const QVariantMap card{{QStringLiteral("card"), e.card}, {QStringLiteral("points"), e.points}};
    const int changed = run(
        db,
        QStringLiteral("update d_kpxx set f_knjf=") +
            roundedAmount(QStringLiteral("coalesce(f_knjf,0)-:points")) +
            QStringLiteral(" where f_kmh=:card and ") + kStatus + QStringLiteral("='正常' and ") +
            roundedAmount(QStringLiteral("coalesce(f_knjf,0)")) + QStringLiteral(">=:points"),
        card);
    if (!changedOne(changed)) {
        const Result why = whyUnchanged(db, e.card, {kNormal});
        return why.outcome == Outcome::Changed ? refused(Reason::PointsShort) : why;
    }
    run(db,
        QStringLiteral("insert into d_jfjl(f_rq,f_kmh,f_kplb,f_khmc,f_xfje,f_lw,f_bz,f_czsj,"
                       "f_czy) values(:today,:card,:typename,:name,:points,:gift,:remark,:now,"
                       ":operator)"),
        {{QStringLiteral("today"), dateText(stamp.now.date())},
         {QStringLiteral("card"), e.card},
         {QStringLiteral("typename"), e.typeName},
         {QStringLiteral("name"), e.name},
         {QStringLiteral("points"), e.points},
         {QStringLiteral("gift"), e.gift},
         {QStringLiteral("remark"), e.remark},
         {QStringLiteral("now"), stampText(stamp.now)},
         {QStringLiteral("operator"), stamp.operatorNo}});
    t.commit();
    return {};
}

Result reportLoss(const QSqlDatabase &db, const QString &card, const QDateTime &now) {
    Transaction t(db);
    const int changed =
        run(db,
            QStringLiteral("update d_kpxx set f_flag='挂失',f_gssj=:now where f_kmh=:card and ") +
                kStatus + QStringLiteral("='正常'"),
            {{QStringLiteral("now"), stampText(now)}, {QStringLiteral("card"), card}});
    if (!changedOne(changed))
        return whyUnchanged(db, card, {kNormal});
    t.commit();
    return {};
}

Result replaceCard(const QSqlDatabase &db, const Replacement &r, const Stamp &stamp) {
    Transaction t(db);
    const QVariantMap old{{QStringLiteral("old"), r.oldNumber}};
    const auto lost = readRow(db,
                              QStringLiteral("select f_kplb from d_kpxx where f_kmh=:old and ") +
                                  kStatus + QStringLiteral("='挂失'"),
                              old);
    if (!lost)
        return whyUnchanged(db, r.oldNumber, {QStringLiteral("挂失")});
    const QString values = carriedValues(categoryOf(lost->value(0).toString()));
    // Without a category the lost card's value has no column to go to.
    if (values.isEmpty())
        throw DbError(QStringLiteral("会员卡类型无效：") + lost->value(0).toString());
    // The value comes from the stored row in the statement that writes the
    // new card, never from a box: whatever changed the lost card after the
    // screen read it is carried over as it stands.
    const int added = run(
        db,
        QStringLiteral("insert into d_kpxx(f_kmh,f_knmm,f_khmc,f_khxb,f_dwmc,f_dh,f_kplb,f_blrq,"
                       "f_csje,f_syje,f_sycs,f_knjf,f_gqrq,f_flag,f_bz,f_sj,f_gssj,f_czy) "
                       "select :card,:password,:name,:sex,:unit,:phone,f_kplb,:today,") +
            values +
            QStringLiteral(",'正常',:remark,:now,'-',:operator from d_kpxx where f_kmh=:old and ") +
            kStatus +
            QStringLiteral("='挂失' and not exists (select 1 from d_kpxx n where n.f_kmh=:card)"),
        {{QStringLiteral("card"), r.newNumber},
         {QStringLiteral("password"), r.password},
         {QStringLiteral("name"), r.name},
         {QStringLiteral("sex"), r.sex},
         {QStringLiteral("unit"), r.unit},
         {QStringLiteral("phone"), r.phone},
         {QStringLiteral("today"), dateText(stamp.now.date())},
         {QStringLiteral("remark"), r.remark},
         {QStringLiteral("now"), stampText(stamp.now)},
         {QStringLiteral("operator"), stamp.operatorNo},
         {QStringLiteral("old"), r.oldNumber}});
    if (!changedOne(added))
        return refused(Reason::NumberTaken);
    const int voided = run(db,
                           QStringLiteral("update d_kpxx set f_flag='作废' where f_kmh=:old and ") +
                               kStatus + QStringLiteral("='挂失'"),
                           old);
    if (!changedOne(voided))
        throw DbError(QStringLiteral("挂失卡未能作废：") + r.oldNumber);
    t.commit();
    return {};
}

Result editCard(const QSqlDatabase &db, const QVariant &id, const MemberDetails &shown,
                const MemberDetails &edited) {
    Transaction t(db);
    QVariantMap binds{{QStringLiteral("id"), id}};
    bindDetails(binds, QStringLiteral("old_"), shown);
    bindDetails(binds, QString(), edited);
    // Only while every detail is as the dialog showed it: a password or a
    // telephone changed at another till meanwhile is not written back.
    const int changed =
        run(db,
            QStringLiteral("update d_kpxx set f_khmc=:name,f_khxb=:sex,f_dh=:phone,f_dwmc=:unit,"
                           "f_bz=:remark,f_knmm=:password where f_id=:id and ") +
                detailsCondition(),
            binds);
    if (changed != 1) {
        const bool exists = readRow(db, QStringLiteral("select 1 from d_kpxx where f_id=:id"),
                                    {{QStringLiteral("id"), id}})
                                .has_value();
        return exists ? changedMeanwhile() : noCard();
    }
    t.commit();
    return {};
}

Result deleteCard(const QSqlDatabase &db, const QVariant &id) {
    Transaction t(db);
    if (run(db, QStringLiteral("delete from d_kpxx where f_id=:id"),
            {{QStringLiteral("id"), id}}) != 1)
        return noCard();
    t.commit();
    return {};
}

int markLapsed(const QSqlDatabase &db, const QDate &today) {
    Transaction t(db);
    const int marked = run(
        db, QStringLiteral("update d_kpxx set f_flag='欠费' where f_flag='正常' and ") + kLapsed,
        {{QStringLiteral("today"), dateText(today)}});
    t.commit();
    return marked;
}

} // namespace ledger
