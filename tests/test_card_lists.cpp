// The card information list and the lost-card list: default selections,
// queries with the status and the loss time bound, edit, delete, replacement.
#include "cards/card_edit_screen.h"
#include "cards/replacement_screen.h"
#include "records/card_list_screen.h"
#include "records/filter_dialogs.h"
#include "records/lost_card_list_screen.h"
#include "support/fixture.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Issued over the last weeks (the clock is pinned to 2024-06-15).
void addCards(Fixture &fx) {
    // The clock is 2024-06-15, so N1 falls inside the seven-day default query and N2 falls outside
    // it.
    fx.addCard("N1", "2", {{"f_blrq", "2024-06-14"}, {"f_syje", 10.0}, {"f_khmc", "张三"}});
    fx.addCard("N2", "2", {{"f_blrq", "2024-05-01"}, {"f_syje", 20.0}});
    // L1's loss time, 23:59:00, falls on a one-day query's end.
    fx.addCard("L1", "2",
               {{"f_blrq", "2024-06-10"},
                {"f_flag", "挂失"},
                {"f_gssj", "2024-06-12 23:59:00"},
                {"f_csje", 100.0},
                {"f_syje", 30.0}});
    // L2's loss time, 23:59:30, is 30 seconds past the 23:59:00 end, so a query for 2024-06-12
    // lists L1 only.
    fx.addCard("L2", "2",
               {{"f_blrq", "2024-06-09"},
                {"f_flag", "挂失"},
                {"f_gssj", "2024-06-12 23:59:30"},
                {"f_csje", 50.0},
                {"f_syje", 40.0}});
    fx.addCard("V1", "2", {{"f_blrq", "2024-06-08"}, {"f_flag", "作废"}});
    fx.addCard("Q1", "4", {{"f_blrq", "2024-06-07"}, {"f_flag", "欠费"}});
}

// Card numbers in the list's row order, as the grid shows them.
QStringList listed(RecordBrowser *b) {
    QStringList out;
    for (int i = 0; i < b->list()->recordCount(); ++i)
        out << b->list()->value(i, "f_kmh").toString();
    return out;
}

// Confirms the filter dialog with the dates and status; returns its date caption.
QString runQuery(RecordBrowser *b, QDate from, QDate to, const QString &status = {}) {
    QString caption;
    // Registered before the query button is clicked, so the handler acts on the filter dialog that
    // the click opens.
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<FilterDialog *>(w);
        if (!dlg)
            return;
        // The caption is read before anything is set, so it is the one the list screen put there.
        if (auto *label = dlg->findChild<QLabel *>("Label3"))
            caption = label->text();
        // An invalid `from` leaves the dialog's default dates in place.
        if (from.isValid()) {
            dlg->Drq1->setDate(from);
            dlg->Drq2->setDate(to);
        }
        // Only TFcxtj dialogs have a status box, and an empty status leaves its default selection.
        if (auto *withStatus = qobject_cast<TFcxtj *>(dlg); withStatus && !status.isEmpty())
            withStatus->Czt->setCurrentText(status);
        dlg->XPButton1->click();
    });
    b->XPButton5->click();
    return caption;
}

} // namespace

class TestCardLists : public QObject {
    Q_OBJECT
  private slots:
    void defaultSelections();
    void cardListQuery_data();
    void cardListQuery();
    void lostCardQueryEndsAt235900();
    void emptyListButtonsDoNothing();
    void deleteKeepsTheRecords();
    void deleteOfACardGoneMeanwhile();
    void numbersAlignRight();
    void editKeepsTheEditedCardCurrent();
    void replacementWorksOnTheCurrentRow();
};

