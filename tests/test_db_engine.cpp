// The database file: schema rules, opening and verifying, compaction,
// restore, new databases and demo data.

#include "core/card_ledger.h"
#include "db/engine.h"
#include "db/passwords.h"
#include "db/schema.h"
#include "db/seed.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "support/files.h"

namespace {

// A connection opened by openDatabase for one test, removed at its end.
class Opened {
  public:
    // A static counter gives each Opened its own connection name, such as test-1, so several can
    // be open together, like the till and the copy in compactInto().
    explicit Opened(const QString &path) : m_name(QStringLiteral("test-%1").arg(++s_count)) {
        QString why;
        m_ok = db::openDatabase(m_name, path, &why);
        if (!m_ok)
            qWarning() << why;
    }
    ~Opened() {
        { QSqlDatabase::database(m_name, false).close(); }
        // The handle taken in the braces above is gone before the removal.
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }
    // Passing false returns the registered connection without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // The first column of the first row of sql, or an invalid value.
    QVariant value(const QString &sql) const {
        QSqlQuery q(db());
        // A failed statement or an empty result gives an invalid QVariant, which reads as 0 or an
        // empty string.
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    // Values bind in order to ? placeholders. The result is exec()'s, so a row the schema refuses
    // shows up as false.
    bool exec(const QString &sql, const QVariantList &binds = {}) const {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        return q.exec();
    }

  private:
    // One counter shared by every Opened; inline lets it be defined inside the class.
    static inline int s_count = 0;
    QString m_name;
    bool m_ok = false;
};

} // namespace

class TestDbEngine : public QObject {
    Q_OBJECT

  private slots:
    void newDatabase();
    void cardTypeValueRange_data();
    void cardTypeValueRange();
    void refusesWhatIsNotOurs_data();
    void refusesWhatIsNotOurs();
    void openSetsEngineOptions();
    void upgradesAnOlderDatabase();
    void compactInto();
    void restoreFrom_data();
    void restoreFrom();
    void restoreUnderARunningTill();
    void restoreBreakingOffChangesNothing();
    void demoData();

