// The card ledger: every change of a card, with whatever another till did to
// the card between the screen's lookup and the save.
#include "core/card_ledger.h"
#include "db/engine.h"
#include "support/fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <functional>

using ledger::Outcome;
using ledger::Reason;
using ledger::Result;

namespace {

// Every ledger call in this file is stamped with this fixed moment. The loss time checked in the
// loss-report case, the expiry a replacement gets ("2024-06-15"), and which period cards count as
// lapsed all follow from its date and time.
const ledger::Stamp kStamp{QDateTime(QDate(2024, 6, 15), QTime(10, 30)), QStringLiteral("0000")};

// The cards every case starts from: a points, a stored-value, a count and a
// period card in use, and a lost stored-value card.
void addCards(Fixture &fx) {
    // P starts with 120 in f_knjf. The points exchange of 100 fits these, but after "value
    // lowered" sets f_knjf to 20 it no longer does, so that pair expects PointsShort.
    fx.addCard("P", "1", {{"f_knjf", 120.0}, {"f_knmm", "111"}});
    fx.addCard("S", "2", {{"f_syje", 100.0}, {"f_csje", 100.0}, {"f_knmm", "111"}});
    // C starts with 10 uses. The count purchase takes 1 (10 → 9) and "uses bought" adds 5 (10 →
    // 15); after "value lowered" sets f_sycs to 0, the purchase expects UsesShort.
    fx.addCard("C", "3", {{"f_sycs", 10}});
    // T's expiry equals the "from" date that the period-extension case passes. Once "expiry moved"
    // sets it to 2024-08-15, the shown and stored expiries differ and that case expects Changed.
    fx.addCard("T", "4", {{"f_gqrq", "2024-07-15"}});
    // L's f_syje (50) differs from its f_csje (80) and it holds 7 points. The replacement case can
    // then tell which column the new card's values are taken from: 50 into both, and 0 points.
    fx.addCard("L", "2", {{"f_syje", 50.0}, {"f_csje", 80.0}, {"f_flag", "挂失"}, {"f_knjf", 7.0}});
}

// Reads one card row by number into a column-name map. When no row matches, the map stays empty,
// which the delete case checks.
QVariantMap card(Fixture &fx, const QString &kmh) {
    QSqlQuery q(fx.dm().Conn());
    q.prepare("select * from d_kpxx where f_kmh=:k");
    q.bindValue(":k", kmh);
    q.exec();
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i), q.value(i));
    return m;
}

