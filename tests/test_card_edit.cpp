// Card edit: filled as stored from the card list's current row, the checks,
// and the holder data saved with the edited card kept as the list's current row.

#include "cards/card_edit_screen.h"
#include "support/fixture.h"
#include "ui/form_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

const QString kCards = "select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb from "
                       "d_kpxx a where f_flag='正常' order by a.f_id";

QStringList holder(Fixture &fx, const QString &kmh) {
    QSqlQuery q(fx.dm().Conn());
    q.prepare("select f_kmh,f_khmc,f_khxb,f_dh,f_dwmc,f_bz,f_knmm,f_syje,f_flag,f_kplb from "
              "d_kpxx where f_kmh=?");
    q.addBindValue(kmh);
    q.exec();
    QStringList out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i).toString();
    return out;
}

// Cards A, B, C; the list opened with B current.
void openList(Fixture &fx) {
    fx.addCard("A", "1");
    fx.addCard("B", "2",
               {{"f_khmc", " 李四 "},
                {"f_khxb", "女"},
                {"f_dh", "137"},
                {"f_dwmc", "某店"},
                {"f_bz", "备"},
                {"f_knmm", "secret"},
                {"f_syje", 12.5}});
    fx.addCard("C", "3");
    fx.dm().runQuery(fx.dm().Qhykxx, kCards);
    fx.dm().Qhykxx->setCurrentRow(1);
}

} // namespace

class TestCardEdit : public QObject {
    Q_OBJECT
  private slots:
    void filledAsStored();
    void save();
    void checks_data();
    void checks();
    void changedAtAnotherTill();
};

void TestCardEdit::filledAsStored() {
    Fixture fx;
    openList(fx);
    TFhykxg s;
    s.show();
    QCOMPARE(s.windowTitle(), QStringLiteral(" 会员卡信息修改"));
    QCOMPARE(s.Ekmbh->text(), QStringLiteral("B"));
    QVERIFY(s.Ekmbh->isReadOnly());
    QCOMPARE(s.Label6->text(), QStringLiteral("储值卡"));
    QCOMPARE(s.Ekhmc->text(), QStringLiteral(" 李四 "));
    QCOMPARE(s.Cxb->currentText(), QStringLiteral("女"));
    QCOMPARE(s.Edh->text(), QStringLiteral("137"));
    QCOMPARE(s.Edd->text(), QStringLiteral("某店"));
    QCOMPARE(s.Ebz->text(), QStringLiteral("备"));
    // The password is kept as a hash only: the boxes show the placeholder.
    QCOMPARE(s.Emm1->text(), kPasswordPlaceholder);
    QCOMPARE(s.Emm2->text(), kPasswordPlaceholder);

    // Closing after changes leaves the card as it was.
    const QStringList before = holder(fx, "B");
    s.Ekhmc->setText("x");
    s.XPButton7->click();
    QCOMPARE(s.result(), int(QDialog::Rejected));
    QCOMPARE(holder(fx, "B"), before);
}

void TestCardEdit::save() {
    Fixture fx;
    openList(fx);
    TFhykxg s;
    s.show();
    s.Ekhmc->setText(" 李四四 ");
    s.Cxb->setCurrentText(" 男 ");
    s.Edh->setText(" 135 ");
    s.Edd->setText(" 新单位 ");
    s.Ebz->setText("  新备注  ");
    // Another till removes the card above it meanwhile.
    fx.exec("delete from d_kpxx where f_kmh='A'");
    s.XPButton6->click();
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据保存成功！"}}));
    QCOMPARE(s.result(), int(QDialog::Accepted));
    // Untouched passwords keep the password; number, value, status and type stay.
    QStringList saved = holder(fx, "B");
    QVERIFY(storedPasswordIs(saved.takeAt(6), "secret"));
    QCOMPARE(saved,
             (QStringList{"B", "李四四", "男", "135", "新单位", "新备注", "12.5", "正常", "2"}));
    // The list shows the saved values, the edited card still current.
    QCOMPARE(fx.dm().Qhykxx->current("f_kmh").toString(), QStringLiteral("B"));
    QCOMPARE(fx.dm().Qhykxx->current("f_khmc").toString(), QStringLiteral("李四四"));

    // Both passwords emptied: an empty password.
    s.show();
    s.Emm1->clear();
    s.Emm2->clear();
    s.XPButton6->click();
    QCOMPARE(holder(fx, "B").at(6), QString());
}

void TestCardEdit::checks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("name of blanks") << "Ekhmc"
                                    << "   "
                                    << ""
                                    << "会员姓名不能为空！";
    QTest::newRow("passwords differ") << "Emm2"
                                      << "other"
                                      << ""
                                      << "两次输入的密码不一致！";
    QTest::newRow("update fails")
        << "Ekhmc"
        << "新"
        << "create temp trigger t_fail before update on d_kpxx begin select raise(abort,'x'); end"
        << "数据保存失败！";
    QTest::newRow("card deleted meanwhile") << "Ekhmc"
                                            << "新"
                                            << "delete from d_kpxx where f_kmh='B'"
                                            << "数据保存失败！";
}

void TestCardEdit::checks() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Fixture fx;
    openList(fx);
    TFhykxg s;
    s.show();
    s.findChild<QLineEdit *>(field)->setText(text);
    if (!sql.isEmpty())
        fx.exec(sql);
    const QStringList before = holder(fx, "B");
    s.XPButton6->click();
    QCOMPARE(fx.fake().texts(), QStringList{message});
    QCOMPARE(holder(fx, "B"), before);
    QVERIFY(s.isVisible());
    if (message == "两次输入的密码不一致！") {
        QVERIFY(s.Emm1->text().isEmpty() && s.Emm2->text().isEmpty());
        QCOMPARE(s.focusWidget(), s.Emm1);
    } else {
        QCOMPARE(s.findChild<QLineEdit *>(field)->text(), text);
    }
}

// Another till changes the card's password while the dialog shows it:
// writing the boxes back would restore the old password. Refused, and the
// dialog shows the card as now stored.
void TestCardEdit::changedAtAnotherTill() {
    Fixture fx;
    openList(fx);
    TFhykxg s;
    s.show();
    s.Ekhmc->setText("新名");
    fx.exec("update d_kpxx set f_knmm='changed' where f_kmh='B'");
    const QStringList before = holder(fx, "B");
    s.XPButton6->click();
    QCOMPARE(fx.fake().texts(), QStringList{"该卡信息已被修改，请重新读卡！"});
    QCOMPARE(holder(fx, "B"), before);
    QVERIFY(s.isVisible());
    QCOMPARE(s.Ekhmc->text(), QStringLiteral(" 李四 "));
    QCOMPARE(s.Emm1->text(), kPasswordPlaceholder);
    // Saved again from what it now shows, it goes through.
    s.Ekhmc->setText("新名");
    s.XPButton6->click();
    QCOMPARE(fx.fake().lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(holder(fx, "B").at(1), QStringLiteral("新名"));
    QVERIFY(storedPasswordIs(holder(fx, "B").at(6), "changed"));
}

QTEST_MAIN(TestCardEdit)
#include "test_card_edit.moc"
