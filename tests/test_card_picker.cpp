// The card picker: search, choosing a card, cancelling, issuing a card from it.

#include "cards/card_issue_screen.h"
#include "cards/card_picker.h"
#include "support/fixture.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Reads f_kmh from every record of Qkpxx in record order, so a comparison checks both which cards
// are listed and the order they are listed in.
QStringList listed() {
    QStringList out;
    const ListQuery *q = DM()->Qkpxx;
    for (int i = 0; i < q->recordCount(); ++i)
        out << q->value(i, QStringLiteral("f_kmh")).toString();
    return out;
}

// Cards of every status; the telephone and name fragments overlap on purpose.
void addCards(Fixture &fx) {
    // Each of the first three cards holds "138" in a different field (number, telephone, name) and
    // has a different f_flag, so one search shows whether every status is searched; cards given an
    // f_flag are the ones the empty search leaves out.
    fx.addCard(
        QStringLiteral("13800001"), QStringLiteral("2"),
        {{QStringLiteral("f_syje"), 123.4}, {QStringLiteral("f_dh"), QStringLiteral("555")}});
    fx.addCard(QStringLiteral("20001"), QStringLiteral("1"),
               {{QStringLiteral("f_dh"), QStringLiteral("13812345678")},
                {QStringLiteral("f_flag"), QStringLiteral("挂失")}});
    fx.addCard(QStringLiteral("30001"), QStringLiteral("3"),
               {{QStringLiteral("f_khmc"), QStringLiteral("李138")},
                {QStringLiteral("f_flag"), QStringLiteral("作废")}});
    fx.addCard(QStringLiteral("40001"), QStringLiteral("4"));
    // A%1 and AB1, like X_1 and XY1 below, differ only where a like wildcard stands, so an
    // unescaped "%" or "_" would list far more than the single card expected.
    fx.addCard(QStringLiteral("A%1"), QStringLiteral("1"));
    fx.addCard(QStringLiteral("AB1"), QStringLiteral("1"));
    fx.addCard(QStringLiteral("X_1"), QStringLiteral("1"),
               {{QStringLiteral("f_flag"), QStringLiteral("欠费")}});
    fx.addCard(QStringLiteral("XY1"), QStringLiteral("1"));
}

} // namespace

class TestCardPicker : public QObject {
    Q_OBJECT
  private slots:
    void columns();
    void search_data();
    void search();
    void choose_data();
    void choose();
    void emptyListStaysOpen();
    void escapeChoosesNothing();
    void issueNewCard();
    void issueNeedsItsPermission();
    void followsNewDataModule();
};

// The grid's model is read only after Qkpxx has run the start statement; it must show nine
// captioned columns in this order.
void TestCardPicker::columns() {
    Fixture fx;
    addCards(fx);
    TFselkp picker;
    DM()->runQuery(DM()->Qkpxx, pickerStartStatement());
    QAbstractItemModel *m = picker.DBGrid1->view()->model();
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c)
        captions << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"会员卡号", "会员姓名", "卡类型", "联系电话", "卡内余额",
                                    "状态", "办理日期", "卡内积分", "备注"}));
    // The first row is the stored-value card: its type name and balance.
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("13800001"));
    // Column 2 holds the name looked up for type code "2" rather than the code, and column 4
    // formats the stored 123.4 with two decimals.
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("储值卡"));
    QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("123.40"));
}

void TestCardPicker::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");
    QTest::newRow("number, name or telephone, every status")
        << "138" << QStringList{"13800001", "20001", "30001"};
    QTest::newRow("blanks around are trimmed")
        << "  138 " << QStringList{"13800001", "20001", "30001"};
    // A text of blanks only is trimmed to empty, and then the three cards with another status
    // (20001, 30001, X_1) are left out, the rest keeping the order of the start listing.
    QTest::newRow("empty lists the normal cards")
        << "  " << QStringList{"13800001", "40001", "A%1", "AB1", "XY1"};
    // Matching only A%1 and then only X_1 shows that both wildcards are searched as literal
    // characters.
    QTest::newRow("percent is a plain character") << "%" << QStringList{"A%1"};
    QTest::newRow("underscore is a plain character") << "_" << QStringList{"X_1"};
    QTest::newRow("name") << QStringLiteral("李") << QStringList{"30001"};
    QTest::newRow("nothing matches") << "zzz" << QStringList{};
}

void TestCardPicker::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    Fixture fx;
    addCards(fx);
    TFselkp picker;
    picker.Edit1->setText(text);
    QTest::keyClick(picker.Edit1, Qt::Key_Return);
    QCOMPARE(listed(), cards);
    // The search button runs the same search.
    DM()->Qkpxx->close();
    // Qkpxx was closed just before, so this comparison can only pass if the button fills the list
    // again by itself.
    picker.SpeedButton1->click();
    QCOMPARE(listed(), cards);
    // Neither search raises a message box, not even when nothing matches.
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestCardPicker::choose_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("enter") << "enter";
}

void TestCardPicker::choose() {
    QFETCH(QString, how);
    Fixture fx;
    addCards(fx);
    TFselkp picker;
    DM()->runQuery(DM()->Qkpxx, pickerStartStatement());
    // The old text is set before exec, so the check inside the modal callback shows that opening
    // the picker clears the search box.
    picker.Edit1->setText(QStringLiteral("old search"));
    whenModal([&](QWidget *dlg) {
        QCOMPARE(dlg, &picker);
        QVERIFY(picker.Edit1->text().isEmpty());
        QTableView *view = picker.DBGrid1->view();
        // Row 1 of the start listing is 40001, the card each way of choosing must leave current.
        const QModelIndex second = view->model()->index(1, 1);
        view->setCurrentIndex(second);
        if (how == QLatin1String("button")) {
            picker.XPButton2->click();
        } else if (how == QLatin1String("double-click")) {
            const QPoint at = view->visualRect(second).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(view, Qt::Key_Return);
        }
        // If the chosen way left the dialog open, rejecting it lets exec return, so the Accepted
        // comparison fails instead of the test waiting forever.
        if (picker.isVisible())
            picker.reject();
    });
    QCOMPARE(picker.exec(), int(QDialog::Accepted));
    QCOMPARE(DM()->Qkpxx->current(QStringLiteral("f_kmh")).toString(), QStringLiteral("40001"));
}