void TestCardLists::defaultSelections() {
    Fixture fx;
    addCards(fx);
    std::unique_ptr<TFhykxx> cards(Fhykxx());
    cards->show();
    // By default the card list shows only N1 and N2. The footers show their count, 2, and their
    // f_syje sum, 10 + 20 = 30.00.
    QCOMPARE(listed(cards.get()), (QStringList{"N1", "N2"}));
    QCOMPARE(cards->RzDBGrid1->footerText("f_khmc"), QStringLiteral("2"));
    QCOMPARE(cards->RzDBGrid1->footerText("f_syje"), QStringLiteral("30.00"));
    std::unique_ptr<TFhykxx1> lost(Fhykxx1());
    lost->show();
    // The lost-card list shows L1 and L2. Its f_csje footer is 100 + 50 = 150.00 and its f_syje
    // footer is 30 + 40 = 70.00.
    QCOMPARE(listed(lost.get()), (QStringList{"L1", "L2"}));
    QCOMPARE(lost->RzDBGrid1->footerText("f_csje"), QStringLiteral("150.00"));
    QCOMPARE(lost->RzDBGrid1->footerText("f_syje"), QStringLiteral("70.00"));
}

void TestCardLists::cardListQuery_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("expected");
    // The dialog's defaults: every status, issued in the last seven days.
    QTest::newRow("全部") << "" << QStringList{"N1", "L1", "L2", "V1"};
    QTest::newRow("挂失") << "挂失" << QStringList{"L1", "L2"};
    QTest::newRow("作废") << "作废" << QStringList{"V1"};
}

void TestCardLists::cardListQuery() {
    QFETCH(QString, status);
    QFETCH(QStringList, expected);
    Fixture fx;
    addCards(fx);
    std::unique_ptr<TFhykxx> cards(Fhykxx());
    cards->show();
    runQuery(cards.get(), {}, {}, status);
    QCOMPARE(listed(cards.get()), expected);
    // The f_khmc footer holds the row count, so it must match the number of cards listed.
    QCOMPARE(cards->RzDBGrid1->footerText("f_khmc"), QString::number(expected.size()));
}

void TestCardLists::lostCardQueryEndsAt235900() {
    Fixture fx;
    addCards(fx);
    // Another screen set the shared dialog's caption before.
    Fcxtj1()->Label3->setText("办理日期 ：");
    std::unique_ptr<TFhykxx1> lost(Fhykxx1());
    lost->show();
    const QDate day(2024, 6, 12);
    QCOMPARE(runQuery(lost.get(), day, day), QStringLiteral("挂失日期 ："));
    QCOMPARE(listed(lost.get()), QStringList{"L1"});
    QCOMPARE(lost->RzDBGrid1->footerText("f_syje"), QStringLiteral("30.00"));
}

void TestCardLists::emptyListButtonsDoNothing() {
    // No cards are added, so every list under test is empty.
    Fixture fx;
    // Closes any dialog that opens, noting it.
    bool opened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            d->reject();
        }
    });
    // Polls every 5 ms and rejects any modal dialog, so a dialog opened by mistake cannot stall
    // the test, and `opened` records that it appeared.
    closer.start(5);
    std::unique_ptr<TFhykxx> cards(Fhykxx());
    cards->show();
    std::unique_ptr<TFhykxx1> lost(Fhykxx1());
    lost->show();
    for (QPushButton *b : {cards->XPButton1, cards->XPButton2, lost->XPButton1})
        b->click();
    QVERIFY(!opened);
    QVERIFY(fx.fake().messages.isEmpty());
}

void TestCardLists::deleteKeepsTheRecords() {
    Fixture fx;
    addCards(fx);
    // A d_xsjl row for N2, which must survive when N2 itself is deleted.
    fx.exec("insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz,f_czy,f_czwz)"
            " values('N2','2','会员N2',5,5,'2024-06-15','10:00:00','','0000',0)");
    std::unique_ptr<TFhykxx> cards(Fhykxx());
    cards->show();
    cards->list()->setCurrentRow(1);
    // Only the first confirmation is answered "no". That first click must leave the list
    // unchanged, while the second click deletes N2.
    fx.fake().answers = {false};
    cards->XPButton2->click();
    QCOMPARE(listed(cards.get()), (QStringList{"N1", "N2"}));
    cards->XPButton2->click();
    QCOMPARE(fx.fake().texts(), (QStringList{"您确实要删除该记录吗？", "您确实要删除该记录吗？"}));
    QCOMPARE(listed(cards.get()), QStringList{"N1"});
    // With only N1 left, the f_syje footer drops to 10.00.
    QCOMPARE(cards->RzDBGrid1->footerText("f_syje"), QStringLiteral("10.00"));
    QCOMPARE(fx.scalar("select count(*) from d_xsjl where f_kmh='N2'").toInt(), 1);
}