  private:
    // A new database in a fresh temporary directory.
    QString newDatabase(QTemporaryDir &dir, const QString &name = QStringLiteral("hygl.mdb")) {
        const QString path = dir.filePath(name);
        QString why;
        // A failure is only logged; the caller's later checks on the file fail instead.
        if (!db::createNewDatabase(path, &why))
            qWarning() << why;
        return path;
    }
};

void TestDbEngine::newDatabase() {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    // A new file passes verifyFile() before it is ever opened.
    QCOMPARE(int(db::verifyFile(path)), int(db::OpenResult::Ok));
    {
        Opened o(path);
        QVERIFY(o.ok());
        QCOMPARE(o.value("select f_dwmc from d_dwxx where f_id=1").toString().isEmpty(), false);
        QCOMPARE(o.value("select f_mc from d_czy where f_bh='0000'").toString(),
                 QStringLiteral("管理员"));
        // "admin" to type, stored as its hash.
        const QString stored = o.value("select f_mm from d_czy where f_bh='0000'").toString();
        QVERIFY(db::isPasswordHash(stored));
        QVERIFY(db::passwordMatches(QStringLiteral("admin"), stored));
        // Seven distinct permissions for operator 0000.
        QCOMPARE(o.value("select count(distinct f_czqx) from d_czyqx where f_czybh='0000'").toInt(),
                 7);
        // Each pair is f_bh then f_lb in f_id order, so types 1 to 4 each have a code equal to
        // their kind.
        QCOMPARE(o.value("select group_concat(f_bh||f_lb, ',') from "
                         "(select * from d_kplx order by f_id)")
                     .toString(),
                 QStringLiteral("11,22,33,44"));
        QCOMPARE(o.value("select f_bh from d_kplx where f_mc='积分卡'").toString(),
                 QStringLiteral("1"));
        QVERIFY(o.value("select count(*) from d_hyjb").toInt() >= 2);
    }

    // Never over an existing file, whatever it holds.
    const QByteArray before = readFile(path);
    // The first file is a real database of ours, but createNewDatabase() still refuses it, gives a
    // reason and leaves its bytes alone.
    QString why;
    QVERIFY(!db::createNewDatabase(path, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(readFile(path), before);
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(text, "hello"));
    // A plain text file at the target path is refused the same way.
    QVERIFY(!db::createNewDatabase(text));
    QCOMPARE(readFile(text), QByteArray("hello"));
}

void TestDbEngine::cardTypeValueRange_data() {
    // f_sz accepts whole numbers from -32768 to 32767 only, whether given as numbers or as text.
    // 1.5, 40000, -32769 and 'abc' are refused, but '12' as text is stored as 12.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1.5") << QVariant(1.5) << false;
    QTest::newRow("'1.5' as text") << QVariant(QStringLiteral("1.5")) << false;
    QTest::newRow("40000") << QVariant(40000) << false;
    QTest::newRow("'40000' as text") << QVariant(QStringLiteral("40000")) << false;
    QTest::newRow("-32769") << QVariant(-32769) << false;
    QTest::newRow("'abc'") << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("32767") << QVariant(32767) << true;
    QTest::newRow("-32768") << QVariant(-32768) << true;
    QTest::newRow("'12' as text") << QVariant(QStringLiteral("12")) << true;
}

void TestDbEngine::cardTypeValueRange() {
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    Opened o(newDatabase(dir));
    QVERIFY(o.ok());
    // exec() returns false when the schema refuses the value.
    QCOMPARE(o.exec("update d_kplx set f_sz=? where f_bh='2'", {value}), accepted);
    // On refusal the seeded value for card type 2, 110, must still be there.
    QCOMPARE(o.value("select f_sz from d_kplx where f_bh='2'").toInt(),
             accepted ? value.toInt() : 110);
}

void TestDbEngine::refusesWhatIsNotOurs_data() {
    // A missing path or a directory counts as Missing. An empty, text or header-damaged file
    // counts as NotSqlite. A real SQLite file without our id, with our id but without the tables,
    // or with a newer user_version counts as Foreign.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("missing file") << "missing" << int(db::OpenResult::Missing);
    QTest::newRow("directory") << "directory" << int(db::OpenResult::Missing);
    QTest::newRow("empty file") << "empty" << int(db::OpenResult::NotSqlite);
    QTest::newRow("text file") << "text" << int(db::OpenResult::NotSqlite);
    QTest::newRow("damaged header") << "damaged" << int(db::OpenResult::NotSqlite);
    QTest::newRow("foreign SQLite file") << "foreign" << int(db::OpenResult::Foreign);
    QTest::newRow("our id, tables missing") << "no-tables" << int(db::OpenResult::Foreign);
    QTest::newRow("newer schema version") << "newer" << int(db::OpenResult::Foreign);
}

void TestDbEngine::refusesWhatIsNotOurs() {
    QFETCH(QString, kind);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hygl.mdb"));

    // Builds the file through a separate plain SQLite connection, so openDatabase() plays no part
    // in making it. The inner scope drops the handle before the removal.
    auto withSqlite = [&](const QStringList &statements) {
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "maker");
            d.setDatabaseName(path);
            QVERIFY(d.open());
            QSqlQuery q(d);
            for (const QString &s : statements)
                QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
            d.close();
        }
        QSqlDatabase::removeDatabase("maker");
    };
    if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("hygl.mdb")));
    } else if (kind == "empty") {
        QVERIFY(writeFile(path, {}));
    } else if (kind == "text") {
        QVERIFY(writeFile(path, "[system]\r\nxpbt=not a database\r\n"));
    } else if (kind == "damaged") {
        newDatabase(dir);
        QByteArray bytes = readFile(path);
        // The first six bytes are part of SQLite's "SQLite format 3" header, and a lowercase word
        // there breaks it.
        bytes.replace(0, 6, "sqlite");
        QVERIFY(writeFile(path, bytes));
    } else if (kind == "foreign") {
        withSqlite({"create table d_kpxx(f_kmh text)"});
    } else if (kind == "no-tables") {
        // The id and version match ours, but only one table exists.
        withSqlite({QStringLiteral("pragma application_id=%1").arg(db::kApplicationId),
                    QStringLiteral("pragma user_version=%1").arg(db::kSchemaVersion),
                    "create table d_kpxx(f_kmh text)"});
    } else if (kind == "newer") {
        newDatabase(dir);
        // A database of ours marked one version beyond what this code knows.
        withSqlite({QStringLiteral("pragma user_version=%1").arg(db::kSchemaVersion + 1)});
    }
    // Taken before both calls, so the comparison covers verifyFile() and openDatabase() together.
    const QByteArray before = readFile(path);

    QCOMPARE(int(db::verifyFile(path)), expected);
    QString why;
    QVERIFY(!db::openDatabase(QStringLiteral("refused"), path, &why));
    QVERIFY(!why.isEmpty());
    // A refused open leaves no connection registered under the name it was given.
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("refused")));

    // Neither call creates or changes the file.
    QCOMPARE(QFileInfo::exists(path), kind != "missing");
    QCOMPARE(readFile(path), before);
    // Only the prepared file remains: opening left no journal or log beside it. The missing and
    // directory cases have no file at all.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
             kind == "missing" || kind == "directory" ? 0 : 1);
}

