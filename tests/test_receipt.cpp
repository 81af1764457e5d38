// Receipt lines, their printing, and the receipt settings dialog.

#include "pos/receipt.h"
#include "pos/receipt_settings.h"
#include "support/fixture.h"

#include "core/settings_file.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
// Builds the shared receipt input: a fixed date, cashier "0007", and card number and member name
// padded with spaces, so every expected line also checks that those two values are trimmed. The
// amount fields and the settings keep their defaults until a test sets them.
ReceiptInput input(ReceiptKind kind) {
    ReceiptInput in;
    in.date = QDate(2024, 6, 15);
    in.cashier = "0007";
    in.cardNumber = " 8801 ";
    in.memberName = " 张三 ";
    in.kind = kind;
    return in;
}
} // namespace

class TestReceipt : public QObject {
    Q_OBJECT
  private slots:
    void emptySettingsKeepPageBreaks();
    void margins();
    void amountLines_data();
    void amountLines();
    void printing();
    void settingsRead();
    void dialogShowsStoredValues();
    void dialogSaves();
    void dialogWriteFailure();
};

// With default settings (empty title and closing, zero margins) a Count receipt is expected to
// have exactly ten entries: title, form feed, the four detail lines, form feed, closing, and two
// form feeds. An empty title or closing still takes its line, so the page breaks stay where they
// are.
void TestReceipt::emptySettingsKeepPageBreaks() {
    const QStringList lines = receiptLines(input(ReceiptKind::Count));
    QCOMPARE(lines, (QStringList{"", "\f", "单据日期: 2024-06-15", "会员卡号: 8801",
                                 "客户姓名: 张三", "收款人: 0007", "\f", "", "\f", "\f"}));
}

void TestReceipt::margins() {
    ReceiptInput in = input(ReceiptKind::Period);
    // The settings are title, closing, title margin and content margin. A title margin of 4 puts
    // four spaces before the title. A content margin of 2 puts two spaces before each detail line
    // and before the closing. Form feeds get no padding.
    in.settings = {"小店", "欢迎再来", 4, 2};
    QCOMPARE(receiptLines(in),
             (QStringList{"    小店", "\f", "  单据日期: 2024-06-15", "  会员卡号: 8801",
                          "  客户姓名: 张三", "  收款人: 0007", "\f", "  欢迎再来", "\f", "\f"}));
    // Negative margins add no spaces, the same as zero.
    in.settings = {"小店", "", -3, -1};
    QCOMPARE(receiptLines(in).first(), QString("小店"));
    QCOMPARE(receiptLines(in).at(2), QString("单据日期: 2024-06-15"));
}

// The fields column follows the order in the comment beside it. Points: amount "100" prints as
// 100.00, and card points are the stored 40 plus this sale's 9, giving 49.00. Empty boxes read as
// 0. Stored value: the balance less the stored amount, 100 − 30 = 70.00, and 100.1 − 30.05 must
// print 70.05 with no rounding drift. A Count receipt prints no amount lines even when every field
// is set.
void TestReceipt::amountLines_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>(
        "fields"); // amount,payable,points,cardPoints,storedAmount,balance
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("points") << int(ReceiptKind::Points)
                            << QStringList{"100", "90.00", "9", "40", "", ""}
                            << QStringList{"消费金额: 100.00", "实收金额: 90.00", "本次积分: 9.00",
                                           "卡内积分: 49.00"};
    QTest::newRow("points, empty boxes")
        << int(ReceiptKind::Points) << QStringList{"", "", "", "", "", ""}
        << QStringList{"消费金额: 0.00", "实收金额: 0.00", "本次积分: 0.00", "卡内积分: 0.00"};
    QTest::newRow("stored value") << int(ReceiptKind::StoredValue)
                                  << QStringList{"", "", "", "", "30", "100"}
                                  << QStringList{"实收金额: 30.00", "卡内余额: 70.00"};
    QTest::newRow("stored value, cents")
        << int(ReceiptKind::StoredValue) << QStringList{"", "", "", "", "30.05", "100.1"}
        << QStringList{"实收金额: 30.05", "卡内余额: 70.05"};
    QTest::newRow("count") << int(ReceiptKind::Count) << QStringList{"1", "1", "1", "1", "1", "1"}
                           << QStringList{};
}

void TestReceipt::amountLines() {
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, lines);
    ReceiptInput in = input(ReceiptKind(kind));
    in.amount = fields[0];
    in.payable = fields[1];
    in.points = fields[2];
    in.cardPoints = fields[3];
    in.storedAmount = fields[4];
    in.balance = fields[5];
    // A receipt has five fixed lines before the amount lines (title, form feed, date, card,
    // member). It has five after them (cashier, form feed, closing, two form feeds). So mid(5,
    // size − 10) is exactly the amount block.
    const QStringList all = receiptLines(in);
    // Between the member line and the cashier line.
    QCOMPARE(all.mid(5, all.size() - 10), lines);
    QCOMPARE(all.at(5 + lines.size()), QString("收款人: 0007"));
}