// Every row of the cards and the three record tables.
QStringList everything(Fixture &fx) {
    // Snapshots every row as "table|value|value...". Refused cases compare this list before and
    // after to show that nothing in any of the four tables was written.
    QStringList rows;
    QSqlQuery q(fx.dm().Conn());
    for (const char *table : {"d_kpxx", "d_xsjl", "d_xfjl", "d_jfjl"}) {
        // Ordering by f_id keeps the list stable between the two snapshots, so plain list equality
        // is a valid comparison.
        q.exec(QStringLiteral("select * from %1 order by f_id").arg(QLatin1String(table)));
        while (q.next()) {
            QStringList values{QLatin1String(table)};
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
    }
    return rows;
}

int rowsOf(Fixture &fx, const char *table) {
    return fx.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
}

double number(const QVariantMap &card, const char *field) {
    return card.value(QLatin1String(field)).toDouble();
}

// An operation as a screen asks for it, with what it must have done when it
// was applied: `before` is the card as stored when the operation ran.
struct Operation {
    const char *name;
    const char *card;
    QStringList allowed; // the statuses it needs; empty: any
    // Reason::None means a lowered value does not stop the operation. The "value lowered" change
    // (f_syje 10, f_knjf 20, f_sycs 0) is then still expected to end in Done.
    Reason shortOf;      // its refusal when the stored value no longer covers it
    std::function<Result(Fixture &)> run;
    // Checked only when the outcome is Done. `before` is read after the other till's change, so
    // each expected delta is measured from the changed values; for example the points purchase
    // turns 20 into 30 after "value lowered".
    std::function<void(Fixture &, const QVariantMap &before)> applied;
};

// Builds a purchase with only card, type and name set. Amounts, points and the count flag stay at
// their defaults unless the case sets them.
ledger::Purchase purchaseOf(const QString &kmh, const QString &type) {
    ledger::Purchase p;
    p.card = kmh;
    p.typeCode = type;
    p.name = QStringLiteral("会员") + kmh;
    return p;
}

// The type code follows the card: C gets "3", T gets "4", any other number gets "2", the type S
// was added with.
ledger::Renewal renewalOf(const QString &kmh, double paid) {
    return {kmh,
            kmh == "C"   ? "3"
            : kmh == "T" ? "4"
                         : "2",
            QStringLiteral("会员") + kmh, "r", paid};
}

// The details as the edit screen showed them. editCard gets these as the old values and the edited
// copy as the new ones. After "details changed" sets f_knmm to 9999, the shown password "111" no
// longer matches and the case expects Changed.
ledger::MemberDetails shownDetails() {
    return {.name = "会员S", .sex = "男", .phone = {}, .unit = {}, .remark = {}, .password = "111"};
}

const QStringList kInUse{"正常"};
// Renewals also take lapsed cards. "top-up" after "lapsed" is expected to be Done and to set the
// flag back to 正常.
const QStringList kRenewable{"正常", "欠费"};

const std::vector<Operation> &operations() {
    // Kept static so the indices written by changeMeanwhile_data point at the same entries when
    // changeMeanwhile reads them.
    static const std::vector<Operation> ops = {
        {"points purchase", "P", kInUse, Reason::None,
         [](Fixture &fx) {
             ledger::Purchase p = purchaseOf("P", "1");
             p.amount = p.charged = 100;
             // The 10 points are expected on top of whatever f_knjf holds when the purchase runs:
             // 120 → 130 unchanged, 20 → 30 after "value lowered".
             p.points = 10;
             return ledger::purchase(fx.dm().Conn(), p, kStamp);
         },
         [](Fixture &fx, const QVariantMap &before) {
             QCOMPARE(number(card(fx, "P"), "f_knjf"), number(before, "f_knjf") + 10);
             QCOMPARE(fx.scalar("select f_xfje from d_xsjl where f_kmh='P'").toDouble(), 100.0);
         }},
        {"stored-value purchase", "S", kInUse, Reason::BalanceShort,
         [](Fixture &fx) {
             ledger::Purchase p = purchaseOf("S", "2");
             // Deducts 30 from f_syje (100 → 70). After "value lowered" leaves 10, which no longer
             // covers 30, BalanceShort is expected.
             p.amount = p.charged = p.deduction = 30;
             return ledger::purchase(fx.dm().Conn(), p, kStamp);
         },
         [](Fixture &fx, const QVariantMap &before) {
             QCOMPARE(number(card(fx, "S"), "f_syje"), number(before, "f_syje") - 30);
             QCOMPARE(fx.scalar("select f_xfje from d_xsjl where f_kmh='S'").toDouble(), 30.0);
         }},
        {"count purchase", "C", kInUse, Reason::UsesShort,
         [](Fixture &fx) {
             ledger::Purchase p = purchaseOf("C", "3");
             p.countCard = true;
             p.usesTaken = 1;
             return ledger::purchase(fx.dm().Conn(), p, kStamp);
         },
         [](Fixture &fx, const QVariantMap &before) {
             QCOMPARE(number(card(fx, "C"), "f_sycs"), number(before, "f_sycs") - 1);
             QCOMPARE(rowsOf(fx, "d_xsjl"), 1);
         }},
        {"period visit", "T", kInUse, Reason::None,
         [](Fixture &fx) { return ledger::purchase(fx.dm().Conn(), purchaseOf("T", "4"), kStamp); },
         [](Fixture &fx, const QVariantMap &before) {
             // A visit on a period card writes a d_xsjl row but must leave the expiry as it was.
             QCOMPARE(card(fx, "T").value("f_gqrq"), before.value("f_gqrq"));
             QCOMPARE(rowsOf(fx, "d_xsjl"), 1);
         }},
        {"top-up", "S", kRenewable, Reason::None,
         [](Fixture &fx) {
             // Pays 45 and adds 50 in value: f_syje goes 100 → 150, and the d_xfjl row records the
             // 45 paid, not the 50 added.
             return ledger::credit(fx.dm().Conn(), renewalOf("S", 45), false, 50, 0, kStamp);
         },
         [](Fixture &fx, const QVariantMap &before) {
             const QVariantMap after = card(fx, "S");
             QCOMPARE(number(after, "f_syje"), number(before, "f_syje") + 50);
             QCOMPARE(after.value("f_flag").toString(), QStringLiteral("正常"));
             QCOMPARE(fx.scalar("select f_xfje from d_xfjl where f_kmh='S'").toDouble(), 45.0);
         }},
        {"uses bought", "C", kRenewable, Reason::None,
         [](Fixture &fx) {
             // The true flag marks a count renewal. It adds 5 uses and no value, and writes one
             // d_xfjl row.
             return ledger::credit(fx.dm().Conn(), renewalOf("C", 20), true, 0, 5, kStamp);
         },
         [](Fixture &fx, const QVariantMap &before) {
             QCOMPARE(number(card(fx, "C"), "f_sycs"), number(before, "f_sycs") + 5);
             QCOMPARE(rowsOf(fx, "d_xfjl"), 1);
         }},
        {"period extension", "T", kRenewable, Reason::None,
         [](Fixture &fx) {
             // The "from" date is the expiry the screen showed. The stored expiry must still equal
             // it, or the case expects Changed.
             return ledger::extendPeriod(fx.dm().Conn(), renewalOf("T", 60), "2024-07-15",
                                         "2024-08-15", kStamp);
         },
         [](Fixture &fx, const QVariantMap &) {
             const QVariantMap after = card(fx, "T");
             QCOMPARE(after.value("f_gqrq").toString(), QStringLiteral("2024-08-15"));
             QCOMPARE(after.value("f_flag").toString(), QStringLiteral("正常"));
             QCOMPARE(fx.scalar("select f_xfje from d_xfjl where f_kmh='T'").toDouble(), 60.0);
         }},
        {"points exchange", "P", kInUse, Reason::PointsShort,
         [](Fixture &fx) {
             // Exchanges 100 points. P's 120 covers it (120 → 20); after "value lowered" the 20
             // points do not.
             return ledger::exchangePoints(fx.dm().Conn(),
                                           {"P", "积分卡", "会员P", "杯子", "", 100}, kStamp);
         },
         [](Fixture &fx, const QVariantMap &before) {
             QCOMPARE(number(card(fx, "P"), "f_knjf"), number(before, "f_knjf") - 100);
             QCOMPARE(fx.scalar("select f_xfje from d_jfjl where f_kmh='P'").toDouble(), 100.0);
         }},
        {"loss report", "S", kInUse, Reason::None,
         [](Fixture &fx) { return ledger::reportLoss(fx.dm().Conn(), "S", kStamp.now); },
         [](Fixture &fx, const QVariantMap &) {
             const QVariantMap after = card(fx, "S");
             QCOMPARE(after.value("f_flag").toString(), QStringLiteral("挂失"));
             // The loss time is kStamp's moment written to the second.
             QCOMPARE(after.value("f_gssj").toString(), QStringLiteral("2024-06-15 10:30:00"));
         }},
        {"replacement",
         "L",
         {"挂失"},
         Reason::None,
         [](Fixture &fx) {
             ledger::Replacement r;
             r.oldNumber = "L";
             r.newNumber = "N";
             r.name = "会员L";
             r.password = "222";
             // L is the only card that starts 挂失, which is the one status this case allows.
             return ledger::replaceCard(fx.dm().Conn(), r, kStamp);
         },
         [](Fixture &fx, const QVariantMap &before) {
             // The stored balance goes over, whatever the screen showed; the
             // other values of another category do not.
             const QVariantMap n = card(fx, "N");
             QCOMPARE(number(n, "f_syje"), number(before, "f_syje"));
             // f_csje of the new card is expected to equal the old f_syje (50), not the old f_csje
             // (80).
             QCOMPARE(number(n, "f_csje"), number(before, "f_syje"));
             QCOMPARE(number(n, "f_knjf"), 0.0);
             QCOMPARE(n.value("f_kplb").toString(), QStringLiteral("2"));
             QCOMPARE(n.value("f_flag").toString(), QStringLiteral("正常"));
             QCOMPARE(n.value("f_knmm").toString(), QStringLiteral("222"));
             QCOMPARE(card(fx, "L").value("f_flag").toString(), QStringLiteral("作废"));
         }},
        {"details edit",
         "S",
         {},
         Reason::None,
         [](Fixture &fx) {
             ledger::MemberDetails edited = shownDetails();
             edited.name = "新名";
             // The key is looked up at run time. After "deleted" there is no row, so the key is
             // null and NoCard is expected.
             return ledger::editCard(fx.dm().Conn(),
                                     fx.scalar("select f_id from d_kpxx "
                                               "where f_kmh='S'"),
                                     shownDetails(), edited);
         },
         [](Fixture &fx, const QVariantMap &before) {
             const QVariantMap after = card(fx, "S");
             QCOMPARE(after.value("f_khmc").toString(), QStringLiteral("新名"));
             QCOMPARE(after.value("f_syje"), before.value("f_syje"));
             QCOMPARE(after.value("f_flag"), before.value("f_flag"));
         }},
        {"delete",
         "S",
         {},
         Reason::None,
         [](Fixture &fx) {
             // The key as the list read it, before the other till's change.
             return ledger::deleteCard(fx.dm().Conn(), 2);
         },
         [](Fixture &fx, const QVariantMap &) { QVERIFY(card(fx, "S").isEmpty()); }},
    };
    return ops;
}

// What another till does to the card between lookup and save.
struct Change {
    const char *name;
    // An empty string means no change is made.
    const char *sql; // on the card :k
    const char *status = nullptr;
};

const std::vector<Change> &changes() {
    // "value lowered" cuts f_syje, f_knjf and f_sycs at once, so every operation with a shortOf
    // reason finds its own value short.
    static const std::vector<Change> all = {
        {"nothing", ""},
        {"reported lost", "update d_kpxx set f_flag='挂失' where f_kmh=:k", "挂失"},
        {"voided", "update d_kpxx set f_flag='作废' where f_kmh=:k", "作废"},
        {"lapsed", "update d_kpxx set f_flag='欠费' where f_kmh=:k", "欠费"},
        {"deleted", "delete from d_kpxx where f_kmh=:k"},
        {"value lowered", "update d_kpxx set f_syje=10,f_knjf=20,f_sycs=0 where f_kmh=:k"},
        {"expiry moved", "update d_kpxx set f_gqrq='2024-08-15' where f_kmh=:k"},
        {"details changed", "update d_kpxx set f_knmm='9999' where f_kmh=:k"},
    };
    return all;
}

} // namespace