void TestDbEngine::openSetsEngineOptions() {
    QTemporaryDir dir;
    Opened o(newDatabase(dir));
    QVERIFY(o.ok());
    // A long read never holds a writer back.
    QCOMPARE(o.value("pragma journal_mode").toString(), QStringLiteral("wal"));
    // SQLite's value for synchronous=FULL.
    QCOMPARE(o.value("pragma synchronous").toInt(), 2); // FULL
    // At least one second of waiting for a lock before a statement fails.
    QVERIFY(o.value("pragma busy_timeout").toInt() >= 1000);
    QCOMPARE(o.value("pragma application_id").toInt(), db::kApplicationId);
}

// A database of the first schema version (a backup made before its record
// dates carried their amounts in the index) opens, keeps its rows and gets
// the current indexes.
void TestDbEngine::upgradesAnOlderDatabase() {
    // A current database is turned back into a version 1 one. The new indexes are dropped,
    // ix_xsjl_rq is rebuilt on f_rq alone, a record is added and user_version is set to 1.
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "v1");
        d.setDatabaseName(path);
        QVERIFY(d.open());
        QSqlQuery q(d);
        for (const char *sql :
             {"drop index ix_xsjl_rq", "drop index ix_kpxx_blrq", "drop index ix_kpxx_gssj",
              "create index ix_xsjl_rq on d_xsjl (f_rq)",
              "insert into d_xsjl(f_kmh,f_xfje,f_rq) values('007',9.5,'2024-05-01')",
              "pragma user_version=1"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        d.close();
    }
    QSqlDatabase::removeDatabase("v1");
    // verifyFile() accepts the older version, while a newer one counts as Foreign.
    QCOMPARE(int(db::verifyFile(path)), int(db::OpenResult::Ok));
    Opened o(path);
    QVERIFY(o.ok());
    // Opening brings user_version up to date and rebuilds ix_xsjl_rq on f_rq, f_id and f_xfje, in
    // that order.
    QCOMPARE(o.value("pragma user_version").toInt(), db::kSchemaVersion);
    QCOMPARE(o.value("select group_concat(name) from pragma_index_info('ix_xsjl_rq')").toString(),
             QStringLiteral("f_rq,f_id,f_xfje"));
    QCOMPARE(o.value("select count(*) from sqlite_master where name in "
                     "('ix_kpxx_blrq','ix_kpxx_gssj')")
                 .toInt(),
             2);
    QCOMPARE(o.value("select f_xfje from d_xsjl where f_kmh='007'").toDouble(), 9.5);
}

void TestDbEngine::compactInto() {
    QTemporaryDir dir;
    const QString source = newDatabase(dir);
    {
        Opened o(source);
        QVERIFY(o.exec("insert into d_kpxx(f_kmh,f_khmc,f_syje) values('007','张三',12.5)"));
    }
    // Read after the Opened above has closed, so the bytes are the state that compactInto() starts
    // from.
    const QByteArray sourceBytes = readFile(source);
    const QString copy = dir.filePath(QStringLiteral("20240501120000.mdb"));
    QString why;
    QVERIFY2(db::compactInto(source, copy, &why), qPrintable(why));
    // Compaction only reads the source; its bytes are unchanged.
    QCOMPARE(readFile(source), sourceBytes);
    QCOMPARE(int(db::verifyFile(copy)), int(db::OpenResult::Ok));
    {
        Opened o(copy);
        QVERIFY(o.ok());
        QCOMPARE(o.value("select f_khmc||f_syje from d_kpxx where f_kmh='007'").toString(),
                 QStringLiteral("张三12.5"));
        QCOMPARE(o.value("select count(*) from d_kplx").toInt(), 4);
    }

    // A booking another till committed is in the copy, though it is still in
    // the write-ahead log of the till that keeps the file open.
    {
        Opened till(source);
        QVERIFY(till.exec("insert into d_xsjl(f_kmh,f_xfje) values('007',3.5)"));
        // A non-empty -wal file shows the committed insert has not yet been moved into the main
        // file.
        QVERIFY(QFileInfo(source + QStringLiteral("-wal")).size() > 0);
        const QString during = dir.filePath(QStringLiteral("during.mdb"));
        // The source is compacted while the till still has it open.
        QVERIFY2(db::compactInto(source, during, &why), qPrintable(why));
        Opened o(during);
        QCOMPARE(o.value("select f_xfje from d_xsjl where f_kmh='007'").toDouble(), 3.5);
    }

    // An existing target is refused and left alone.
    const QString taken = dir.filePath(QStringLiteral("taken.mdb"));
    QVERIFY(writeFile(taken, "keep me"));
    // The target is refused because the file exists, whatever it holds.
    QVERIFY(!db::compactInto(source, taken, &why));
    QCOMPARE(readFile(taken), QByteArray("keep me"));

    // A source that is not ours leaves no target behind.
    const QString notOurs = dir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(notOurs, "text"));
    const QString target = dir.filePath(QStringLiteral("never.mdb"));
    // The source is checked before anything is written, so no file named never.mdb appears.
    QVERIFY(!db::compactInto(notOurs, target));
    QVERIFY(!QFileInfo::exists(target));
}

