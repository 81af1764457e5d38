// The main window: entries and their guards, status panes, lapsed cards,
// exit question and exit backup.
#include "app/main_window.h"
#include "core/settings_file.h"
#include "db/engine.h"
#include "pos/consumption_screen.h"
#include "support/files.h"
#include "support/fixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

namespace {
// Closes every modal dialog an entry opens, so a click returns.
struct DialogCloser {
    // Checks every 5 ms for an active modal dialog and rejects it, so an entry's click() returns.
    // The timer goes with the closer at the end of its scope.
    QTimer timer;
    DialogCloser() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
        });
        timer.start(5);
    }
};

// Sends the keys to w one after the other, each press event built at the same
// address, as a window system's event loop does.
void pressAtOneAddress(QWidget *w, const QList<QPair<int, QString>> &keys) {
    // One stack buffer, sized and aligned for QKeyEvent. Each event is built in it with placement
    // new and destroyed by an explicit destructor call before the next one is built.
    alignas(QKeyEvent) unsigned char place[sizeof(QKeyEvent)];
    for (const auto &k : keys) {
        auto *e = new (place) QKeyEvent(QEvent::KeyPress, k.first, Qt::NoModifier, k.second);
        // All keys share this address, so the handling must not tell one key from another by the
        // event's address.
        QApplication::sendEvent(w, e);
        e->~QKeyEvent();
    }
}

