// Finding cards by a fragment: the rows the like gives, in its order, through
// the search index, also after cards are edited, replaced and deleted.

#include "core/card_ledger.h"
#include "core/card_search.h"
#include "db/engine.h"
#include "db/schema.h"
#include "support/fixture.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// The time and operator passed to replaceCard when L1 is replaced.
const ledger::Stamp kStamp{QDateTime(QDate(2024, 6, 15), QTime(10, 30)), QStringLiteral("0000")};

// The same Chinese characters appear in the names of 00123, 00124 and D1 and in D1's telephone,
// D1's name holding them in another order. C3 has a null telephone, B%1 holds both wildcards, E1
// quotes and characters beyond the basic plane, and L1 is lost.
void addCards(Fixture &fx) {
    fx.addCard("00123", "2", {{"f_khmc", "张三"}, {"f_dh", "13800138000"}});
    fx.addCard("00124", "2", {{"f_khmc", "张三丰"}, {"f_dh", "010-8888 7777"}});
    fx.addCard("A9", "1", {{"f_khmc", "李四"}, {"f_dh", "13912345678"}});
    fx.addCard("B%1", "1", {{"f_khmc", "王_五"}, {"f_dh", "号码未知"}});
    fx.addCard("C2", "3", {{"f_khmc", "Tom Smith"}, {"f_dh", "(021)5555"}});
    fx.addCard("C3", "3", {{"f_khmc", "tomas"}, {"f_dh", QVariant()}});
    fx.addCard("D1", "4", {{"f_khmc", "三丰张"}, {"f_dh", "张三丰"}});
    fx.addCard("E1", "4", {{"f_khmc", "赵\"六\""}, {"f_dh", "😀😀x"}});
    fx.addCard("L1", "2", {{"f_khmc", "孙七"}, {"f_dh", "137"}, {"f_flag", "挂失"}});
}

// Runs the prepared query and returns its first column; a failed query returns one "<error>"
// entry, so a comparison shows the error instead of an empty list.
QStringList numbers(Fixture &fx, const QString &sql, const QVariantMap &binds) {
    QSqlQuery q(fx.dm().Conn());
    q.prepare(sql);
    bindValues(q, binds);
    if (!q.exec())
        return {QStringLiteral("<error> ") + q.lastError().text()};
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The cards the search finds, and the cards the bare like finds.
std::pair<QStringList, QStringList> both(Fixture &fx, const QString &fragment, bool withNumber) {
    QVariantMap binds;
    // fragmentCondition returns the condition text and adds its bind values to binds, which
    // numbers then applies to the prepared query.
    const QString searched = numbers(fx,
                                     QStringLiteral("select a.f_kmh from d_kpxx a where ") +
                                         fragmentCondition(fragment, withNumber, binds) +
                                         QStringLiteral(" order by a.f_kmh"),
                                     binds)
                                 .join(',');
    // The escaped fragment between two percent signs matches it anywhere in the field; the C++
    // literal '\\' declares a single backslash as the like's escape character.
    const QString pat = QLatin1Char('%') + likeEscape(fragment) + QLatin1Char('%');
    // The number column joins the bare like only when withNumber is set, mirroring the flag given
    // to fragmentCondition.
    const QString like = withNumber ? QStringLiteral("a.f_kmh like :p escape '\\' or ") : QString();
    const QStringList bare =
        numbers(fx,
                QStringLiteral("select a.f_kmh from d_kpxx a where ") + like +
                    QStringLiteral("a.f_khmc like :p escape '\\' or a.f_dh like :p escape '\\' "
                                   "order by a.f_kmh"),
                {{QStringLiteral("p"), pat}});
    // Joining no rows gives an empty string that would split into one empty entry, so it is mapped
    // back to an empty list.
    return {searched.isEmpty() ? QStringList() : searched.split(','), bare};
}

} // namespace

class TestCardSearch : public QObject {
    Q_OBJECT
  private slots:
    void sameRowsAsLike_data();
    void sameRowsAsLike();
    void olderDatabaseGetsItsIndex();
};

void TestCardSearch::sameRowsAsLike_data() {
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QStringList>("expected"); // with the number, before the changes
    QTest::newRow("one Chinese character") << "三" << QStringList{"00123", "00124", "D1"};
    QTest::newRow("two Chinese characters") << "张三" << QStringList{"00123", "00124", "D1"};
    QTest::newRow("three Chinese characters") << "张三丰" << QStringList{"00124", "D1"};
    // The fragment is longer than D1's name and spans into text no card holds, so nothing matches.
    QTest::newRow("name spanning into nothing") << "三丰张三" << QStringList{};
    // 00123 and 00124 match by number and A9 by its telephone 13912345678.
    QTest::newRow("two digits") << "12" << QStringList{"00123", "00124", "A9"};
    QTest::newRow("one digit") << "9" << QStringList{"A9"};
    QTest::newRow("digits of a telephone") << "13800" << QStringList{"00123"};
    QTest::newRow("telephone with a blank") << "8888 77" << QStringList{"00124"};
    // The blank inside C2's name must be matched as a blank, not as a word break.
    QTest::newRow("blank between words") << "m S" << QStringList{"C2"};
    QTest::newRow("percent sign") << "%" << QStringList{"B%1"};
    QTest::newRow("percent and digit") << "%1" << QStringList{"B%1"};
    QTest::newRow("underscore") << "_五" << QStringList{"B%1"};
    QTest::newRow("underscore alone") << "_" << QStringList{"B%1"};
    // SQLite's like ignores the case of ASCII letters, so TOM matches both C2 and C3 and the
    // search must as well.
    QTest::newRow("letters, other case") << "TOM" << QStringList{"C2", "C3"};
    QTest::newRow("two letters, other case") << "OM" << QStringList{"C2", "C3"};
    QTest::newRow("letter and digit of a number") << "a9" << QStringList{"A9"};
    QTest::newRow("brackets in a telephone") << "(0" << QStringList{"C2"};
    QTest::newRow("quotes") << "\"六\"" << QStringList{"E1"};
    // Each emoji is two UTF-16 units, so the search must neither split nor miscount them.
    QTest::newRow("characters beyond the basic plane") << "😀x" << QStringList{"E1"};
    QTest::newRow("two characters beyond the basic plane") << "😀😀" << QStringList{"E1"};
    QTest::newRow("a lost card too") << "孙七" << QStringList{"L1"};
    QTest::newRow("nothing") << "无此人" << QStringList{};
}