void TestDbEngine::restoreFrom_data() {
    // Only a readable database of ours replaces the target. Otherwise restoreFrom() must give a
    // reason and leave the target's bytes as they were.
    QTest::addColumn<QString>("backup");
    QTest::addColumn<bool>("restored");
    QTest::newRow("a backup of ours") << "ours" << true;
    QTest::newRow("missing backup") << "missing" << false;
    QTest::newRow("text file") << "text" << false;
    QTest::newRow("foreign SQLite file") << "foreign" << false;
    QTest::newRow("damaged database") << "damaged" << false;
}

void TestDbEngine::restoreFrom() {
    QFETCH(QString, backup);
    QFETCH(bool, restored);
    QTemporaryDir dir;
    const QString target = newDatabase(dir);
    {
        Opened o(target);
        QVERIFY(o.exec("insert into d_kpxx(f_kmh) values('current')"));
    }
    const QByteArray targetBytes = readFile(target);

    QTemporaryDir backupDir;
    const QString from = backupDir.filePath(QStringLiteral("backup.mdb"));
    // The damaged case starts as a valid backup with a row, then has its end overwritten below.
    if (backup == "ours" || backup == "damaged") {
        newDatabase(backupDir, QStringLiteral("backup.mdb"));
        Opened o(from);
        QVERIFY(o.exec("insert into d_kpxx(f_kmh) values('from backup')"));
    }
    if (backup == "damaged") {
        // Clobber the last page of an otherwise valid file.
        QByteArray bytes = readFile(from);
        // The last 2048 bytes are overwritten with one repeated filler byte. The file still begins
        // with a valid header, so only a deeper check can find the damage.
        bytes.replace(bytes.size() - 2048, 2048, QByteArray(2048, '\x5a'));
        QVERIFY(writeFile(from, bytes));
    } else if (backup == "text") {
        QVERIFY(writeFile(from, "not a database"));
    } else if (backup == "foreign") {
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "maker");
            d.setDatabaseName(from);
            QVERIFY(d.open());
            // A real SQLite file holding only an unrelated table.
            QSqlQuery(d).exec("create table t(x)");
            d.close();
        }
        QSqlDatabase::removeDatabase("maker");
    }

    QString why;
    QCOMPARE(db::restoreFrom(from, target, &why), restored);
    if (restored) {
        Opened o(target);
        QVERIFY(o.ok());
        // The target's own 'current' row is gone; only the backup's row remains.
        QCOMPARE(o.value("select group_concat(f_kmh) from d_kpxx").toString(),
                 QStringLiteral("from backup"));
    } else {
        QVERIFY(!why.isEmpty());
        // A refused restore leaves the target byte for byte as it was.
        QCOMPARE(readFile(target), targetBytes);
    }
    // No temporary copy is left beside the database.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("hygl.mdb")});
}