class TestCardLedger : public QObject {
    Q_OBJECT
  private slots:
    void changeMeanwhile_data();
    void changeMeanwhile();
    void lapsedSinceTheMarking();
    void replacementCarriesTheCategorysValue_data();
    void replacementCarriesTheCategorysValue();
    void numberTakenWritesNothing();
    void twoTillsOnOneFile();
    void longReadDoesNotHoldAPurchase();
    void markLapsed();
};

void TestCardLedger::changeMeanwhile_data() {
    // Each row carries the operation and change indices; one row is added for every operation ×
    // change pair, 12 × 8 = 96 rows.
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("change");
    for (size_t o = 0; o < operations().size(); ++o)
        for (size_t c = 0; c < changes().size(); ++c)
            QTest::addRow("%s, %s", operations()[o].name, changes()[c].name) << int(o) << int(c);
}

// Each operation either is refused with every row unchanged, or is applied
// to the card as it is stored after the other till's change.
void TestCardLedger::changeMeanwhile() {
    QFETCH(int, op);
    QFETCH(int, change);
    const Operation &o = operations()[op];
    const Change &c = changes()[change];
    Fixture fx;
    addCards(fx);
    // Skips the "nothing" change, whose SQL is empty.
    if (*c.sql)
        fx.exec(c.sql, {{"k", o.card}});

    // The flag as stored after the change. After "deleted" there is no row and this is empty.
    const QString status = card(fx, o.card).value("f_flag").toString();
    const QString name = c.name;
    Outcome outcome = Outcome::Done;
    Reason reason = Reason::None;
    // The order of these checks decides the expected result. A missing card comes first, so
    // "deleted" gives NoCard even for operations with allowed statuses. A status refusal outranks
    // a short value. For example, "stored-value purchase, voided" expects Refused/Status, while
    // "details edit, voided" passes because its allowed list is empty.
    if (name == "deleted") {
        outcome = Outcome::NoCard;
    } else if (!o.allowed.isEmpty() && !o.allowed.contains(status)) {
        outcome = Outcome::Refused;
        reason = Reason::Status;
    } else if (name == "value lowered" && o.shortOf != Reason::None) {
        outcome = Outcome::Refused;
        reason = o.shortOf;
    } else if ((name == "expiry moved" && QByteArray(o.name) == "period extension") ||
               (name == "details changed" && QByteArray(o.name) == "details edit")) {
        outcome = Outcome::Changed;
    }

    // Both snapshots are taken after the other till's change and before the operation, so the
    // checks measure the operation alone.
    const QVariantMap before = card(fx, o.card);
    const QStringList rows = everything(fx);
    const Result r = o.run(fx);
    QCOMPARE(int(r.outcome), int(outcome));
    QCOMPARE(int(r.reason), int(reason));
    if (outcome == Outcome::Done) {
        o.applied(fx, before);
    } else {
        // Every outcome other than Done, whether NoCard, Refused or Changed, must leave all four
        // tables row for row as they were.
        QCOMPARE(everything(fx), rows);
        if (reason == Reason::Status)
            QCOMPARE(r.status, status);
    }
}