// No cards are added, so the start listing is empty and neither the choose button nor Return has a
// row to accept; the dialog must stay visible until XPButton3 rejects it.
void TestCardPicker::emptyListStaysOpen() {
    Fixture fx;
    TFselkp picker;
    DM()->runQuery(DM()->Qkpxx, pickerStartStatement());
    QVERIFY(DM()->Qkpxx->isEmpty());
    bool stayedOpen = false;
    whenModal([&](QWidget *) {
        picker.XPButton2->click();
        QTest::keyClick(picker.DBGrid1->view(), Qt::Key_Return);
        stayedOpen = picker.isVisible();
        picker.XPButton3->click();
    });
    QCOMPARE(picker.exec(), int(QDialog::Rejected));
    QVERIFY(stayedOpen);
}

void TestCardPicker::escapeChoosesNothing() {
    Fixture fx;
    addCards(fx);
    TFselkp picker;
    DM()->runQuery(DM()->Qkpxx, pickerStartStatement());
    // Escape in the grid closes the picker as rejected, not as accepted with the current row.
    whenModal([&](QWidget *) { QTest::keyClick(picker.DBGrid1->view(), Qt::Key_Escape); });
    QCOMPARE(picker.exec(), int(QDialog::Rejected));
}

void TestCardPicker::issueNewCard() {
    Fixture fx;
    TFselkp picker;
    DM()->runQuery(DM()->Qkpxx, pickerStartStatement());
    QString shownMode;
    whenModal([&](QWidget *) {
        // This inner callback is set before SpeedButton2 is clicked, so it handles the issue
        // screen that opens modal over the picker: it must be a TFhykfk, and it saves card 90001.
        whenModal([&](QWidget *dlg) {
            auto *issue = qobject_cast<TFhykfk *>(dlg);
            QVERIFY(issue);
            shownMode = issue->mode();
            issue->Ehykh->setText(QStringLiteral("90001"));
            issue->Ekhmc->setText(QStringLiteral("王五"));
            issue->XPButton1->click();
        });
        picker.SpeedButton2->click();
        // Not refilled by the issue; the next search shows the new card.
        QVERIFY(DM()->Qkpxx->isEmpty());
        // The fixture holds no other card, so only this search for "9000" can list the new card
        // before XPButton2 accepts it.
        picker.Edit1->setText(QStringLiteral("9000"));
        picker.SpeedButton1->click();
        picker.XPButton2->click();
    });
    QCOMPARE(picker.exec(), int(QDialog::Accepted));
    QCOMPARE(shownMode, QStringLiteral("add"));
    QCOMPARE(fx.fake().texts(), QStringList{QStringLiteral("数据保存成功！")});
    QCOMPARE(DM()->Qkpxx->current(QStringLiteral("f_khmc")).toString(), QStringLiteral("王五"));
}

// Every operator reaches the picker from the consumption screen; issuing a
// card from it still takes the permission the main window asks for.
void TestCardPicker::issueNeedsItsPermission() {
    // The fixture is built with operator "0007", for whom the issue must be refused with exactly
    // one message.
    Fixture fx("0007");
    TFselkp picker;
    // The picker is only shown, not run with exec, so the click below runs directly on the test's
    // stack.
    picker.show();
    // Were the issue screen shown, it would be closed again, and told.
    auto issueShown = std::make_shared<bool>(false);
    // Had the issue screen opened, its modal loop would block the click; the timer fires inside
    // that loop. The flag is held in a shared pointer so the lambda owns it however late it runs.
    QTimer::singleShot(50, [issueShown] {
        if (auto *issue = qobject_cast<TFhykfk *>(QApplication::activeModalWidget())) {
            *issueShown = true;
            issue->reject();
        }
    });
    picker.SpeedButton2->click();
    // Waiting past the timer's 50 ms lets it fire whether or not a dialog opened.
    QTest::qWait(100);
    QVERIFY(!*issueShown);
    QCOMPARE(fx.fake().texts(), QStringList{QStringLiteral("你没有操作权限！")});
}

// The picker lives for the whole run; it shows the list of the data module in
// use when it is shown.
void TestCardPicker::followsNewDataModule() {
    // The fixture is held by pointer so it can be destroyed and replaced while the same picker
    // object stays alive.
    auto fx = std::make_unique<Fixture>();
    TFselkp picker;
    DM()->runQuery(DM()->Qkpxx, pickerStartStatement());
    // The first fixture goes away after Qkpxx was run on it; the second adds card 55501 and runs
    // the start statement again.
    fx.reset();
    fx = std::make_unique<Fixture>();
    fx->addCard(QStringLiteral("55501"), QStringLiteral("1"));
    DM()->runQuery(DM()->Qkpxx, pickerStartStatement());
    whenModal([&](QWidget *) { picker.XPButton2->click(); });
    QCOMPARE(picker.exec(), int(QDialog::Accepted));
    // The grid shows the second fixture's card, so the picker does not hold on to a model from the
    // first.
    QCOMPARE(picker.DBGrid1->view()->model()->index(0, 0).data().toString(),
             QStringLiteral("55501"));
}

QTEST_MAIN(TestCardPicker)
#include "test_card_picker.moc"