// Another program has the database open while it is restored: it reads the
// restored rows at its next statement, and what it books afterwards stays.
void TestDbEngine::restoreUnderARunningTill() {
    // The till keeps the target open the whole time the restore runs.
    QTemporaryDir dir;
    const QString target = newDatabase(dir);
    QTemporaryDir backupDir;
    const QString backup = newDatabase(backupDir, QStringLiteral("backup.mdb"));
    {
        Opened b(backup);
        // The backup holds card B with a balance of 100 and a password stored as typed, plus one
        // record with key 1.
        QVERIFY(b.exec("insert into d_kpxx(f_kmh,f_kplb,f_syje,f_flag,f_knmm) "
                       "values('B','2',100,'正常','plain')"));
        QVERIFY(b.exec("insert into d_xsjl(f_kmh,f_xfje) values('B',1)"));
    }
    // Held by a unique_ptr so the till's connection can be closed partway through, before the file
    // is reopened.
    auto till = std::make_unique<Opened>(target);
    QVERIFY(
        till->exec("insert into d_kpxx(f_kmh,f_kplb,f_syje,f_flag) values('OLD','2',5,'正常')"));
    // The live database has handed out more record keys than the backup.
    for (int i = 0; i < 3; ++i)
        QVERIFY(till->exec("insert into d_xsjl(f_kmh,f_xfje) values('OLD',1)"));
    // Before the restore the till sees only its own card.
    QCOMPARE(till->value("select group_concat(f_kmh) from d_kpxx").toString(),
             QStringLiteral("OLD"));

    QString why;
    QVERIFY2(db::restoreFrom(backup, target, &why), qPrintable(why));
    // The same open connection sees the backup's card at its next statement, without reopening.
    QCOMPARE(till->value("select group_concat(f_kmh) from d_kpxx").toString(), QStringLiteral("B"));
    // A password the backup held as typed arrives hashed.
    const QString stored = till->value("select f_knmm from d_kpxx").toString();
    QVERIFY(db::isPasswordHash(stored) && db::passwordMatches("plain", stored));
    ledger::Purchase p;
    p.card = "B";
    p.typeCode = "2";
    // A 30 purchase on card B, booked through the ledger on the till's connection after the
    // restore.
    p.amount = p.charged = p.deduction = 30;
    QVERIFY(ledger::purchase(till->db(), p, {QDateTime(QDate(2024, 6, 15), QTime(9, 0)), "0000"})
                .done());
    // Closes the till, so the reopened connection below reads only what reached the file.
    till.reset();

    Opened reopened(target);
    QCOMPARE(reopened.value("select f_syje from d_kpxx where f_kmh='B'").toDouble(), 70.0);
    // Two records remain, the backup's one and the purchase; the till's three OLD records are
    // gone. The purchase took key 2, one past the backup's key 1, not 5 after the till's four
    // keys.
    QCOMPARE(reopened.value("select count(*) from d_xsjl").toInt(), 2);
    // Keys go on from the restored rows' counter.
    QCOMPARE(reopened.value("select max(f_id) from d_xsjl").toInt(), 2);
}

// A restore that breaks off while writing the rows leaves every table as it was.
void TestDbEngine::restoreBreakingOffChangesNothing() {
    QTemporaryDir dir;
    const QString target = newDatabase(dir);
    QTemporaryDir backupDir;
    const QString backup = newDatabase(backupDir, QStringLiteral("backup.mdb"));
    {
        Opened b(backup);
        QVERIFY(b.exec("insert into d_kpxx(f_kmh) values('FROM BACKUP')"));
        QVERIFY(b.exec("insert into d_xsjl(f_kmh,f_xfje) values('BAD',1)"));
        Opened t(target);
        // The trigger is created in the target, so it fires on any insert into d_xsjl that the
        // restore makes there.
        QVERIFY(t.exec("insert into d_kpxx(f_kmh) values('CURRENT')"));
        // The cards are written before the records; the records refuse.
        QVERIFY(t.exec("create trigger refuse before insert on d_xsjl when new.f_kmh='BAD' "
                       "begin select raise(abort,'refused'); end"));
    }
    QString why;
    // The restore reports a failure with a reason.
    QVERIFY(!db::restoreFrom(backup, target, &why));
    QVERIFY(!why.isEmpty());
    Opened t(target);
    // The backup's card, written before the records, was undone with them; only CURRENT remains.
    QCOMPARE(t.value("select group_concat(f_kmh) from d_kpxx").toString(),
             QStringLiteral("CURRENT"));
    QCOMPARE(t.value("select count(*) from d_xsjl").toInt(), 0);
}