// A program left open past midnight: the period card lapsed after the main
// window's marking. The purchase is refused and the card marked at once.
void TestCardLedger::lapsedSinceTheMarking() {
    Fixture fx;
    // T's expiry is kStamp's own date; U's is the following day. Only T is expected to lapse, so a
    // card counts as lapsed on its expiry day.
    fx.addCard("T", "4", {{"f_gqrq", "2024-06-15"}});
    fx.addCard("U", "4", {{"f_gqrq", "2024-06-16"}});
    const Result r = ledger::purchase(fx.dm().Conn(), purchaseOf("T", "4"), kStamp);
    QCOMPARE(int(r.reason), int(Reason::Lapsed));
    QCOMPARE(r.status, QStringLiteral("欠费"));
    // Although the purchase is refused, the card's flag is still expected to be written as 欠费, and
    // no d_xsjl row is added.
    QCOMPARE(card(fx, "T").value("f_flag").toString(), QStringLiteral("欠费"));
    QCOMPARE(rowsOf(fx, "d_xsjl"), 0);
    QVERIFY(ledger::purchase(fx.dm().Conn(), purchaseOf("U", "4"), kStamp).done());
}

void TestCardLedger::replacementCarriesTheCategorysValue_data() {
    // Each row pairs a type code with the column holding that category's value and a value unlike
    // every default given below.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("points") << "1"
                            << "f_knjf" << QVariant(33.5);
    QTest::newRow("stored value") << "2"
                                  << "f_syje" << QVariant(12.34);
    QTest::newRow("count") << "3"
                           << "f_sycs" << QVariant(4);
    QTest::newRow("period") << "4"
                            << "f_gqrq" << QVariant("2025-01-31");
}