// Before and after another card is edited, one replaced and one deleted,
// with and without the card number: the search and the like agree.
void TestCardSearch::sameRowsAsLike() {
    QFETCH(QString, fragment);
    QFETCH(QStringList, expected);
    Fixture fx;
    addCards(fx);
    // The search and the bare like must agree both with and without the number column; the
    // expected list is checked only with it.
    for (bool withNumber : {true, false}) {
        const auto [searched, bare] = both(fx, fragment, withNumber);
        QCOMPARE(searched, bare);
    }
    QCOMPARE(both(fx, fragment, true).first, expected);

    // An edit gives 00123 a name with every fragment above; a replacement
    // moves L1 to N1; C3 is deleted.
    const QVariant id = fx.scalar("select f_id from d_kpxx where f_kmh='00123'");
    // The details as shown before the edit go to editCard together with the edited ones.
    ledger::MemberDetails shown{.name = "张三",
                                .sex = "男",
                                .phone = "13800138000",
                                .unit = {},
                                .remark = {},
                                .password = {}};
    ledger::MemberDetails edited = shown;
    // The new name and telephone contain most fragments above, so after the edit 00123 must be
    // found by them through the index.
    edited.name = "TOM三丰张三_五%1\"六\"😀😀x";
    edited.phone = "(021)8888 77";
    QVERIFY(ledger::editCard(fx.dm().Conn(), id, shown, edited).done());
    ledger::Replacement r;
    r.oldNumber = "L1";
    r.newNumber = "N1";
    r.name = "孙七";
    r.phone = "139";
    // The replacement writes N1 from L1's details.
    QVERIFY(ledger::replaceCard(fx.dm().Conn(), r, kStamp).done());
    QVERIFY(ledger::deleteCard(fx.dm().Conn(), fx.scalar("select f_id from d_kpxx where "
                                                         "f_kmh='C3'"))
                .done());
    // After the edit, the replacement and the deletion the search must still agree with the like,
    // so the index follows each kind of change.
    for (bool withNumber : {true, false}) {
        const auto [searched, bare] = both(fx, fragment, withNumber);
        QCOMPARE(searched, bare);
    }
}

// A database of the version before the search index gets it on opening,
// filled from the cards it holds.
void TestCardSearch::olderDatabaseGetsItsIndex() {
    Fixture fx;
    addCards(fx);
    const QString path = fx.dm().databasePath();
    // The fixture's connection is closed so the file can be opened under a second connection name.
    fx.dm().closeConnection();
    {
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "older");
        old.setDatabaseName(path);
        QVERIFY(old.open());
        QSqlQuery q(old);
        // Dropping the search triggers and tables and setting user_version 3 makes the file look
        // like one from before the index; the card OLD inserted afterwards exists only in d_kpxx.
        for (const char *sql : {"drop trigger tr_kpxx_ss_ai", "drop trigger tr_kpxx_ss_ad",
                                "drop trigger tr_kpxx_ss_au", "drop table d_kpxx_ss",
                                "drop table d_kpxx_dz", "pragma user_version=3"})
            QVERIFY2(q.exec(sql), sql);
        QVERIFY(q.exec("insert into d_kpxx(f_kmh,f_khmc) values('OLD','欧阳锋')"));
        old.close();
    }
    // The connection is removed only after its object has left the block, so Qt does not report it
    // as still in use.
    QSqlDatabase::removeDatabase("older");
    // Reopening raises user_version to kSchemaVersion and builds the index from the stored cards,
    // OLD included.
    QVERIFY(fx.dm().reopen());
    QCOMPARE(fx.scalar("pragma user_version").toInt(), db::kSchemaVersion);
    for (const QString &fragment : {QStringLiteral("欧阳"), QStringLiteral("欧阳锋"),
                                    QStringLiteral("张三"), QStringLiteral("TOM")}) {
        const auto [searched, bare] = both(fx, fragment, true);
        // Each fragment matches at least one card, so the agreement is never between two empty
        // lists.
        QVERIFY(!bare.isEmpty());
        QCOMPARE(searched, bare);
    }
}

QTEST_MAIN(TestCardSearch)
#include "test_card_search.moc"