void TestDbEngine::demoData() {
    QTemporaryDir dir;
    const QDate today(2024, 5, 1);
    const QString a = newDatabase(dir, QStringLiteral("a.mdb"));
    const QString b = newDatabase(dir, QStringLiteral("b.mdb"));
    QString why;
    // Two fresh databases get demo data with the same count and day.
    QVERIFY2(db::addDemoData(a, 40, today, &why), qPrintable(why));
    QVERIFY2(db::addDemoData(b, 40, today, &why), qPrintable(why));
    // A path with no database fails.
    QVERIFY(!db::addDemoData(dir.filePath(QStringLiteral("missing.mdb")), 5, today));

    // Everything the records hold, in order: equal for equal arguments.
    const QString dump = QStringLiteral(
        "select group_concat(x, '|') from ("
        "select f_kmh||f_khmc||f_dh||f_kplb||f_flag||f_gssj||f_syje||f_sycs||f_knjf||f_gqrq as x "
        "from d_kpxx union all "
        "select f_kmh||f_rq||f_sj||f_je||f_xfje from d_xsjl union all "
        "select f_kmh||f_czsj||f_xfje from d_xfjl union all "
        "select f_kmh||f_czsj||f_xfje||f_lw from d_jfjl)");
    Opened oa(a);
    Opened ob(b);
    // The dump joins every generated field. Equal dumps mean the data depends only on the
    // arguments, not on the clock or a random seed.
    QCOMPARE(oa.value(dump).toString(), ob.value(dump).toString());

    QCOMPARE(oa.value("select count(*) from d_kpxx").toInt(), 40);
    QCOMPARE(oa.value("select count(distinct f_kmh) from d_kpxx").toInt(), 40);
    // The 40 cards cover all four kinds of card type.
    QCOMPARE(oa.value("select count(distinct k.f_lb) from d_kpxx a "
                      "join d_kplx k on k.f_bh=a.f_kplb")
                 .toInt(),
             4);
    // More than 30 of the 40 cards are normal, and every other card has a loss time rather than
    // '-'.
    QVERIFY(oa.value("select count(*) from d_kpxx where f_flag='正常'").toInt() > 30);
    QCOMPARE(oa.value("select count(*) from d_kpxx where f_flag<>'正常' and f_gssj='-'").toInt(),
             0);
    // Every card number starts with a digit.
    QCOMPARE(oa.value("select count(*) from d_kpxx where f_kmh not glob '[0-9]*'").toInt(), 0);

    // At least 80 records, so on average at least two per card.
    QVERIFY(oa.value("select count(*) from d_xsjl").toInt() >= 40 * 2);
    QVERIFY(oa.value("select count(*) from d_xfjl").toInt() > 0);
    QVERIFY(oa.value("select count(*) from d_jfjl").toInt() > 0);
    // Records are in time order, within ten years up to today, in the text
    // formats, at this shop, with the card's own type code.
    QCOMPARE(oa.value("select min(f_rq) >= '2014-05-01' and max(f_rq) <= '2024-05-01' "
                      "from d_xsjl")
                 .toInt(),
             1);
    // Each record's date and time is no earlier than that of the record with the next lower f_id.
    QCOMPARE(oa.value("select count(*) from d_xsjl x join d_xsjl y on y.f_id = x.f_id + 1 "
                      "where y.f_rq||y.f_sj < x.f_rq||x.f_sj")
                 .toInt(),
             0);
    // Dates read yyyy-MM-dd, times HH:mm:ss, and f_czwz is 0 throughout.
    QCOMPARE(oa.value("select count(*) from d_xsjl where f_rq not glob "
                      "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
                      "or f_sj not glob '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]' or f_czwz <> 0")
                 .toInt(),
             0);
    // Each record copies its card's type code and customer name.
    QCOMPARE(oa.value("select count(*) from d_xsjl x join d_kpxx a on a.f_kmh=x.f_kmh "
                      "where a.f_kplb <> x.f_kplb or a.f_khmc <> x.f_khmc")
                 .toInt(),
             0);
    QCOMPARE(
        oa.value("select count(*) from d_xfjl where f_czsj not glob "
                 "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'")
            .toInt(),
        0);
    // Points records carry the type's name, not its code as d_xsjl does.
    QCOMPARE(oa.value("select count(*) from d_jfjl where f_kplb <> '积分卡'").toInt(), 0);
    // A renewal carries its card's type code, as the renewal screen writes it.
    QCOMPARE(oa.value("select count(*) from d_xfjl x join d_kpxx a on a.f_kmh=x.f_kmh "
                      "where x.f_kplb is not a.f_kplb")
                 .toInt(),
             0);
}

// No widgets are used, so no QApplication is needed.
QTEST_GUILESS_MAIN(TestDbEngine)
#include "test_db_engine.moc"
