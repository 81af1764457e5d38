// Data maintenance (backup and restore of the database) and the system
// parameters dialog of the automatic backup.

#include "admin/data_maintenance.h"
#include "admin/system_parameters.h"
#include "app/exit_backup.h"
#include "core/settings_file.h"
#include "db/engine.h"
#include "records/card_list_screen.h"
#include "support/files.h"
#include "support/fixture.h"
#include "ui/data_grid.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

namespace {

// Tests TFsjwh, which backs the database up into a chosen file and restores it from one, and
// TFxtcs1, which edits the automatic-backup folder and switch in the backup settings file. Helpers
// dump the database through a separate connection, list a folder's files and read the card numbers
// a TFhykxx grid shows. This lets each test compare the database, its folder and an open list
// before and after. The fake answers file dialogs from the names queued in fileNames; a click with
// none queued acts as a cancel. kTables sets which tables the dump covers, and in what order.
const char *const kTables[] = {"d_czy",  "d_czyqx", "d_dwxx", "d_kplx", "d_hyjb",
                               "d_kpxx", "d_xsjl",  "d_xfjl", "d_jfjl"};

// Every row of every table of the database at path, one text per row, read
// on a connection of its own that accepts only a database of this system.
QStringList contentOf(const QString &path) {
    // A fixed connection name, removed at the end so the next call can add it again.
    const QString name = QStringLiteral("content-of");
    QStringList rows;
    // A refused file gives one marker row, so it never equals a real database's content.
    if (!db::openDatabase(name, path))
        return {QStringLiteral("<not a database of this system>")};
    {
        // The query lives in its own block so it is destroyed before removeDatabase, which Qt
        // requires of every query on a connection.
        QSqlQuery q(QSqlDatabase::database(name, false));
        for (const char *table : kTables) {
            // Ordering by rowid keeps the row order stable, so two dumps can be compared as lists.
            q.exec(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList values{QLatin1String(table)};
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                // One text per row: the table name, then each value, joined by '|'.
                rows << values.join(QLatin1Char('|'));
            }
        }
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The files of a folder, hidden ones included.
QStringList filesIn(const QString &dir) {
    // Sorted by name, so a listing from before an action compares directly with one from after.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The card numbers a card list shows, top to bottom.
QStringList listed(TFhykxx *screen) {
    QStringList out;
    // The row count comes from the view's model, and the values come from the grid's list by field
    // name.
    const QAbstractItemModel *m = screen->RzDBGrid1->view()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << screen->RzDBGrid1->list()->value(r, QStringLiteral("f_kmh")).toString();
    return out;
}

void addCards(Fixture &fx, int count) {
    // All inserts share one Transaction on the fixture's connection, committed once at the end.
    Transaction t(fx.dm().Conn());
    for (int i = 0; i < count; ++i)
        fx.addCard(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("2"),
                   {{QStringLiteral("f_syje"), 10.0 + i}});
    t.commit();
}

} // namespace

class TestDataMaintenance : public QObject {
    Q_OBJECT
  private slots:
    void backupExtension_data();
    void backupExtension();
    void browsing();
    void refusals_data();
    void refusals();
    void backupCopiesTheData();
    void backupFailureLeavesNoFile();
    void restoreFailureKeepsTheDatabase_data();
    void restoreFailureKeepsTheDatabase();
    void roundTripWithAListOnShow();
    void parametersShown_data();
    void parametersShown();
    void parametersSaved();
    void parametersWriteFailure();
};

// Worked cases: ".mdb" is appended unless the name already ends in lowercase ".mdb", so "a.MDB"
// becomes "a.MDB.mdb". A dot in a folder name does not count. Empty and blank names come back
// unchanged.
void TestDataMaintenance::backupExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");
    QTest::newRow("no extension") << "/b/a"
                                  << "/b/a.mdb";
    QTest::newRow("capitals keep theirs") << "/b/a.MDB"
                                          << "/b/a.MDB.mdb";
    QTest::newRow("already .mdb") << "/b/a.mdb"
                                  << "/b/a.mdb";
    QTest::newRow("another extension") << "/b/a.mdb.bak"
                                       << "/b/a.mdb.bak.mdb";
    QTest::newRow("a dot in the folder only") << "/b.mdb/a"
                                              << "/b.mdb/a.mdb";
    QTest::newRow("backslash folder") << "C:\\b.mdb\\a"
                                      << "C:\\b.mdb\\a.mdb";
    QTest::newRow("trailing dot") << "/b/a."
                                  << "/b/a..mdb";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks") << "  "
                            << "  ";
}

void TestDataMaintenance::backupExtension() {
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QCOMPARE(withBackupExtension(chosen), target);
}

void TestDataMaintenance::browsing() {
    Fixture fx;
    TFsjwh dlg;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral(" 数据维护"));
    // Both boxes are read-only, so names arrive only through the browse buttons or a program.
    QVERIFY(dlg.Edit1->isReadOnly() && dlg.Edit2->isReadOnly());

    fx.fake().fileNames << "/b/copy.MDB";
    dlg.SpeedButton1->click();
    // The name chosen for a backup gets the extension by the same rule as withBackupExtension.
    QCOMPARE(dlg.Edit1->text(), QStringLiteral("/b/copy.MDB.mdb"));
    // Cancelled: the box keeps its name.
    dlg.SpeedButton1->click();
    QCOMPARE(dlg.Edit1->text(), QStringLiteral("/b/copy.MDB.mdb"));

    fx.fake().fileNames << "/b/old";
    dlg.SpeedButton2->click();
    // The name chosen for a restore is taken as given, with nothing appended.
    QCOMPARE(dlg.Edit2->text(), QStringLiteral("/b/old"));
    dlg.SpeedButton2->click();
    QCOMPARE(dlg.Edit2->text(), QStringLiteral("/b/old"));

    // Shown again, both boxes start empty.
    dlg.hide();
    dlg.show();
    QVERIFY(dlg.Edit1->text().isEmpty() && dlg.Edit2->text().isEmpty());
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestDataMaintenance::refusals_data() {
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup without a name") << true << ""
                                           << "请确定备份文件名！";
    QTest::newRow("backup name of blanks") << true << "   "
                                           << "请确定备份文件名！";
    QTest::newRow("backup onto an existing file") << true << "taken.mdb"
                                                  << "文件已存在！";
    QTest::newRow("restore without a file") << false << " "
                                            << "请确定用来恢复数据的备份文件！";
    QTest::newRow("restore from a missing file") << false << "gone.mdb"
                                                 << "找不到文件！";
}

void TestDataMaintenance::refusals() {
    QFETCH(bool, backup);
    QFETCH(QString, file);
    QFETCH(QString, message);
    Fixture fx;
    // An existing file that a refused backup must not overwrite, plus a byte snapshot of the
    // database.
    QVERIFY(writeFile(fx.dir() + "taken.mdb", "keep me"));
    const QStringList before = filesIn(fx.dir());
    const QByteArray database = readFile(fx.dm().databasePath());
    TFsjwh dlg;
    dlg.show();
    // Empty and blank names are used exactly as given; any other name is placed in the fixture
    // folder.
    const QString text = file.trimmed().isEmpty() ? file : fx.dir() + file;
    (backup ? dlg.Edit1 : dlg.Edit2)->setText(text);
    (backup ? dlg.XPButton2 : dlg.XPButton1)->click();
    // Only that one message appears. Afterwards no file is added or altered, the database is byte
    // for byte the same, and it stays connected.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", message}}));
    QCOMPARE(filesIn(fx.dir()), before);
    QCOMPARE(readFile(fx.dir() + "taken.mdb"), QByteArray("keep me"));
    QCOMPARE(readFile(fx.dm().databasePath()), database);
    QVERIFY(fx.dm().isConnected());
}

void TestDataMaintenance::backupCopiesTheData() {
    Fixture fx;
    addCards(fx, 3);
    // A d_xsjl row ensures that more than the seeded tables carry data.
    fx.exec("insert into d_xsjl(f_kmh,f_xfje) values('C0001',2.5)");
    const QStringList database = contentOf(fx.dm().databasePath());
    // An open list is closed for the backup like every other.
    fx.dm().runQuery(fx.dm().Qhykxx, "select * from d_kpxx order by f_id");
    QCOMPARE(fx.dm().Qhykxx->recordCount(), 3);

    TFsjwh dlg;
    dlg.show();
    // The name contains a blank and non-ASCII characters and has no extension; the dialog appends
    // ".mdb".
    fx.fake().fileNames << fx.dir() + "备份 一";
    dlg.SpeedButton1->click();
    const QString copy = fx.dir() + "备份 一.mdb";
    QCOMPARE(dlg.Edit1->text(), copy);
    dlg.XPButton2->click();
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据备份成功！"}}));

    QCOMPARE(int(db::verifyFile(copy)), int(db::OpenResult::Ok));
    const QStringList content = contentOf(fx.dm().databasePath());
    // More than ten rows, so the comparison with the copy is not an empty one.
    QVERIFY(content.size() > 10);
    QCOMPARE(contentOf(copy), content);
    // The database itself is unchanged and in use again.
    QCOMPARE(content, database);
    QVERIFY(!fx.dm().Qhykxx->isOpen());
    QCOMPARE(fx.scalar("select count(*) from d_kpxx").toInt(), 3);
    // A write and a permission lookup show the connection works again after the backup.
    fx.exec("update d_kpxx set f_syje=1 where f_kmh='C0000'");
    QVERIFY(fx.dm().hasPermission("0000", "数据维护"));

    // A second backup onto the same name is refused.
    fx.fake().clear();
    // Edit1 still holds the same name, so the second backup hits an existing file and the copy
    // stays intact.
    dlg.XPButton2->click();
    QCOMPARE(fx.fake().texts(), QStringList{"文件已存在！"});
    QCOMPARE(contentOf(copy), content);
}

void TestDataMaintenance::backupFailureLeavesNoFile() {
    Fixture fx;
    TFsjwh dlg;
    dlg.show();
    // The folder does not exist, so the copy cannot be written.
    const QString target = fx.dir() + "no such folder/copy.mdb";
    dlg.Edit1->setText(target);
    dlg.XPButton2->click();
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据备份失败！"}}));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(fx.dm().isConnected());
    // The fixture's four d_kplx rows can still be read.
    QCOMPARE(fx.scalar("select count(*) from d_kplx").toInt(), 4);
}

void TestDataMaintenance::restoreFailureKeepsTheDatabase_data() {
    QTest::addColumn<QString>("backup");
    QTest::newRow("text file") << "text";
    QTest::newRow("database of another program") << "foreign";
    QTest::newRow("copy broken off half-way") << "truncated";
    QTest::newRow("a folder") << "folder";
}

void TestDataMaintenance::restoreFailureKeepsTheDatabase() {
    QFETCH(QString, backup);
    Fixture fx;
    // Three hundred cards make the file large enough for the truncated case, which needs more than
    // 64 KiB.
    addCards(fx, 300);
    QTemporaryDir elsewhere;
    const QString from = elsewhere.filePath("backup.mdb");
    if (backup == "text") {
        QVERIFY(writeFile(from, "not a database"));
    } else if (backup == "foreign") {
        {
            // A real SQLite file, but without this system's schema. The block ends before
            // removeDatabase so that the handle is gone first.
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            d.setDatabaseName(from);
            QVERIFY(d.open());
            QSqlQuery(d).exec("create table d_kpxx(f_kmh text)");
            d.close();
        }
        QSqlDatabase::removeDatabase("foreign");
    } else if (backup == "truncated") {
        // A good backup of which only the first half was written.
        QVERIFY(db::compactInto(fx.dm().databasePath(), from));
        const QByteArray whole = readFile(from);
        QVERIFY(whole.size() > 64 * 1024);
        QVERIFY(writeFile(from, whole.left(whole.size() / 2)));
    } else {
        // A folder takes the file's place.
        QVERIFY(QDir().mkdir(from));
    }
    // Deleting after the backup means a restore that wrongly went through would bring C0000 back
    // and change the count from 299.
    fx.exec("delete from d_kpxx where f_kmh='C0000'");
    const QStringList database = contentOf(fx.dm().databasePath());
    const QStringList before = filesIn(fx.dir());

    TFsjwh dlg;
    dlg.show();
    dlg.Edit2->setText(from);
    dlg.XPButton1->click();
    // Every kind of bad file leads to the same single message.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据恢复发生意外！"}}));
    QCOMPARE(contentOf(fx.dm().databasePath()), database);
    // No temporary copy stays beside the database.
    QCOMPARE(filesIn(fx.dir()), before);
    QVERIFY(fx.dm().isConnected());
    QCOMPARE(fx.scalar("select count(*) from d_kpxx").toInt(), 299);
}

void TestDataMaintenance::roundTripWithAListOnShow() {
    Fixture fx;
    fx.addCard("A1", "2", {{"f_syje", 10.0}});
    QVERIFY(QDir().mkdir(fx.dir() + "bak"));
    TFsjwh dlg;
    dlg.show();
    dlg.Edit1->setText(fx.dir() + "bak/before.mdb");
    dlg.XPButton2->click();
    QCOMPARE(fx.fake().texts(), QStringList{"数据备份成功！"});

    fx.exec("update d_kpxx set f_syje=99 where f_kmh='A1'");
    // After the backup, A1 is raised to 99 and B2 is added with 5, so the list footer shows 99 + 5
    // = 104.00.
    fx.addCard("B2", "2", {{"f_syje", 5.0}});
    // The unique_ptr owns the list screen that Fhykxx returns.
    std::unique_ptr<TFhykxx> cards(Fhykxx());
    cards->show();
    QCOMPARE(listed(cards.get()), (QStringList{"A1", "B2"}));
    QCOMPARE(cards->RzDBGrid1->footerText("f_syje"), QStringLiteral("104.00"));

    fx.fake().clear();
    fx.fake().fileNames << fx.dir() + "bak/before.mdb";
    dlg.SpeedButton2->click();
    dlg.XPButton1->click();
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据恢复成功！"}}));
    // Only A1 remains, with its backed-up 10.0; the later changes are gone.
    QCOMPARE(fx.scalar("select group_concat(f_kmh||'='||f_syje) from d_kpxx").toString(),
             QStringLiteral("A1=10.0"));
    // No temporary copy is left; the open database has its write-ahead log.
    QStringList files = filesIn(fx.dir());
    // The -wal and -shm files belong to SQLite's write-ahead log of the open database and are left
    // out of the comparison.
    files.removeIf([](const QString &f) { return f.endsWith("-wal") || f.endsWith("-shm"); });
    QCOMPARE(files, (QStringList{"hygl.mdb", "hygl.syy"}));

    // The list on show was closed with the connection: no rows and no figures
    // of the replaced database; opened again, it shows the restored rows.
    QVERIFY(listed(cards.get()).isEmpty());
    QCOMPARE(cards->RzDBGrid1->footerText("f_syje"), QStringLiteral("0.00"));
    cards->XPButton1->click();
    cards->XPButton2->click();
    // The restore message is still the only one, so XPButton1 and XPButton2 on the closed list add
    // none.
    QCOMPARE(fx.fake().messages.size(), 1);
    // XPButton4 reopens the list, which then shows the restored row and its total.
    cards->XPButton4->click();
    QCOMPARE(listed(cards.get()), QStringList{"A1"});
    QCOMPARE(cards->RzDBGrid1->footerText("f_syje"), QStringLiteral("10.00"));
}

void TestDataMaintenance::parametersShown_data() {
    QTest::addColumn<QString>("fw");
    QTest::addColumn<QString>("autobackup");
    QTest::addColumn<bool>("ticked");
    // A null fw means no settings file is written. Only "1" ticks the box.
    QTest::newRow("no settings file") << QString() << QString() << false;
    QTest::newRow("folder, on") << "D:\\备份"
                                << "1" << true;
    QTest::newRow("off") << "/srv/bak"
                         << "0" << false;
    QTest::newRow("anything but 1 is off") << ""
                                           << "yes" << false;
}

void TestDataMaintenance::parametersShown() {
    QFETCH(QString, fw);
    QFETCH(QString, autobackup);
    QFETCH(bool, ticked);
    Fixture fx;
    // isNull, not isEmpty, separates the row without a file from the row whose fw is empty.
    if (!autobackup.isNull()) {
        IniFile ini(fx.dm().backupSettingsPath());
        QVERIFY(ini.writeString("system", "fw", fw));
        QVERIFY(ini.writeString("system", "autobackup", autobackup));
    }
    TFxtcs1 dlg;
    // The opposite tick and leftover text make sure show() overwrites both from the file.
    dlg.CheckBox1->setChecked(!ticked);
    dlg.Ewz1->setText("left over");
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral(" 系统参数设置"));
    QCOMPARE(dlg.CheckBox1->text(), QStringLiteral(" 启用自动备份"));
    QVERIFY(dlg.Ewz1->isReadOnly());
    QCOMPARE(dlg.Ewz1->text(), fw);
    QCOMPARE(dlg.CheckBox1->isChecked(), ticked);
}

void TestDataMaintenance::parametersSaved() {
    Fixture fx;
    const QString path = fx.dm().backupSettingsPath();
    TFxtcs1 dlg;
    dlg.show();
    // An empty folder with the backup switched on: exit backups then go to
    // the program directory.
    dlg.CheckBox1->setChecked(true);
    dlg.XPButton1->click();
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据保存成功！"}}));
    QVERIFY(dlg.isVisible());
    // The file holds a [system] section with CRLF line ends. An empty fw is written as an empty
    // value.
    QCOMPARE(readFile(path), QByteArray("[system]\r\nfw=\r\nautobackup=1\r\n"));

    // The chosen folder is written as it stands, blanks included.
    fx.fake().fileNames << " /srv/bak ";
    dlg.SpeedButton2->click();
    QCOMPARE(dlg.Ewz1->text(), QStringLiteral(" /srv/bak "));
    // A second browse with no name queued is a cancel, and the folder stays.
    dlg.SpeedButton2->click();
    QCOMPARE(dlg.Ewz1->text(), QStringLiteral(" /srv/bak "));
    dlg.CheckBox1->setChecked(false);
    dlg.XPButton1->click();
    QCOMPARE(readFile(path), QByteArray("[system]\r\nfw= /srv/bak \r\nautobackup=0\r\n"));

    // "关闭" writes nothing.
    dlg.CheckBox1->setChecked(true);
    // XPButton2 closes the dialog without writing, so autobackup stays at 0 despite the tick.
    dlg.XPButton2->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(IniFile(path).readString("system", "autobackup", "-"), QStringLiteral("0"));

    // Switched on with an empty folder, the exit backup lands in the program
    // directory.
    dlg.show();
    dlg.CheckBox1->setChecked(true);
    dlg.Ewz1->clear();
    dlg.XPButton1->click();
    // The exit backup is named from the time passed in, as yyyyMMddHHmmss: 2024-06-15 18:05:09
    // gives 20240615180509.mdb, placed in the fixture folder.
    QVERIFY(runExitBackup(fx.dm(), QDateTime(QDate(2024, 6, 15), QTime(18, 5, 9))));
    QCOMPARE(int(db::verifyFile(fx.dir() + "20240615180509.mdb")), int(db::OpenResult::Ok));
}

void TestDataMaintenance::parametersWriteFailure() {
    Fixture fx;
    // A folder at the settings path makes the write fail.
    QVERIFY(QDir().mkdir(fx.dm().backupSettingsPath())); // cannot be written
    TFxtcs1 dlg;
    dlg.show();
    dlg.CheckBox1->setChecked(true);
    dlg.XPButton1->click();
    // The failure is shown as an error. The dialog stays open with the tick as set, so the user
    // can try again.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"error", "数据保存失败！"}}));
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.CheckBox1->isChecked());
}

QTEST_MAIN(TestDataMaintenance)
#include "test_data_maintenance.moc"
