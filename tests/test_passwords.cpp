// Passwords kept as salted hashes: the stored text, every place a typed
// password is checked, the placeholder of the edit boxes, and the hashing of
// passwords an older file holds as typed.

#include "admin/operator_edit.h"
#include "admin/operators_screen.h"
#include "admin/password_change.h"
#include "app/login_window.h"
#include "cards/card_edit_screen.h"
#include "db/engine.h"
#include "db/passwords.h"
#include "pos/consumption_screen.h"
#include "support/fixture.h"
#include "ui/form_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Chinese characters, an accented letter, the euro sign and an emoji outside the Basic
// Multilingual Plane, which QString holds as a surrogate pair; passwords must survive each of them
// through hashing.
const QString kUnicode = QStringLiteral("密码é€😀");

QStringList storedTexts(const QSqlDatabase &db) {
    QSqlQuery q(db);
    // One line per operator and per card, as "czy <f_bh>=<f_mm>" or "card <f_kmh>=<f_knmm>",
    // sorted so two reads of the same file compare equal as lists; coalesce makes a null and an
    // empty password read the same.
    q.exec("select 'czy '||f_bh||'='||coalesce(f_mm,'') from d_czy union all "
           "select 'card '||f_kmh||'='||coalesce(f_knmm,'') from d_kpxx order by 1");
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestPasswords : public QObject {
    Q_OBJECT
  private slots:
    void storedText();
    void verification_data();
    void verification();
    void typedPasswordChecked_data();
    void typedPasswordChecked();
    void changedAtAnotherTillAfterVerifying();
    void placeholderKeptAndReplaced();
    void openingHashesPlainPasswords();
    void operatorWithoutPasswordNeverLogsIn();
};

void TestPasswords::storedText() {
    const QString a = db::hashPassword("secret", 1000);
    const QString b = db::hashPassword("secret", 1000);
    const QStringList parts = a.split('$');
    // The stored text is four fields joined by '$': scheme, iteration count, salt and hash, the
    // last two in Base64.
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
    QCOMPARE(parts.at(1), QStringLiteral("1000"));
    QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    // 32 bytes is the size of one SHA-256 output; the salt above is 16.
    QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    // A salt of its own: the same password never gives the same text.
    QVERIFY(a != b);
    QVERIFY(!a.contains("secret"));
    QVERIFY(db::isPasswordHash(a));
    // The iteration count travels with the text: a row hashed at another
    // cost still verifies.
    QVERIFY(db::passwordMatches("secret", db::hashPassword("secret", 2000)));
    // An absent card password gives an empty text rather than a hash of anything.
    QCOMPARE(db::cardPasswordText(QString()), QString());
}

void TestPasswords::verification_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    const QString hash = db::hashPassword("pw", 1000);
    QTest::newRow("right") << hash << "pw" << true;
    QTest::newRow("wrong") << hash << "pW" << false;
    QTest::newRow("empty typed") << hash << "" << false;
    QTest::newRow("empty password") << db::hashPassword("", 1000) << "" << true;
    QTest::newRow("unicode") << db::hashPassword(kUnicode, 1000) << kUnicode << true;
    QTest::newRow("unicode, one character off")
        << db::hashPassword(kUnicode, 1000) << QStringLiteral("密码é€😁") << false;
    // A value that is not in the hash format is compared with the typed text as it stands.
    QTest::newRow("stored as typed by another tool") << "plain"
                                                     << "plain" << true;
    QTest::newRow("stored as typed, wrong") << "plain"
                                            << "plai" << false;
    // The stored text itself, typed in, does not match the password it was made from.
    QTest::newRow("typed the stored hash text") << hash << hash << false;
    // Typed and stored are the same string here, so the false result shows that a value starting
    // with the scheme name is not compared as plain text even when its iteration count cannot be
    // read.
    QTest::newRow("broken hash") << "pbkdf2-sha256$x$AAAA$BBBB"
                                 << "pbkdf2-sha256$x$AAAA$BBBB" << false;
    // Zero iterations verify nothing, not even the empty password.
    QTest::newRow("zero iterations") << "pbkdf2-sha256$0$AAAA$BBBB"
                                     << "" << false;
}

