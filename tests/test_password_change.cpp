// Password change: the check of the current password on leaving its box,
// and the saving rules.

#include "admin/password_change.h"
#include "support/fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Shows the dialog as the active window, so that the focus moves as typed.
void showActive(TFxgmm &dlg) {
    dlg.show();
    dlg.activateWindow();
    // QVERIFY returns only from this helper on failure, so the calling test goes on after a window
    // that never became active; the failure is still recorded.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

// Types the current password into Edit3 and leaves the box with Tab.
void confirmCurrent(TFxgmm &dlg, const QString &password) {
    dlg.Edit3->setFocus();
    dlg.Edit3->setText(password);
    // Tab takes the focus out of Edit3, and leaving the box is what runs the check of the current
    // password; setting the text alone checks nothing.
    QTest::keyClick(dlg.Edit3, Qt::Key_Tab);
    // The focus must really have left, or the check never ran and the button states asserted
    // afterwards would prove nothing.
    QVERIFY(!dlg.Edit3->hasFocus());
}

// Returns the stored text of operator bh's password, which the tests compare with storedPasswordIs
// rather than as plain text.
QString password(Fixture &fx, const QString &bh) {
    return fx.scalar("select f_mm from d_czy where f_bh=:bh", {{"bh", bh}}).toString();
}

} // namespace

class TestPasswordChange : public QObject {
    Q_OBJECT
  private slots:
    void showingResetsTheBoxes();
    void leavingCurrentPasswordBox();
    void save_data();
    void save();
    void operatorGoneMeanwhile();
};

void TestPasswordChange::showingResetsTheBoxes() {
    Fixture fx;
    TFxgmm dlg;
    showActive(dlg);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("  修改密码"));
    QCOMPARE(dlg.Edit1->text(), QStringLiteral("0000"));
    QCOMPARE(dlg.Edit2->text(), QStringLiteral("管理员"));
    QVERIFY(!dlg.Edit1->isEnabled() && !dlg.Edit2->isEnabled());
    for (QLineEdit *e : {dlg.Edit3, dlg.Edit4, dlg.Edit5})
        QCOMPARE(e->echoMode(), QLineEdit::Password);
    // The save button stays disabled until the current password has been confirmed.
    QVERIFY(!dlg.XPButton5->isEnabled());

    confirmCurrent(dlg, "admin");
    dlg.Edit4->setText("x");
    dlg.Edit5->setText("y");
    QVERIFY(dlg.XPButton5->isEnabled());
    // XPButton6 closes the dialog without saving, so the stored password of 0000 is still admin.
    dlg.XPButton6->click();
    QVERIFY(!dlg.isVisible());
    QVERIFY(storedPasswordIs(password(fx, "0000"), "admin"));

    // A second showing empties all three password boxes and disables the button again, so a
    // confirmation from the earlier showing does not carry over.
    showActive(dlg);
    QVERIFY(dlg.Edit3->text().isEmpty() && dlg.Edit4->text().isEmpty() &&
            dlg.Edit5->text().isEmpty());
    QVERIFY(!dlg.XPButton5->isEnabled());
}

void TestPasswordChange::leavingCurrentPasswordBox() {
    Fixture fx;
    fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001','甲','secret')");
    TFxgmm dlg;
    showActive(dlg);
    // Another operator's password does not open the button.
    confirmCurrent(dlg, "secret");
    QVERIFY(!dlg.XPButton5->isEnabled());
    // Blanks around the typed password are dropped before the check, so " admin " is accepted.
    confirmCurrent(dlg, " admin ");
    QVERIFY(dlg.XPButton5->isEnabled());
    // Every exit from the box checks again: a wrong password after a right one disables the
    // button.
    confirmCurrent(dlg, "admin1");
    QVERIFY(!dlg.XPButton5->isEnabled());
    // A wrong current password is silent: no message box at all.
    QVERIFY(fx.fake().messages.isEmpty());

    // The check refused by the database: its text in the plain box, the
    // button as it was.
    confirmCurrent(dlg, "admin");
    // With the table renamed, the query behind the next check fails.
    fx.exec("alter table d_czy rename to d_czy_old");
    confirmCurrent(dlg, "admin");
    QCOMPARE(fx.fake().messages.size(), 1);
    QCOMPARE(fx.fake().messages.at(0).kind, QStringLiteral("plain"));
    QVERIFY(dlg.XPButton5->isEnabled());
}

void TestPasswordChange::save_data() {
    QTest::addColumn<QString>("new1");
    QTest::addColumn<QString>("new2");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // Both new boxes are trimmed before they are compared, so " abc" and "abc " are the same and
    // "abc" is stored.
    QTest::newRow("blanks around ignored") << " abc"
                                           << "abc "
                                           << "密码修改成功！"
                                           << "abc";
    QTest::newRow("different") << "abc"
                               << "abd"
                               << "两次输入的新密码不一致！"
                               << "admin";
    // Blanks alone count as empty; a null message column means no message box is expected.
    QTest::newRow("new empty") << "  "
                               << "abc" << QString() << "admin";
    QTest::newRow("confirmation empty") << "abc"
                                        << "" << QString() << "admin";
}

void TestPasswordChange::save() {
    QFETCH(QString, new1);
    QFETCH(QString, new2);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Fixture fx;
    // A second operator whose password must stay as it is: only the row of 0000 is updated.
    fx.exec("insert into d_czy(f_bh,f_mc,f_mm) values('0001','甲','secret')");
    TFxgmm dlg;
    showActive(dlg);
    confirmCurrent(dlg, "admin");
    dlg.Edit4->setText(new1);
    dlg.Edit5->setText(new2);
    dlg.XPButton5->click();
    QCOMPARE(fx.fake().texts(), message.isNull() ? QStringList() : QStringList{message});
    QVERIFY(storedPasswordIs(password(fx, "0000"), stored));
    QCOMPARE(password(fx, "0001"), QStringLiteral("secret"));
    // "admin" in the stored column means nothing was saved; e.g. the "different" row gives saved
    // false, so the dialog stays visible, its result is Rejected and Edit4 keeps what was typed.
    const bool saved = stored != QLatin1String("admin");
    QCOMPARE(dlg.isVisible(), !saved);
    QCOMPARE(dlg.result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!saved)
        QCOMPARE(dlg.Edit4->text(), new1);
}

void TestPasswordChange::operatorGoneMeanwhile() {
    Fixture fx;
    TFxgmm dlg;
    showActive(dlg);
    confirmCurrent(dlg, "admin");
    // The row goes after the confirmation, so the update finds no operator to change; the failure
    // message shows and the dialog stays open.
    fx.exec("delete from d_czy");
    dlg.Edit4->setText("new");
    dlg.Edit5->setText("new");
    dlg.XPButton5->click();
    QCOMPARE(fx.fake().texts(), QStringList{"密码修改失败！"});
    QVERIFY(dlg.isVisible());
}

QTEST_MAIN(TestPasswordChange)
#include "test_password_change.moc"
