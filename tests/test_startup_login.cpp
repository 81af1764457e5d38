// Start-up (settings file, database refusal) and the login window.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "core/data_module.h"
#include "core/settings_file.h"
#include "db/seed.h"
#include "support/fake_platform.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/files.h"

// Each test gets a fresh fake platform, so the messages and pauses it records belong to that test
// alone.
class TestStartupLogin : public QObject {
    Q_OBJECT
    FakePlatform fake;

private slots:
    // Replacing the fake drops what the previous test recorded; setPlatform sends the program's
    // messages and pauses to it.
    void init() {
        fake = FakePlatform();
        setPlatform(&fake);
    }
    void cleanup() { setPlatform(nullptr); }

    // No file at all, a plain text file, and an SQLite file whose table has nothing to do with the
    // program's.
    void refusesDatabases_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("text file") << "text";
        QTest::newRow("foreign sqlite") << "foreign";
    }
    // Start must fail with exactly one error message, show no login window and leave the file as
    // it was: still missing, or byte for byte the same.
    void refusesDatabases() {
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        const QString path = tmp.filePath("hygl.mdb");
        if (kind == "text") {
            QVERIFY(writeFile(path, "not a database\n"));
        } else if (kind == "foreign") {
            // A named connection keeps the default connection untouched; the handle is released
            // before removeDatabase so Qt does not report the connection as still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec("create table t(x)");
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        }
        // Taken before start, so the last check shows the program wrote nothing to the file.
        const QByteArray before = readFile(path);
        {
            // Scoped so the program is destroyed, and lets go of the file, before the file is
            // checked.
            Program program;
            QVERIFY(!program.start(tmp.path()));
            QVERIFY(!program.loginWindow());
            QVERIFY(!program.mainWindow()->isVisible());
        }
        QCOMPARE(fake.messages, (QList<Message>{{"error", "连接数据库失败！"}}));
        QCOMPARE(QFile::exists(path), kind != "missing");
        QCOMPARE(readFile(path), before);
    }

    // The first start writes hygl.syy with the sqlserver section; a later start leaves an existing
    // file as it is, even one without that section.
    void createsProgramSettingsOnlyWhenMissing() {
        QTemporaryDir tmp;
        QVERIFY(db::createNewDatabase(tmp.filePath("hygl.mdb")));
        {
            Program program;
            QVERIFY(program.start(tmp.path()));
            QVERIFY(program.loginWindow()->isVisible());
            QVERIFY(!program.mainWindow()->isVisible());
        }
        const QString syy = tmp.filePath("hygl.syy");
        // Empty lines are skipped and each line trimmed, so line endings and indentation do not
        // matter to the comparison.
        const QStringList lines = QString::fromLatin1(readFile(syy)).split('\n', Qt::SkipEmptyParts);
        QStringList trimmed;
        for (const QString &l : lines)
            trimmed << l.trimmed();
        QCOMPARE(trimmed, (QStringList{"[sqlserver]", "servername=(local)", "username=sa",
                                       "userpass=", "dbname=hygl"}));
        IniFile ini(syy);
        // The written file has no system section, so the defaults given come back.
        QCOMPARE(ini.readString("system", "pppp", "lpt1"), QStringLiteral("lpt1"));
        QCOMPARE(ini.readInteger("system", "btbj", 0), 0);

        // An existing file without the section is left as it is.
        QVERIFY(writeFile(syy, "[system]\r\nxpbt=x\r\n"));
        {
            Program program;
            QVERIFY(program.start(tmp.path()));
        }
        QCOMPARE(readFile(syy), QByteArray("[system]\r\nxpbt=x\r\n"));
    }

    // Blanks around the right password are accepted; a near miss, quote-laden text and an empty
    // box are not.
    void login_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right") << "admin" << true;
        QTest::newRow("blanks around") << "  admin " << true;
        QTest::newRow("wrong") << "admim" << false;
        QTest::newRow("quote") << "' or '1'='1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void login() {
        QFETCH(QString, password);
        QFETCH(bool, ok);
        QTemporaryDir tmp;
        QVERIFY(db::createNewDatabase(tmp.filePath("hygl.mdb")));
        Program program;
        QVERIFY(program.start(tmp.path()));
        TFlogin *login = program.loginWindow();
        QCOMPARE(login->Cczy->currentText(), QStringLiteral("管理员"));
        QVERIFY(!login->Cczy->isEditable());
        // Two typed characters showing as "**" proves the box masks with "*".
        login->Emm->setText("ab");
        QCOMPARE(login->Emm->displayText(), QStringLiteral("**"));
        login->Emm->setText(password);
        QTest::keyClick(login->Emm, Qt::Key_Return);
        if (ok) {
            QVERIFY(fake.messages.isEmpty());
            // A good login records no message and one pause of 1000.
            QCOMPARE(fake.pauses, QList<int>{1000});
            QVERIFY(!login->isVisible());
            QVERIFY(program.mainWindow()->isVisible());
            QCOMPARE(program.dataModule()->session.czybh, QStringLiteral("0000"));
            QCOMPARE(program.dataModule()->session.czymc, QStringLiteral("管理员"));
            QCOMPARE(program.dataModule()->session.dwmc, QStringLiteral("示范商店"));
        } else {
            QCOMPARE(fake.messages, (QList<Message>{{"error", "用户号或密码错误！"}}));
            QVERIFY(login->isVisible());
            // After a refusal the typed password stays in the box and no operator is set in the
            // session.
            QCOMPARE(login->Emm->text(), password);
            QVERIFY(!program.mainWindow()->isVisible());
            QVERIFY(program.dataModule()->session.czybh.isEmpty());
        }
    }

    // With every row of d_dwxx deleted, login still opens the main window and the unit name stays
    // empty.
    void loginWithoutUnitRow() {
        QTemporaryDir tmp;
        QVERIFY(db::createNewDatabase(tmp.filePath("hygl.mdb")));
        Program program;
        QVERIFY(program.start(tmp.path()));
        QSqlQuery(program.dataModule()->Conn()).exec("delete from d_dwxx");
        program.loginWindow()->Emm->setText("admin");
        program.loginWindow()->XPButton1->click();
        QVERIFY(program.mainWindow()->isVisible());
        QCOMPARE(program.dataModule()->session.dwmc, QString());
    }

    void cancelEndsTheProgram() {
        QTemporaryDir tmp;
        QVERIFY(db::createNewDatabase(tmp.filePath("hygl.mdb")));
        Program program;
        QVERIFY(program.start(tmp.path()));
        int status = -1;
        // The zero-delay timer queues the click, so it runs once the event loop below has started;
        // cancelling must end that loop with status 0.
        QTimer::singleShot(0, program.loginWindow()->XPButton2, &QPushButton::click);
        status = QApplication::exec();
        QCOMPARE(status, 0);
        QVERIFY(!program.mainWindow()->isVisible());
    }
};

QTEST_MAIN(TestStartupLogin)
#include "test_startup_login.moc"