void TestPasswords::verification() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // passwordMatches takes the typed text first, then the stored one.
    QCOMPARE(db::passwordMatches(typed, stored), matches);
}

void TestPasswords::typedPasswordChecked_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // Six rows for each of the three places, eighteen in all, named like "login, right".
    for (const char *place : {"login", "card at the till", "password change"}) {
        QTest::addRow("%s, right", place) << place << "pw1"
                                          << "pw1" << true;
        QTest::addRow("%s, wrong", place) << place << "pw1"
                                          << "pw2" << false;
        // Each place trims the typed password, so " pw1 " opens a password stored as "pw1".
        QTest::addRow("%s, blanks around", place) << place << "pw1"
                                                  << " pw1 " << true;
        // In each place an empty password, stored as that place stores it, is opened by typing
        // nothing.
        QTest::addRow("%s, empty password", place) << place << ""
                                                   << "" << true;
        QTest::addRow("%s, empty typed", place) << place << "pw1"
                                                << "" << false;
        QTest::addRow("%s, unicode", place) << place << kUnicode << kUnicode << true;
    }
}

// The password stored as the program stores it, typed where it is checked.
void TestPasswords::typedPasswordChecked() {
    QFETCH(QString, place);
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    if (place == "login") {
        Fixture fx("");
        // Hashed at kOperatorIterations, as the program stores operator passwords.
        fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001','甲',:mm)",
                {{"mm", db::hashPassword(password, db::kOperatorIterations)}});
        TFlogin login;
        login.show();
        // The operator is chosen by name in the combo box.
        login.Cczy->setCurrentText("甲");
        login.Emm->setText(typed);
        login.XPButton1Click();
        // The session operator number is set only on success; a refusal leaves it empty and shows
        // one message.
        QCOMPARE(fx.dm().session.czybh, accepted ? QStringLiteral("0001") : QString());
        QCOMPARE(fx.fake().texts(), accepted ? QStringList() : QStringList{"用户号或密码错误！"});
    } else if (place == "card at the till") {
        Fixture fx;
        // The card password goes through cardPasswordText, as card passwords are stored.
        fx.addCard("S1", "2", {{"f_syje", 100.0}, {"f_knmm", db::cardPasswordText(password)}});
        TFjssk s;
        s.show();
        s.Ehykh->setText("S1");
        // Return in the card number box looks the card up.
        QTest::keyClick(s.Ehykh, Qt::Key_Return);
        s.Emm->setText(typed);
        // Checks the typed password; only a right one enables the purchase button.
        s.SpeedButton2Click();
        QCOMPARE(fx.fake().texts(),
                 accepted ? QStringList() : QStringList{"客户密码错误，不能结账！"});
        QCOMPARE(s.XPButton1->isEnabled(), accepted);
        if (accepted) {
            s.Essje2->setText("30");
            // Booking 30 against the balance of 100 leaves 70.
            s.XPButton1Click();
            QCOMPARE(fx.fake().lastText(), QStringLiteral("数据保存成功！"));
            QCOMPARE(fx.scalar("select f_syje from d_kpxx where f_kmh='S1'").toDouble(), 70.0);
        }
    } else {
        Fixture fx;
        fx.exec("update d_czy set f_mm=:mm where f_bh='0000'",
                {{"mm", db::hashPassword(password, db::kOperatorIterations)}});
        TFxgmm dlg;
        dlg.show();
        dlg.Edit3->setText(typed);
        // Edit3Exit is called directly, running the check that leaving the box runs, without
        // moving the focus.
        dlg.Edit3Exit();
        QCOMPARE(dlg.XPButton5->isEnabled(), accepted);
        if (accepted) {
            dlg.Edit4->setText(kUnicode + "2");
            dlg.Edit5->setText(kUnicode + "2");
            // The new password is saved hashed, not as typed, and verifies afterwards.
            dlg.XPButton5->click();
            const QString stored = fx.scalar("select f_mm from d_czy where f_bh='0000'").toString();
            QVERIFY(db::isPasswordHash(stored));
            QVERIFY(db::passwordMatches(kUnicode + "2", stored));
        }
    }
}

