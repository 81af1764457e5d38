// The data module's operations: date-parse, code-of-entry, lists, the
// permission check, statements and transactions.
#include "support/fixture.h"
#include "ui/form_parts.h"

#include <QComboBox>
#include <QtTest>

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an input with the date parseDate() must return. Full ISO dates and timestamps
    // keep their date part. Empty text, an impossible day, unpadded parts and a bare year all give
    // the fallback. 2024-02-29 is a real leap day, so it is kept.
    void parseDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // This must equal the fallback that parseDate() passes, or every fallback row fails.
        const QDate today(2024, 6, 15);
        QTest::newRow("date") << "2024-05-01" << QDate(2024, 5, 1);
        QTest::newRow("timestamp") << "2024-05-01 08:30:00" << QDate(2024, 5, 1);
        QTest::newRow("empty") << "" << today;
        QTest::newRow("no such day") << "2024-02-30" << today;
        QTest::newRow("unpadded") << "2024-5-1" << today;
        QTest::newRow("short") << "2024" << today;
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
    }
    void parseDate() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        // The fallback day is passed in, so the expected values do not depend on the real clock.
        QCOMPARE(TDM::parseDate(text, QDate(2024, 6, 15)), expected);
    }

    // Only the first dash splits the entry: "A-B-C" gives "B-C". With no dash the whole entry is
    // the code, and a trailing dash gives an empty code.
    void codeOfEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("code");
        QTest::newRow("name-code") << "金卡-01" << "01";
        QTest::newRow("first dash splits") << "A-B-C" << "B-C";
        QTest::newRow("no dash") << "金卡" << "金卡";
        QTest::newRow("trailing dash") << "金卡-" << "";
    }
    void codeOfEntry() {
        QFETCH(QString, entry);
        QFETCH(QString, code);
        QCOMPARE(TDM::codeOfEntry(entry), code);
    }

    void fillLists() {
        Fixture fx;
        QComboBox box;
        box.setEditable(true);
        box.addItem("old");
        // A query with no rows empties the box, including the "old" item, and leaves its edit text
        // blank.
        fillList(&box, fx.dm().Qry, "select f_mc from d_czy where 1=2");
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.currentText(), QString());

        fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001',' 张三 ','1')");
        // The box holds two items, the fixture's operator '0000' and the new '0001' in f_bh order.
        // Item 1 is the first column with its spaces trimmed, and the first item is selected.
        fillList(&box, fx.dm().Qry, "select f_mc,f_bh from d_czy order by f_bh");
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(1), QStringLiteral("张三"));
        QCOMPARE(box.currentIndex(), 0);

        // Items read "name-code" from f_mc and f_bh, and they replace the previous items: 4, not
        // 6.
        fillCodeList(&box, fx.dm().Qry, "select f_bh,f_mc from d_kplx order by f_bh");
        QCOMPARE(box.itemText(0), QStringLiteral("积分卡-1"));
        QCOMPARE(box.count(), 4);
    }

    void permissionCheck() {
        Fixture fx;
        TDM &dm = fx.dm();
        // The fixture gives operator 0000 this permission through d_czyqx. The test then takes it
        // away by emptying that table, not by changing the operator.
        QVERIFY(dm.hasPermission("0000", "统计查询"));
        fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001','张三','1')");
        // A new operator with no d_czyqx rows holds none of the listed permissions.
        for (const QString &p : kPermissionNames)
            QVERIFY2(!dm.hasPermission("0001", p), qPrintable(p));
        fx.exec("delete from d_czyqx");
        QVERIFY(!dm.hasPermission("0000", "统计查询"));
        // A quote in a value is just a character, not a broken statement.
        QVERIFY(!dm.hasPermission("0000' or '1'='1", "统计查询"));
        // A missing permission table makes the check return false rather than throw.
        fx.exec("drop table d_czyqx");
        QVERIFY(!dm.hasPermission("0000", "统计查询"));
    }

    void runQueryErrorsReachTheCaller() {
        Fixture fx;
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 fx.dm().runQuery(fx.dm().Qry, "select * from nosuch", {}, true));
        // Binds are keyed by name without the colon. The final true is the flag under which the
        // bad statement above threw DbError.
        fx.dm().runQuery(fx.dm().Qry, "select f_mc from d_czy where f_bh=:bh",
                         {{"bh", "0000"}}, true);
        QVERIFY(fx.dm().Qry.next());
        QCOMPARE(fx.dm().Qry.value(0).toString(), QStringLiteral("管理员"));
    }

    void transactionRollsBackUnlessCommitted() {
        Fixture fx;
        {
            // The insert is made while t lives, and t is destroyed without commit(), so the count
            // that follows is 0.
            Transaction t(fx.dm().Conn());
            fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0009','临时','1')");
        }
        QCOMPARE(fx.scalar("select count(*) from d_czy where f_bh='0009'").toInt(), 0);
        {
            Transaction t(fx.dm().Conn());
            fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0009','临时','1')");
            // Only an explicit commit() keeps the row: the count becomes 1.
            t.commit();
        }
        QCOMPARE(fx.scalar("select count(*) from d_czy where f_bh='0009'").toInt(), 1);
    }

    void likeMatchesLiterally() {
        Fixture fx;
        fx.addCard("A1", "1", {{"f_khmc", "百分之%"}});
        fx.addCard("A2", "1", {{"f_khmc", "百分之五"}});
        fx.addCard("A3", "1", {{"f_khmc", "x_y"}});
        fx.addCard("A4", "1", {{"f_khmc", "xzy"}});
        // likeEscape() marks % and _ so they match only themselves under the escape clause. "%"
        // finds only 百分之%, "_" finds x_y but not xzy, and "百分之" finds both of its rows.
        auto count = [&](const QString &text) {
            return fx
                .scalar("select count(*) from d_kpxx where f_khmc like :p escape '\\'",
                        {{"p", "%" + likeEscape(text) + "%"}})
                .toInt();
        };
        QCOMPARE(count("%"), 1);
        QCOMPARE(count("_"), 1);
        QCOMPARE(count("百分之"), 2);
    }

    // A transaction takes the write lock at its start: a second program on
    // the file cannot start writing until it ends, so it waits instead of
    // failing half-way through its own booking.
    void transactionStartsAsWriter() {
        Fixture fx;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-till");
            other.setDatabaseName(fx.dir() + "hygl.mdb");
            // With a zero busy timeout, the refused "begin immediate" fails at once instead of
            // waiting.
            other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
            QVERIFY(other.open());
            QSqlQuery q(other);
            {
                Transaction t(fx.dm().Conn());
                // t holds the write lock from its start, before it has written anything.
                QVERIFY(!q.exec("begin immediate"));
            }
            // Leaving the inner block ended t without a commit, so the lock is free.
            QVERIFY(q.exec("begin immediate"));
            QVERIFY(q.exec("rollback"));
        }
        // other and q are out of scope by now; removeDatabase() needs that, since it is meant to
        // be called with no handles left.
        QSqlDatabase::removeDatabase("other-till");
    }
};

QTEST_MAIN(TestDataModule)
#include "test_data_module.moc"