// Another till deleted the card after the list was read: the delete says
// it failed instead of showing nothing.
void TestCardLists::deleteOfACardGoneMeanwhile() {
    Fixture fx;
    addCards(fx);
    std::unique_ptr<TFhykxx> cards(Fhykxx());
    cards->show();
    // Row 1 is N2. The card is then deleted behind the list, so the list still shows a row that is
    // no longer stored.
    cards->list()->setCurrentRow(1);
    fx.exec("delete from d_kpxx where f_kmh='N2'");
    fx.fake().answers = {true};
    cards->XPButton2->click();
    QCOMPARE(fx.fake().texts(), (QStringList{"您确实要删除该记录吗？", "删除数据失败！"}));
    // The failed delete must not touch any other card.
    QCOMPARE(fx.scalar("select count(*) from d_kpxx where f_kmh='N1'").toInt(), 1);
}

// Amounts line up on the right as in the printed reports; card numbers,
// though made of digits, are text and stay on the left.
void TestCardLists::numbersAlignRight() {
    Fixture fx;
    addCards(fx);
    std::unique_ptr<TFhykxx> cards(Fhykxx());
    cards->show();
    const QAbstractItemModel *model = cards->RzDBGrid1->view()->model();
    QStringList fields;
    for (const auto &c : cards->RzDBGrid1->visibleColumns())
        fields << c.field;
    auto alignment = [&](const char *field) {
        // Columns are found by their position among the visible ones. f_syje must be
        // right-aligned, while f_kmh and f_khmc return no alignment at all.
        return model->index(0, static_cast<int>(fields.indexOf(QLatin1String(field))))
            .data(Qt::TextAlignmentRole);
    };
    QCOMPARE(alignment("f_syje").toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!alignment("f_kmh").isValid());
    QVERIFY(!alignment("f_khmc").isValid());
}

void TestCardLists::editKeepsTheEditedCardCurrent() {
    Fixture fx;
    addCards(fx);
    fx.addCard("N3", "2", {{"f_knmm", "123"}, {"f_syje", 5.0}});
    std::unique_ptr<TFhykxx> cards(Fhykxx());
    cards->show();
    // Row 2 is N3, after N1 and N2 in the default list.
    cards->list()->setCurrentRow(2);
    whenModal([](QWidget *w) {
        auto *edit = qobject_cast<TFhykxg *>(w);
        edit->Ekhmc->setText("李四");
        edit->XPButton6->click();
    });
    cards->XPButton1->click();
    QCOMPARE(cards->list()->current("f_kmh").toString(), QStringLiteral("N3"));
    QCOMPARE(cards->list()->current("f_khmc").toString(), QStringLiteral("李四"));
    // The edit changed only the name, so the stored f_knmm must still pass storedPasswordIs
    // against "123".
    QVERIFY(storedPasswordIs(fx.scalar("select f_knmm from d_kpxx where f_kmh='N3'"), "123"));
}

void TestCardLists::replacementWorksOnTheCurrentRow() {
    Fixture fx;
    addCards(fx);
    std::unique_ptr<TFhykxx1> lost(Fhykxx1());
    lost->show();
    // Row 1 is L2. The replacement dialog must show that row's number, not the first row's.
    lost->list()->setCurrentRow(1);
    QString shown;
    whenModal([&](QWidget *w) {
        auto *replace = qobject_cast<TFhykbb *>(w);
        shown = replace->Ekmbh->text();
        replace->reject();
    });
    lost->XPButton1->click();
    QCOMPARE(shown, QStringLiteral("L2"));
    // Rejecting the replacement dialog leaves the lost list as it was.
    QCOMPARE(listed(lost.get()), (QStringList{"L1", "L2"}));
}

QTEST_MAIN(TestCardLists)
#include "test_card_lists.moc"