// Verified at the till, then changed at another till before the purchase is
// confirmed: refused as a wrong password is, with nothing booked.
void TestPasswords::changedAtAnotherTillAfterVerifying() {
    Fixture fx;
    fx.addCard("S1", "2", {{"f_syje", 100.0}, {"f_knmm", db::cardPasswordText("old")}});
    TFjssk s;
    s.show();
    s.Ehykh->setText("S1");
    QTest::keyClick(s.Ehykh, Qt::Key_Return);
    s.Emm->setText("old");
    s.SpeedButton2Click();
    QVERIFY(s.XPButton1->isEnabled());
    // The stored password changes after the check passed; the purchase checks the typed password
    // again against the stored text of that moment.
    fx.exec("update d_kpxx set f_knmm=:mm where f_kmh='S1'", {{"mm", db::cardPasswordText("new")}});
    s.Essje2->setText("30");
    s.XPButton1Click();
    QCOMPARE(fx.fake().texts(), QStringList{"客户密码错误，不能结账！"});
    // The refused password is cleared from its box.
    QVERIFY(s.Emm->text().isEmpty());
    // Balance still 100 and no row in d_xsjl: nothing of the purchase was written.
    QCOMPARE(fx.scalar("select f_syje from d_kpxx where f_kmh='S1'").toDouble(), 100.0);
    QCOMPARE(fx.scalar("select count(*) from d_xsjl").toInt(), 0);
}

// The edit boxes show a placeholder for a stored password: left as it is the
// password stays, typed over it is replaced; never the typed text stored.
void TestPasswords::placeholderKeptAndReplaced() {
    Fixture fx;
    const QString stored = db::cardPasswordText("old");
    fx.addCard("B", "2", {{"f_knmm", stored}});
    fx.addCard("E", "2");
    // Reloads Qhykxx ordered by f_id, so card B comes first and E second, the row selected further
    // down.
    fx.dm().runQuery(fx.dm().Qhykxx, "select a.*,'' as kplb from d_kpxx a order by f_id");
    auto card = [&](const char *kmh) {
        return fx.scalar("select f_knmm from d_kpxx where f_kmh=:k", {{"k", kmh}}).toString();
    };
    TFhykxg edit;
    edit.show();
    // The box shows the placeholder, not the stored hash.
    QCOMPARE(edit.Emm1->text(), kPasswordPlaceholder);
    edit.Ekhmc->setText("新名");
    edit.XPButton6->click();
    // Saving with the placeholder untouched keeps the hash text exactly as it was.
    QCOMPARE(card("B"), stored);

    edit.show();
    edit.Emm1->setText(kUnicode);
    edit.Emm2->setText(kUnicode);
    edit.XPButton6->click();
    // Typed over, the password is replaced by a fresh hash of what was typed.
    QVERIFY(card("B") != kUnicode);
    QVERIFY(storedPasswordIs(card("B"), kUnicode));

    // A card without a password shows empty boxes, and keeps none.
    fx.dm().Qhykxx->setCurrentRow(1);
    edit.show();
    QVERIFY(edit.Emm1->text().isEmpty());
    edit.XPButton6->click();
    // QString's comparison treats null and empty alike, so either passes here.
    QCOMPARE(card("E"), QString());

    // The operator edit: kept, then replaced.
    fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001','甲',:mm)",
            {{"mm", db::hashPassword("op", 1000)}});
    // Read back so that the exact text can be compared after the first save.
    const QString operatorStored = fx.scalar("select f_mm from d_czy where f_bh='0001'").toString();
    TFczyxx operators;
    operators.show();
    fx.dm().Qczy->setCurrentRow(1);
    // Set before the click: it handles the modal dialog that the click on XPButton2 brings up,
    // changing only the name.
    whenModal([](QWidget *w) {
        auto *dlg = static_cast<TFczybj *>(w);
        QCOMPARE(dlg->Edit3->text(), kPasswordPlaceholder);
        dlg->Edit2->setText("甲二");
        dlg->XPButton1->click();
    });
    operators.XPButton2->click();
    // The untouched placeholder leaves the stored text exactly as it was.
    QCOMPARE(fx.scalar("select f_mm from d_czy where f_bh='0001'").toString(), operatorStored);
    whenModal([](QWidget *w) {
        auto *dlg = static_cast<TFczybj *>(w);
        // Typing over the placeholder replaces the password.
        dlg->Edit3->setText("新口令");
        dlg->XPButton1->click();
    });
    operators.XPButton2->click();
    QVERIFY(storedPasswordIs(fx.scalar("select f_mm from d_czy where f_bh='0001'"), "新口令"));
}