void TestCardLedger::replacementCarriesTheCategorysValue() {
    QFETCH(QString, type);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    Fixture fx;
    // Every value column starts nonzero and the expiry in the past; the category's own column is
    // given the row's value. Any zero or today's date on the new card must therefore come from the
    // replacement.
    fx.addCard("L", type,
               {{"f_flag", "挂失"},
                {"f_knjf", 1.0},
                {"f_syje", 2.0},
                {"f_csje", 3.0},
                {"f_sycs", 5},
                {"f_gqrq", "2024-01-01"},
                {column, value}});
    ledger::Replacement r;
    r.oldNumber = "L";
    r.newNumber = "N";
    QVERIFY(ledger::replaceCard(fx.dm().Conn(), r, kStamp).done());
    const QVariantMap n = card(fx, "N");
    QCOMPARE(n.value(column).toString(), value.toString());
    // Everything else of the value is zero, the expiry today.
    for (const char *other : {"f_knjf", "f_syje", "f_sycs"})
        if (column != other && !(column == "f_syje" && QByteArray(other) == "f_csje"))
            QCOMPARE(number(n, other), 0.0);
    // For a stored-value card f_csje is expected to follow f_syje, so 12.34 appears in both.
    if (column == "f_syje")
        QCOMPARE(number(n, "f_csje"), value.toDouble());
    // For non-period categories the expiry is set to kStamp's date.
    if (column != "f_gqrq")
        QCOMPARE(n.value("f_gqrq").toString(), QStringLiteral("2024-06-15"));
}