QStringList captionsOf(QWidget *page) {
    // Takes only direct child tool buttons, written as objectName=text, so nested widgets stay out
    // and the trailing spaces in captions count.
    QStringList out;
    for (auto *b : page->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        out << b->objectName() + "=" + b->text();
    return out;
}

// Entries refused for any operator without permission rows, including 0000 once its rows are
// deleted.
const QStringList kPermissionGuarded = {
    "SpeedButton2",  "SpeedButton5",  "SpeedButton24", "SpeedButton7",  "SpeedButton6",
    "SpeedButton8",  "SpeedButton9",  "SpeedButton10", "SpeedButton11", "SpeedButton12",
    "SpeedButton15", "SpeedButton16", "SpeedButton20", "SpeedButton26", "SpeedButton19"};
// Entries refused only for operators other than 0000.
const QStringList kAdministratorGuarded = {"SpeedButton22", "SpeedButton17", "SpeedButton23"};
// Entries that open for anyone without a message.
const QStringList kUnguarded = {"SpeedButton14", "SpeedButton18", "SpeedButton13",
                                "SpeedButton25"};
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void layoutAndCaptions() {
        Fixture fx;
        TFmain w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral(" Varnok会员管理系统(磁卡版) V1.0"));
        QCOMPARE(w.SpeedButton1->text(), QStringLiteral(" 消费刷卡"));
        QCOMPARE(w.SpeedButton2->text(), QStringLiteral(" 今日刷卡记录"));
        QCOMPARE(w.SpeedButton3->text(), QStringLiteral(" 退出系统 "));
        QToolBox *bar = w.RzGroupBar1;
        // Four pages, with the first one open.
        QCOMPARE(bar->count(), 4);
        QCOMPARE(bar->currentIndex(), 0);
        QCOMPARE(bar->itemText(0), QStringLiteral(" 营业管理"));
        QCOMPARE(bar->itemText(1), QStringLiteral(" 会员管理"));
        QCOMPARE(bar->itemText(2), QStringLiteral(" 统计查询"));
        QCOMPARE(bar->itemText(3), QStringLiteral(" 系统管理"));
        QCOMPARE(captionsOf(bar->widget(0)),
                 (QStringList{"SpeedButton4=消费刷卡  ", "SpeedButton5=刷卡记录  ",
                              "SpeedButton14=积分兑换  ", "SpeedButton24=兑换记录  "}));
        QCOMPARE(captionsOf(bar->widget(1)),
                 (QStringList{"SpeedButton7=会员卡信息 ", "SpeedButton6=会员卡办理 ",
                              "SpeedButton8=会员卡查账 ", "SpeedButton9=会员卡续费 ",
                              "SpeedButton10=会员卡挂失 ", "SpeedButton11=会员卡补办 ",
                              "SpeedButton22=会员卡类型 "}));
        QCOMPARE(captionsOf(bar->widget(2)),
                 (QStringList{"SpeedButton12=会员卡办理记录 ", "SpeedButton15=会员卡续费记录 ",
                              "SpeedButton16=会员卡挂失记录 ", "SpeedButton20=会员卡消费记录 ",
                              "SpeedButton26=经营概况"}));
        QCOMPARE(captionsOf(bar->widget(3)),
                 (QStringList{"SpeedButton17=操作员管理  ", "SpeedButton18=修改密码    ",
                              "SpeedButton19=数据维护    ", "SpeedButton13=关于程序    ",
                              "SpeedButton23=小票设置    ", "SpeedButton25=自动备份    "}));
        QCOMPARE(w.RzStatusPane1->text(), QStringLiteral("使用单位：示范商店"));
        QCOMPARE(w.RzStatusPane2->text(), QStringLiteral("当前操作员：示范商店 - 管理员"));
        QCOMPARE(w.RzStatusPane3->text(), QStringLiteral("当前时间：2024-06-15"));
        // The window starts at the work area's top-left corner and is no wider than the work area.
        QCOMPARE(w.pos(), fx.fake().workArea().topLeft());
        QVERIFY(w.frameGeometry().width() <= fx.fake().workArea().width());
    }

    void guards_data() {
        QTest::addColumn<QString>("operatorNo");
        QTest::addColumn<bool>("adminRowsDeleted");
        QTest::newRow("operator without permissions") << "0001" << false;
        QTest::newRow("administrator without permission rows") << "0000" << true;
    }
    void guards() {
        QFETCH(QString, operatorNo);
        QFETCH(bool, adminRowsDeleted);
        // The fixture is built for operatorNo; operator 0001 is then added with no permission
        // rows.
        Fixture fx(operatorNo);
        fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001','张三','1')");
        if (adminRowsDeleted)
            fx.exec("delete from d_czyqx");
        TFmain w;
        w.show();
        DialogCloser closer;
        const bool admin = operatorNo == "0000";
        // DialogCloser closes whatever opens, so each click returns and only that entry's messages
        // are compared.
        for (const QString &name : kPermissionGuarded + kAdministratorGuarded + kUnguarded) {
            fx.fake().clear();
            w.findChild<QToolButton *>(name)->click();
            QStringList expected;
            if (kPermissionGuarded.contains(name))
                expected << "你没有操作权限！";
            else if (kAdministratorGuarded.contains(name) && !admin)
                expected << "你没有操作该功能的权限！";
            QVERIFY2(fx.fake().texts() == expected,
                     qPrintable(name + ": " + fx.fake().texts().join(',')));
        }
    }

    void permissionGrantedOpensWithoutMessage() {
        Fixture fx;
        TFmain w;
        w.show();
        DialogCloser closer;
        // For the default fixture's operator, no guarded entry shows a message.
        for (const QString &name : kPermissionGuarded + kAdministratorGuarded) {
            w.findChild<QToolButton *>(name)->click();
            QVERIFY2(fx.fake().messages.isEmpty(), qPrintable(name + fx.fake().lastText()));
        }
    }

    void cardEntriesOpenTheirDialogs_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("renewal") << "SpeedButton9" << "Fhykxf";
        QTest::newRow("loss report") << "SpeedButton10" << "Fhykgs";
        QTest::newRow("points exchange") << "SpeedButton14" << "Fhykdh";
        QTest::newRow("data maintenance") << "SpeedButton19" << "Fsjwh";
        QTest::newRow("system parameters") << "SpeedButton25" << "Fxtcs1";
    }
    void cardEntriesOpenTheirDialogs() {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        Fixture fx;
        TFmain w;
        w.show();
        QString opened;
        // Records the modal dialog's objectName and rejects the dialog so click() returns.
        whenModal([&](QWidget *m) {
            opened = m->objectName();
            static_cast<QDialog *>(m)->reject();
        });
        w.findChild<QToolButton *>(button)->click();
        QCOMPARE(opened, dialog);
    }

    void functionKeysReachTheConsumptionScreen() {
        Fixture fx;
        fx.addCard("8001", "1", {{"f_knjf", 0.0}});
        TFmain w;
        w.show();
        auto bookings = [&] { return fx.scalar("select count(*) from d_xsjl").toInt(); };
        // Not open yet: the keys do nothing here.
        QTest::keyClick(w.RzPanel4, Qt::Key_F1);
        QCOMPARE(bookings(), 0);

        w.SpeedButton4->click();
        TFjssk *screen = w.jssk();
        QVERIFY(screen->isVisible());
        // The consumption screen fills RzPanel4 exactly.
        QCOMPARE(screen->geometry(), w.RzPanel4->rect());
        screen->Emm->setText("ab");
        // The password box masks input: two characters show as '**'.
        QCOMPARE(screen->Emm->displayText(), QStringLiteral("**"));
        screen->Emm->clear();
        // Typed into the amount box, F1 on the same box confirms.
        QTest::keyClicks(screen->Ehykh, "8001");
        QTest::keyClick(screen->Ehykh, Qt::Key_Return);
        // Digits, then F1, sent as events that share one address; one booking must follow.
        pressAtOneAddress(screen->Exfje, {{Qt::Key_1, "1"}, {Qt::Key_0, "0"}, {Qt::Key_F1, ""}});
        QVERIFY2(bookings() == 1, qPrintable(fx.fake().texts().join(',')));

        QTest::keyClicks(screen->Ehykh, "8001");
        QTest::keyClick(screen->Ehykh, Qt::Key_Return);
        // The card is looked up and the amount set, then the screen is covered before confirming.
        screen->Exfje->setText("50");
        // Another screen of the work area covers the consumption screen.
        QWidget cover;
        w.showInWorkArea(&cover);
        // It paints its whole area: nothing of the screen behind shows through.
        const QImage shot = w.RzPanel4->grab().toImage();
        const QRgb fill = cover.palette().color(QPalette::Window).rgb();
        int through = 0;
        // Samples every 7th pixel on both axes; any pixel not in the cover's window colour would
        // be the screen showing through.
        for (int y = 0; y < shot.height(); y += 7)
            for (int x = 0; x < shot.width(); x += 7)
                through += shot.pixel(x, y) != fill;
        QCOMPARE(through, 0);
        // F1 on the covering widget still reaches the open consumption screen and books a second
        // time.
        QTest::keyClick(&cover, Qt::Key_F1);
        QCOMPARE(bookings(), 2);
        // After a booking the confirm button is disabled, so the next F1 is ignored.
        QVERIFY(!screen->XPButton1->isEnabled());
        // F1 with the confirm button disabled does nothing.
        QTest::keyClick(&cover, Qt::Key_F1);
        QCOMPARE(bookings(), 2);

        screen->Ehykh->setText("8001");
        // F3 reaches the screen and clears the card number box.
        QTest::keyClick(&cover, Qt::Key_F3);
        QCOMPARE(screen->Ehykh->text(), QString());

        // Closed again: nothing is forwarded.
        screen->XPButton7Click();
        QVERIFY(!screen->isVisible());
        QTest::keyClick(&cover, Qt::Key_F3);
        QCOMPARE(fx.fake().texts(), (QStringList{"数据保存成功！", "数据保存成功！"}));
    }

    void aboutBoxShowsUnit() {
        Fixture fx;
        TFmain w;
        w.show();
        QString label;
        whenModal([&](QWidget *d) {
            label = d->findChild<QLabel *>("Label2")->text();
            // A mouse click on the about box closes it.
            QTest::mouseClick(d, Qt::LeftButton);
        });
        w.SpeedButton13->click();
        QCOMPARE(label, QStringLiteral("使用单位 ：示范商店"));
    }

    void marksLapsedPeriodCards() {
        Fixture fx;
        // Fake today is 2024-06-15; category 4 cards with f_gqrq on or before that day are the
        // candidates.
        fx.addCard("P-today", "4", {{"f_gqrq", "2024-06-15"}});
        fx.addCard("P-lost-today", "4", {{"f_gqrq", "2024-06-15"}, {"f_flag", "挂失"}});
        fx.addCard("P-void-past", "4", {{"f_gqrq", "2024-05-01"}, {"f_flag", "作废"}});
        fx.addCard("P-yesterday", "4", {{"f_gqrq", "2024-06-14"}});
        fx.addCard("P-tomorrow", "4", {{"f_gqrq", "2024-06-16"}});
        // An empty f_gqrq would sort below any date as text, yet this card must stay in its normal
        // state.
        fx.addCard("P-no-expiry", "4", {{"f_gqrq", ""}});
        fx.addCard("S-today", "2", {{"f_gqrq", "2024-06-15"}});
        TFmain w;
        w.show();
        auto flag = [&](const QString &kmh) {
            return fx.scalar("select f_flag from d_kpxx where f_kmh=:k", {{"k", kmh}}).toString();
        };
        // Cards in use that expired today or before, whether or not the
        // program was opened on their day; no other status changes.
        QCOMPARE(flag("P-today"), QStringLiteral("欠费"));
        QCOMPARE(flag("P-lost-today"), QStringLiteral("挂失"));
        QCOMPARE(flag("P-void-past"), QStringLiteral("作废"));
        QCOMPARE(flag("P-yesterday"), QStringLiteral("欠费"));
        QCOMPARE(flag("P-tomorrow"), QStringLiteral("正常"));
        QCOMPARE(flag("P-no-expiry"), QStringLiteral("正常"));
        // A category 2 card with today's f_gqrq is untouched; only category 4 cards lapse here.
        QCOMPARE(flag("S-today"), QStringLiteral("正常"));
    }

    void cancelledExitKeepsEverything() {
        Fixture fx;
        // Auto-backup is on, so a backup would be written if the exit went ahead.
        IniFile(fx.dir() + "xtcs.syy").writeString("system", "autobackup", "1");
        TFmain w;
        w.show();
        QSignalSpy exited(&w, &TFmain::exitConfirmed);
        // Queues a 'no' for the exit question.
        fx.fake().answers << false;
        w.SpeedButton3->click();
        QCOMPARE(fx.fake().texts(), QStringList{"您确实要退出系统吗？"});
        QVERIFY(w.isVisible());
        QCOMPARE(exited.count(), 0);
        // No file matching 2*.mdb was written, and the connection stays open.
        QVERIFY(QDir(fx.dir()).entryList({"2*.mdb"}).isEmpty());
        QVERIFY(fx.dm().isConnected());
    }

    void exitBackup_data() {
        QTest::addColumn<QString>("autobackup");
        QTest::addColumn<QString>("folder"); // "" none, "missing", "exists"
        QTest::addColumn<bool>("written");
        QTest::newRow("off") << "0" << "" << false;
        // Only the value '1' turns the backup on; 'yes' counts as off.
        QTest::newRow("other value is off") << "yes" << "" << false;
        QTest::newRow("on, no folder") << "1" << "" << true;
        QTest::newRow("on, missing folder") << "1" << "missing" << true;
        QTest::newRow("on, folder") << "1" << "exists" << true;
        QTest::newRow("on, folder relative to the program") << "1" << "relative" << true;
    }
    void exitBackup() {
        QFETCH(QString, autobackup);
        QFETCH(QString, folder);
        QFETCH(bool, written);
        Fixture fx;
        fx.addCard("C1", "2", {{"f_syje", 12.5}});
        IniFile ini(fx.dir() + "xtcs.syy");
        ini.writeString("system", "autobackup", autobackup);
        QString targetDir = fx.dir();
        if (folder == "missing") {
            // The folder does not exist, so the backup is expected in the program directory, and
            // targetDir stays fx.dir().
            ini.writeString("system", "fw", fx.dir() + "gone");
        } else if (folder == "relative") {
            // Counted from the program directory, not from where it started.
            QDir(fx.dir()).mkdir("备份");
            targetDir = fx.dir() + "备份/";
            ini.writeString("system", "fw", "备份");
        } else if (folder == "exists") {
            QDir(fx.dir()).mkdir("备份");
            targetDir = fx.dir() + "备份/";
            ini.writeString("system", "fw", fx.dir() + "备份");
        }
        // The file name is the fake clock's time, 2024-06-15 10:30:00, written as yyyyMMddhhmmss.
        const QString target = targetDir + "20240615103000.mdb";
        // A file of the same name is replaced.
        QVERIFY(writeFile(target, "old"));

        TFmain w;
        w.show();
        // No answer is queued, and the test expects the exit to go ahead.
        QSignalSpy exited(&w, &TFmain::exitConfirmed);
        w.SpeedButton3->click();
        QCOMPARE(exited.count(), 1);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx.fake().texts(), QStringList{"您确实要退出系统吗？"});
        if (!written) {
            QCOMPARE(QFileInfo(target).size(), 3);
            return;
        }
        // The copy must verify and hold the card written before the exit, with f_syje 12.5.
        QCOMPARE(db::verifyFile(target), db::OpenResult::Ok);
        {
            // The block ends the query before its connection is removed; Qt warns when a
            // connection is removed while a query still uses it.
            QVERIFY(db::openDatabase("copy", target));
            QSqlQuery q(QSqlDatabase::database("copy"));
            QVERIFY(q.exec("select f_syje from d_kpxx where f_kmh='C1'"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toDouble(), 12.5);
        }
        QSqlDatabase::removeDatabase("copy");
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