// A file of an older version, or one another tool wrote, holds passwords as
// typed: the first opening hashes every one of them, the same passwords
// still work, and a second opening changes nothing.
void TestPasswords::openingHashesPlainPasswords() {
    Fixture fx;
    // The file's path, to open it again under other connection names.
    const QString path = fx.dm().databasePath();
    // Operator 0000 now holds its password as typed.
    fx.exec("update d_czy set f_mm='admin' where f_bh='0000'");
    fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001','甲',null)");
    fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0002','乙',:mm)", {{"mm", kUnicode}});
    const QString hashed = db::cardPasswordText("kept");
    fx.addCard("C1", "2", {{"f_knmm", "123456"}});
    fx.addCard("C2", "2", {{"f_knmm", ""}});
    fx.addCard("C3", "2", {{"f_knmm", QVariant()}});
    fx.addCard("C4", "2", {{"f_knmm", hashed}});
    // The fixture's connection is closed so that each openDatabase below opens the file afresh.
    fx.dm().closeConnection();

    QVERIFY(db::openDatabase("first", path));
    const QStringList first = storedTexts(QSqlDatabase::database("first"));
    QSqlDatabase::database("first").close();
    // After close, removeDatabase frees the name so the next connection starts anew.
    QSqlDatabase::removeDatabase("first");
    auto stored = [&](const QString &who) {
        for (const QString &row : first)
            if (row.startsWith(who + "="))
                return row.mid(who.size() + 1);
        // A row that is not there reads as this text, so it fails the checks instead of passing as
        // an empty password.
        return QString("<missing>");
    };
    for (const auto &[who, typed] : std::initializer_list<std::pair<QString, QString>>{
             {"czy 0000", "admin"}, {"czy 0002", kUnicode}, {"card C1", "123456"}}) {
        QVERIFY2(db::isPasswordHash(stored(who)), qPrintable(who));
        QVERIFY2(db::passwordMatches(typed, stored(who)), qPrintable(who));
    }
    // An operator without any password stays so (and cannot log in).
    QCOMPARE(stored("czy 0001"), QString());
    QCOMPARE(stored("card C2"), QString());
    QCOMPARE(stored("card C3"), QString());
    // A card already hashed keeps its text: it is not hashed a second time.
    QCOMPARE(stored("card C4"), hashed);

    QVERIFY(db::openDatabase("second", path));
    // Each hash has a fresh salt, so any password hashed again would change its text; equal lists
    // show the second opening changed nothing.
    QCOMPARE(storedTexts(QSqlDatabase::database("second")), first);
    QSqlDatabase::database("second").close();
    QSqlDatabase::removeDatabase("second");
    // Gives the fixture its own connection back.
    QVERIFY(fx.dm().reopen());
}

// A row written by another tool without any password: an empty password
// does not open it.
void TestPasswords::operatorWithoutPasswordNeverLogsIn() {
    Fixture fx("");
    // f_mm is null: no password at all.
    fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001','甲',null)");
    TFlogin login;
    login.show();
    login.Cczy->setCurrentText("甲");
    login.Emm->clear();
    login.XPButton1Click();
    // Refused with the same message as a wrong password.
    QCOMPARE(fx.fake().texts(), QStringList{"用户号或密码错误！"});
    QVERIFY(fx.dm().session.czybh.isEmpty());
}

QTEST_MAIN(TestPasswords)
#include "test_passwords.moc"