// The second argument is the copy count. Two copies are expected to repeat the lines in one print
// job that ends once. Each "\f" reaches the printer as a new page.
void TestReceipt::printing() {
    Fixture fx;
    QString why;
    QVERIFY(printReceiptLines({"a", "\f", "b"}, 2, &why));
    QCOMPARE(fx.fake().printed,
             (QStringList{"a", "<new page>", "b", "a", "<new page>", "b", "<end>"}));
    QCOMPARE(fx.fake().printJobs, 1);

    fx.fake().printed.clear();
    // A copy count of 0 still prints one copy.
    QVERIFY(printReceiptLines({"a"}, 0, &why));
    QCOMPARE(fx.fake().printed, (QStringList{"a", "<end>"}));

    fx.fake().printed.clear();
    // When the printer fails, the call returns false and puts the printer's text in why. Nothing
    // is printed.
    fx.fake().printFailure = "打印机无法使用";
    QVERIFY(!printReceiptLines({"a"}, 1, &why));
    QCOMPARE(why, QString("打印机无法使用"));
    QVERIFY(fx.fake().printed.isEmpty());
}

// The fixture's settings file has none of these keys at first, so reading gives empty texts, zero
// margins and one copy.
void TestReceipt::settingsRead() {
    Fixture fx;
    const QString path = fx.dm().programSettingsPath();
    ReceiptSettings s = readReceiptSettings(path);
    QVERIFY(s.title.isEmpty() && s.closing.isEmpty());
    QCOMPARE(s.titleMargin, 0);
    QCOMPARE(s.contentMargin, 0);
    QCOMPARE(receiptCopies(path), 1);

    IniFile ini(path);
    ini.writeString("system", "xpbt", "标题");
    ini.writeString("system", "xpyj", "再见");
    ini.writeInteger("system", "btbj", 5);
    // A non-numeric margin reads as 0.
    ini.writeString("system", "nrbj", "x");
    ini.writeInteger("system", "dycs", 3);
    s = readReceiptSettings(path);
    QCOMPARE(s.title, QString("标题"));
    QCOMPARE(s.closing, QString("再见"));
    QCOMPARE(s.titleMargin, 5);
    QCOMPARE(s.contentMargin, 0);
    QCOMPARE(receiptCopies(path), 3);
    // A copy count of 40 comes back as 3, not 40.
    ini.writeInteger("system", "dycs", 40);
    QCOMPARE(receiptCopies(path), 3);
    // Hand-edited margins stay within the dialog's range.
    ini.writeInteger("system", "btbj", 2000000000);
    ini.writeInteger("system", "nrbj", -3);
    s = readReceiptSettings(path);
    QCOMPARE(s.titleMargin, 100);
    QCOMPARE(s.contentMargin, 0);
}

// The dialog reads the file each time it is shown, not only once when it is built. The second show
// picks up the values written in between and clamps 150 to 100 and −4 to 0.
void TestReceipt::dialogShowsStoredValues() {
    Fixture fx;
    TFxtsz dlg;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QString(" 小票打印设置"));
    QVERIFY(dlg.Ebt->text().isEmpty() && dlg.Ewy->text().isEmpty());
    QCOMPARE(dlg.Ebj1->value(), 0);
    QCOMPARE(dlg.Ebj2->value(), 0);
    QCOMPARE(dlg.Esl->value(), 1); // missing dycs reads 0: nearest bound
    dlg.hide();

    IniFile ini(fx.dm().programSettingsPath());
    ini.writeString("system", "xpbt", "会员小票");
    ini.writeInteger("system", "btbj", 150);
    ini.writeInteger("system", "nrbj", -4);
    ini.writeInteger("system", "dycs", 2);
    dlg.show();
    QCOMPARE(dlg.Ebt->text(), QString("会员小票"));
    QCOMPARE(dlg.Ebj1->value(), 100);
    QCOMPARE(dlg.Ebj2->value(), 0);
    QCOMPARE(dlg.Esl->value(), 2);
}

// XPButton1 saves all five keys, reports success and leaves the dialog open. Keys outside the
// system section survive the rewrite.
void TestReceipt::dialogSaves() {
    Fixture fx;
    TFxtsz dlg;
    dlg.show();
    dlg.Ebt->setText("小店");
    dlg.Ewy->setText("谢谢");
    dlg.Ebj1->setValue(4);
    dlg.Ebj2->setValue(2);
    dlg.Esl->setValue(3);
    dlg.XPButton1->click();
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "数据保存成功！"}}));
    QVERIFY(dlg.isVisible());
    const IniFile ini(fx.dm().programSettingsPath());
    QCOMPARE(ini.readString("system", "xpbt", "-"), QString("小店"));
    QCOMPARE(ini.readString("system", "xpyj", "-"), QString("谢谢"));
    QCOMPARE(ini.readInteger("system", "btbj", -1), 4);
    QCOMPARE(ini.readInteger("system", "nrbj", -1), 2);
    QCOMPARE(ini.readInteger("system", "dycs", -1), 3);
    // The file's other sections stay.
    QCOMPARE(ini.readString("sqlserver", "dbname", "-"), QString("hygl"));

    // XPButton2 closes the dialog without saving, so the edited title never reaches the file.
    dlg.Ebt->setText("不要");
    dlg.XPButton2->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(ini.readString("system", "xpbt", "-"), QString("小店"));
}

// The settings file is replaced by a directory of the same name, so the save cannot write it. The
// dialog must report the error and keep the operator's edits in the boxes.
void TestReceipt::dialogWriteFailure() {
    Fixture fx;
    const QString path = fx.dm().programSettingsPath();
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path)); // a settings file that cannot be written
    TFxtsz dlg;
    dlg.show();
    dlg.Ebt->setText("x");
    dlg.XPButton1->click();
    QCOMPARE(fx.fake().messages, (QList<Message>{{"error", "数据保存错误！"}}));
    QCOMPARE(dlg.Ebt->text(), QString("x"));
}

QTEST_MAIN(TestReceipt)
#include "test_receipt.moc"