// Two tills cannot issue one number, and a replacement onto a number issued
// meanwhile writes nothing.
void TestCardLedger::numberTakenWritesNothing() {
    Fixture fx;
    addCards(fx);
    const QStringList rows = everything(fx);
    ledger::NewCard c;
    // S already exists, so issuing it is expected to give NumberTaken.
    c.number = "S";
    c.typeCode = "2";
    QCOMPARE(int(ledger::issueCard(fx.dm().Conn(), c, kStamp).reason), int(Reason::NumberTaken));
    ledger::Replacement r;
    r.oldNumber = "L";
    // P already exists, so replacing L onto it must also give NumberTaken, and the row snapshot
    // shows that L was not voided either.
    r.newNumber = "P";
    QCOMPARE(int(ledger::replaceCard(fx.dm().Conn(), r, kStamp).reason), int(Reason::NumberTaken));
    QCOMPARE(everything(fx), rows);
}

// Two programs on one file, as two tills: what one changes, the other's
// stale screen cannot spend or undo.
void TestCardLedger::twoTillsOnOneFile() {
    Fixture fx;
    addCards(fx);
    // Opens a second named connection on the same database file to act as the other till.
    QVERIFY(db::openDatabase("till2", fx.dm().databasePath()));
    {
        const QSqlDatabase till1 = fx.dm().Conn();
        const QSqlDatabase till2 = QSqlDatabase::database("till2");

        // Till 1 shows P with 120 points; till 2 reports it lost and issues
        // the replacement, which takes the points over.
        QVERIFY(ledger::reportLoss(till2, "P", kStamp.now).done());
        ledger::Replacement r;
        r.oldNumber = "P";
        r.newNumber = "P2";
        QVERIFY(ledger::replaceCard(till2, r, kStamp).done());
        const Result spent =
            ledger::exchangePoints(till1, {"P", "积分卡", "会员P", "杯子", "", 100}, kStamp);
        // The replacement voided P, so the stale exchange is refused with the stored flag 作废
        // rather than spending points.
        QCOMPARE(int(spent.reason), int(Reason::Status));
        QCOMPARE(spent.status, QStringLiteral("作废"));
        QCOMPARE(number(card(fx, "P2"), "f_knjf"), 120.0);
        // Old P keeps its 120 points and P2 carries the same 120, while d_jfjl stays empty.
        QCOMPARE(number(card(fx, "P"), "f_knjf"), 120.0);
        QCOMPARE(rowsOf(fx, "d_jfjl"), 0);

        // Both renew T from the expiry they showed: one fee, one period.
        QVERIFY(ledger::extendPeriod(till1, renewalOf("T", 60), "2024-07-15", "2024-08-15", kStamp)
                    .done());
        // Till 2 still passes 2024-07-15 as the shown expiry, but till 1 already moved it to
        // 2024-08-15, so Changed is expected and no second fee row is written.
        QCOMPARE(
            int(ledger::extendPeriod(till2, renewalOf("T", 60), "2024-07-15", "2024-08-15", kStamp)
                    .outcome),
            int(Outcome::Changed));
        QCOMPARE(rowsOf(fx, "d_xfjl"), 1);
        QCOMPARE(card(fx, "T").value("f_gqrq").toString(), QStringLiteral("2024-08-15"));

        // Both book on S from the balance they showed (100): both from the
        // stored balance, and the third, which it no longer covers, not at all.
        ledger::Purchase p = purchaseOf("S", "2");
        p.amount = p.charged = p.deduction = 40;
        // Each purchase deducts from the stored balance: 100 → 60 → 20. The third deduction of 40
        // exceeds 20 and is expected to give BalanceShort, leaving 2 d_xsjl rows.
        QVERIFY(ledger::purchase(till1, p, kStamp).done());
        QVERIFY(ledger::purchase(till2, p, kStamp).done());
        QCOMPARE(int(ledger::purchase(till1, p, kStamp).reason), int(Reason::BalanceShort));
        QCOMPARE(number(card(fx, "S"), "f_syje"), 20.0);
        QCOMPARE(rowsOf(fx, "d_xsjl"), 2);
    }
    // The QSqlDatabase copies went out of scope with the block above, so the connection is no
    // longer in use when it is removed.
    QSqlDatabase::database("till2").close();
    QSqlDatabase::removeDatabase("till2");
}

// An export or a report steps one statement over a long list; another till
// books meanwhile and its booking is there when the walk ends.
void TestCardLedger::longReadDoesNotHoldAPurchase() {
    Fixture fx;
    addCards(fx);
    // A recursive CTE writes 5000 d_xsjl rows for card X, enough that the walk below is still
    // mid-statement when the other till books.
    fx.exec("with recursive n(i) as (select 1 union all select i+1 from n where i<5000) "
            "insert into d_xsjl(f_kmh,f_je,f_xfje,f_rq,f_czwz) "
            "select 'X',1,1,'2024-01-01',0 from n");
    QVERIFY(db::openDatabase("till2", fx.dm().databasePath()));
    {
        QSqlQuery walk(fx.dm().Conn());
        // Forward-only stepping keeps the statement open while it is read. The two rows taken
        // before the purchase leave the read in progress.
        walk.setForwardOnly(true);
        QVERIFY(walk.exec("select * from d_xsjl order by f_id"));
        QVERIFY(walk.next() && walk.next());
        ledger::Purchase p = purchaseOf("S", "2");
        p.amount = p.charged = p.deduction = 5;
        // The purchase on the second connection must complete while the first connection's read is
        // still open.
        const Result r = ledger::purchase(QSqlDatabase::database("till2"), p, kStamp);
        QVERIFY(r.done());
        int rows = 2;
        while (walk.next())
            ++rows;
        // The walk reads the rows as they stood when it began.
        QCOMPARE(rows, 5000);
    }
    QSqlDatabase::database("till2").close();
    QSqlDatabase::removeDatabase("till2");
    // 100 − 5 leaves 95 in f_syje, and after the walk the table holds the 5000 rows plus the
    // booking.
    QCOMPARE(number(card(fx, "S"), "f_syje"), 95.0);
    QCOMPARE(rowsOf(fx, "d_xsjl"), 5001);
}

void TestCardLedger::markLapsed() {
    Fixture fx;
    fx.addCard("T1", "4", {{"f_gqrq", "2024-06-15"}});
    fx.addCard("T2", "4", {{"f_gqrq", "2024-06-16"}});
    fx.addCard("T3", "4", {{"f_gqrq", "2024-06-01"}, {"f_flag", "挂失"}});
    fx.addCard("T4", "4", {{"f_gqrq", QVariant()}});
    fx.addCard("S1", "2", {{"f_gqrq", "2024-06-01"}});
    // Only T1 is expected to be marked. T2 expires the next day, T3 is 挂失, T4 has no expiry, and
    // S1 is type "2", so the call returns a count of 1.
    QCOMPARE(ledger::markLapsed(fx.dm().Conn(), QDate(2024, 6, 15)), 1);
    QCOMPARE(
        fx.scalar("select group_concat(f_kmh||'='||f_flag) from d_kpxx order by f_id").toString(),
        QStringLiteral("T1=欠费,T2=正常,T3=挂失,T4=正常,S1=正常"));
}

QTEST_MAIN(TestCardLedger)
#include "test_card_ledger.moc"
