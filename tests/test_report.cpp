// The report engine: templates read or refused with file and line, pages laid
// out from the list (small, empty, several pages), footers and totals,
// variables, the print operation of the screens, PDF and the preview.

#include "support/files.h"
#include "support/fixture.h"
#include "ui/qt_platform.h"
#include "ui/report_engine.h"
#include "ui/report_preview.h"
#include "ui/report_print.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A small page, so that a few dozen rows take several pages.
const QByteArray kSmall = R"(
[page]
size 100x100
margins 10 10 10 10
font 10
[title]
text "测试清单" size=14 bold align=center
[header]
text "单位：[dwmc]"
[data]
column "卡号" f_kmh width=3
column "姓名" f_khmc width=3
column "余额" f_syje width=2 align=right format=0.00
[summary]
total f_kmh "合计"
total f_khmc count
total f_syje sum
[footer]
text "第 [page] 页 共 [pages] 页" align=center
)";

// List statement for the card table, one row per card in f_id order, with kplb looked up from
// d_kplx by the card's f_kplb code.
const QString kCards =
    QStringLiteral("select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb from d_kpxx a "
                   "order by a.f_id");

// Pads to three digits, so 7 gives "C007" and 40 gives "C040"; from 1000 on the result has five
// characters and cardsOn would no longer pick it up.
QString cardNo(int i) {
    return QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Cards C001.. with balances 1.50, 3.00, ...
void addCards(Fixture &fx, int n) {
    // Card i has balance 1.5 * i, so three cards sum to 1.50 + 3.00 + 4.50 = 9.00 and forty cards
    // sum to 1.5 * 820 = 1230.00.
    for (int i = 1; i <= n; ++i)
        fx.addCard(cardNo(i), QStringLiteral("2"), {{QStringLiteral("f_syje"), 1.5 * i}});
}

// Runs the statement on the data module's Qhykxx list and returns that same list, so every call
// re-runs one shared query rather than opening a new one.
ListQuery *openCards(Fixture &fx, const QString &sql = kCards, const QVariantMap &binds = {}) {
    fx.dm().runQuery(fx.dm().Qhykxx, sql, binds);
    return fx.dm().Qhykxx;
}

// The card numbers printed on a page, in order.
QStringList cardsOn(const QStringList &texts) {
    // Only four-character texts beginning with 'C' count, which keeps captions, totals and a card
    // numbered "0012" out of the result.
    QStringList out;
    for (const QString &t : texts)
        if (t.size() == 4 && t.startsWith(QLatin1Char('C')))
            out << t;
    return out;
}

// Copies every .frf file from the reports folder beside the test executable into the fixture's
// reports folder, where printReport looks for templates.
void installTemplates(Fixture &fx) {
    const QDir from(QCoreApplication::applicationDirPath() + QStringLiteral("/reports"));
    QDir().mkpath(fx.dir() + QStringLiteral("reports"));
    // QFile::copy does not overwrite an existing file, and the result is ignored, so a copy that
    // fails shows up later as a template that cannot be found.
    for (const QString &f : from.entryList({QStringLiteral("*.frf")}, QDir::Files))
        QFile::copy(from.filePath(f), fx.dir() + QStringLiteral("reports/") + f);
}

// Extracts a PDF's text with pdftotext writing to standard output; the caller counts pages by the
// form feed pdftotext puts after each page, and an absent tool or a run past the 60-second wait
// yields little or no text.
QString pdfText(const QString &pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Builds reports from inline or shipped templates against fixture data and checks the page texts,
// totals, print entry point, PDF output and preview.
class TestReport : public QObject {
    Q_OBJECT
  private slots:
    void parseErrorsNameFileAndLine_data();
    void parseErrorsNameFileAndLine();
    void smallListOnePage();
    void emptyListPrintsCaptionsAndZeroTotals();
    void longListOverSeveralPages();
    void fullLastPagePutsSummaryOnANewPage();
    void variablesAndQuotedValues();
    void printOperation();
    void shippedTemplatesLayOutTheirLists_data();
    void shippedTemplatesLayOutTheirLists();
    void pdfAndPageRange();
    void preview();
};

void TestReport::parseErrorsNameFileAndLine_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    // Every row joins this minimal data section, which has the one column a template needs, so
    // each row fails only for its own fault.
    const QByteArray data = "[data]\ncolumn \"卡号\" f_kmh\n";
    QTest::newRow("outside a section") << QByteArray("size A4\n" + data) << 1 << "不在任何段中";
    QTest::newRow("unknown section") << QByteArray(data + "[body]\n") << 3 << "未知的段";
    QTest::newRow("unknown keyword") << QByteArray("[title]\ntxt \"a\"\n" + data) << 2 << "txt";
    QTest::newRow("open quote") << QByteArray(data + "column \"姓名 f_khmc\n") << 3
                                << "引号没有结束";
    QTest::newRow("bad size") << QByteArray("[page]\nsize A9\n" + data) << 2 << "A9";
    QTest::newRow("bad margins") << QByteArray("[page]\nmargins 1 2 x 4\n" + data) << 2 << "x";
    QTest::newRow("margin not a number")
        << QByteArray("[page]\nmargins 1 nan 3 4\n" + data) << 2 << "nan";
    QTest::newRow("font infinite") << QByteArray("[page]\nfont inf\n" + data) << 2 << "inf";
    QTest::newRow("width not a number")
        << QByteArray(data + "column \"额\" f_je width=nan\n") << 3 << "nan";
    QTest::newRow("text size not a number")
        << QByteArray("[title]\ntext \"a\" size=NaN\n" + data) << 2 << "NaN";
    QTest::newRow("bad alignment")
        << QByteArray(data + "column \"额\" f_je align=middle\n") << 3 << "middle";
    QTest::newRow("bad format") << QByteArray(data + "column \"额\" f_je format=#.##\n") << 3
                                << "#.##";
    QTest::newRow("field not a name")
        << QByteArray(data + "column \"额\" f_je;drop\n") << 3 << "不是字段名";
    QTest::newRow("unknown option")
        << QByteArray(data + "column \"额\" f_je colour=red\n") << 3 << "colour";
    QTest::newRow("open variable")
        << QByteArray("[footer]\ntext \"第 [page 页\"\n" + data) << 2 << "]";
    QTest::newRow("total kind") << QByteArray(data + "[summary]\ntotal f_kmh avg\n") << 4 << "avg";
    QTest::newRow("total without column")
        << QByteArray(data + "[summary]\ntotal f_je sum\n") << 4 << "f_je";
    QTest::newRow("not utf-8") << QByteArray(data + "[title]\ntext \"\xbf\xa8\"\n") << 4 << "UTF-8";
    QTest::newRow("no columns") << QByteArray("[page]\nsize A4\n") << 0 << "没有列";
}

void TestReport::parseErrorsNameFileAndLine() {
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, reason);
    try {
        parseReportTemplate(content, QStringLiteral("reports/bad.frf"));
        QFAIL("accepted");
    } catch (const ReportError &e) {
        // Line-bound errors start with the file name and the line; a file-level error starts with
        // the file name and the colon only.
        const QString expected = line > 0 ? QStringLiteral("reports/bad.frf 第 %1 行：").arg(line)
                                          : QStringLiteral("reports/bad.frf：");
        QVERIFY2(e.text().startsWith(expected), qPrintable(e.text()));
        QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
    }
}

void TestReport::smallListOnePage() {
    Fixture fx;
    addCards(fx, 3);
    // A card number that is not 'C' plus three digits, and a balance exactly halfway between
    // cents, to check formatting rather than the raw value.
    fx.addCard(QStringLiteral("0012"), QStringLiteral("2"), {{QStringLiteral("f_syje"), 2.675}});
    const Report r(parseReportTemplate(kSmall, QStringLiteral("t.frf")), openCards(fx));
    QCOMPARE(r.pageCount(), 1);
    const QStringList texts = r.pageTexts(0);
    // The first five texts are the title, the header with [dwmc] filled in by the fixture, then
    // the three column captions in template order.
    QCOMPARE(texts.mid(0, 5), (QStringList{"测试清单", "单位：示范商店", "卡号", "姓名", "余额"}));
    QCOMPARE(cardsOn(texts), (QStringList{"C001", "C002", "C003"}));
    // Rows as the template formats them, leading zeros kept.
    QVERIFY(texts.contains("1.50") && texts.contains("4.50"));
    // 2.675 is printed with format=0.00 as "2.68", and the sum 9.00 + 2.675 = 11.675 is printed as
    // "11.68".
    QVERIFY(texts.contains("0012") && texts.contains("2.68"));
    // Totals: the text, the number of rows, the sum; then the footer.
    QCOMPARE(texts.mid(texts.size() - 4), (QStringList{"合计", "4", "11.68", "第 1 页 共 1 页"}));
    // Asking for a page past the last one gives an empty list rather than an error.
    QCOMPARE(r.pageTexts(1), QStringList());
}

void TestReport::emptyListPrintsCaptionsAndZeroTotals() {
    Fixture fx;
    // Appends a second [title] section, whose text follows the first title; "[[" prints as a
    // single literal "[" instead of starting a variable.
    const QByteArray tpl = kSmall + "[title]\ntext \"[[注] 只印标题\"\n";
    const Report r(parseReportTemplate(tpl, QStringLiteral("t.frf")), openCards(fx));
    QCOMPARE(r.pageCount(), 1);
    // With no rows the captions, footer and totals still print: the text total, a count of 0 and a
    // sum of 0.00.
    QCOMPARE(r.pageTexts(0), (QStringList{"测试清单", "[注] 只印标题", "单位：示范商店", "卡号",
                                          "姓名", "余额", "合计", "0", "0.00", "第 1 页 共 1 页"}));
    // A closed list prints like an empty one.
    fx.dm().Qhykxx->close();
    const Report closed(parseReportTemplate(kSmall, QStringLiteral("t.frf")), fx.dm().Qhykxx);
    QCOMPARE(closed.pageCount(), 1);
    QVERIFY(cardsOn(closed.pageTexts(0)).isEmpty());
}

void TestReport::longListOverSeveralPages() {
    Fixture fx;
    addCards(fx, 40);
    const Report r(parseReportTemplate(kSmall, QStringLiteral("t.frf")), openCards(fx));
    // Forty rows cannot fit on one page of 100 mm with 10 mm margins, so the exact count is left
    // to the layout.
    QVERIFY(r.pageCount() >= 4);
    QStringList all;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList texts = r.pageTexts(p);
        // The title prints on the first page only, while the header, captions and footer repeat on
        // every page and the summary appears on the last page only.
        QCOMPARE(texts.contains("测试清单"), p == 0);
        QCOMPARE(texts.count("单位：示范商店"), 1);
        QVERIFY(texts.contains("卡号") && texts.contains("姓名") && texts.contains("余额"));
        QCOMPARE(texts.count(QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(r.pageCount())), 1);
        QCOMPARE(texts.contains("合计"), p == r.pageCount() - 1);
        // Full middle pages must hold as many rows as page 1, so only the first page (title) and
        // the last (partly filled) may differ.
        if (p > 0 && p < r.pageCount() - 1)
            QCOMPARE(cardsOn(texts).size(), cardsOn(r.pageTexts(1)).size());
        all << cardsOn(texts);
    }
    // Every row once, in the list's order; fewer on the first page (the title).
    QStringList expected;
    for (int i = 1; i <= 40; ++i)
        expected << cardNo(i);
    QCOMPARE(all, expected);
    QVERIFY(cardsOn(r.pageTexts(0)).size() < cardsOn(r.pageTexts(1)).size());
    const QStringList last = r.pageTexts(r.pageCount() - 1);
    // The summary is followed by the footer, so it sits at the last four texts minus one: count 40
    // and sum 1230.00.
    QCOMPARE(last.mid(last.size() - 4, 3), (QStringList{"合计", "40", "1230.00"}));

    // Search ignores case: "c040" finds C040, which only the last page holds.
    QCOMPARE(r.findText(QStringLiteral("c040"), 0), r.pageCount() - 1);
    // The search starts at the given page and wraps past the end, so the title is found on page 0
    // when starting from page 1.
    QCOMPARE(r.findText(QStringLiteral("测试清单"), 1), 0); // goes round
    QCOMPARE(r.findText(QStringLiteral("C999"), 0), -1);
}

void TestReport::fullLastPagePutsSummaryOnANewPage() {
    Fixture fx;
    addCards(fx, 40);
    const ReportTemplate tpl = parseReportTemplate(kSmall, QStringLiteral("t.frf"));
    // The first page of the 40-card report is full, so its row count is how many rows page 0 can
    // take.
    const int perFirstPage =
        static_cast<int>(cardsOn(Report(tpl, openCards(fx)).pageTexts(0)).size());
    const QString limited =
        QStringLiteral("select a.*,'' as kplb from d_kpxx a where a.f_id <= :n order by a.f_id");
    // If, say, 6 rows fit on page 0, n = 5 leaves room for the summary on that page, while n = 6
    // fills it and pushes the summary onto page 2.
    for (int n : {perFirstPage - 1, perFirstPage}) {
        const Report r(tpl, openCards(fx, limited, {{QStringLiteral("n"), n}}));
        const bool full = n == perFirstPage;
        QCOMPARE(r.pageCount(), full ? 2 : 1);
        QCOMPARE(static_cast<int>(cardsOn(r.pageTexts(0)).size()), n);
        const QStringList last = r.pageTexts(r.pageCount() - 1);
        QCOMPARE(last.at(last.size() - 4), QStringLiteral("合计"));
        if (full)
            QVERIFY(cardsOn(last).isEmpty() && last.contains("卡号"));
    }
}

void TestReport::variablesAndQuotedValues() {
    Fixture fx;
    const QByteArray tpl = "[title]\ntext \"会员卡号：[hykh] 日期：[date] [czy]\"\n"
                           "[data]\ncolumn \"卡号\" f_kmh\n";
    const ReportTemplate t = parseReportTemplate(tpl, QStringLiteral("v.frf"));
    // Builds a report with hykh bound to the given value and returns the first text on page 0,
    // which is the title line.
    auto title = [&](const QVariant &v) {
        return Report(t, openCards(fx), {{QStringLiteral("hykh"), v}}).pageTexts(0).first();
    };
    // A value in single quotes prints without them, a doubled quote inside prints as one, ''
    // prints empty, and a number prints as it is; [date] and [czy] come from the fixture.
    QCOMPARE(title(QStringLiteral("'0012'")),
             QStringLiteral("会员卡号：0012 日期：2024-06-15 管理员"));
    QCOMPARE(title(QStringLiteral("'O''Neil'")),
             QStringLiteral("会员卡号：O'Neil 日期：2024-06-15 管理员"));
    QCOMPARE(title(QStringLiteral("''")), QStringLiteral("会员卡号： 日期：2024-06-15 管理员"));
    QCOMPARE(title(12), QStringLiteral("会员卡号：12 日期：2024-06-15 管理员"));
    try {
        Report(t, openCards(fx));
        QFAIL("a variable without a value was accepted");
    } catch (const ReportError &e) {
        QCOMPARE(e.text(), QStringLiteral("v.frf 第 2 行：变量 [hykh] 没有值"));
    }
}

void TestReport::printOperation() {
    Fixture fx;
    addCards(fx, 2);
    ListQuery *list = openCards(fx);
    const QString dir = fx.dir() + QStringLiteral("reports/");

    // No folder, no file: the message, and nothing shown.
    QVERIFY(!printReport(nullptr, QStringLiteral("hykxxb.frf"), list));
    // Without a reports folder printReport returns false after one error message and never hands a
    // report to the platform for display.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"error", "找不到报表文件！"}}));
    QVERIFY(fx.fake().reports.isEmpty());

    // The template is read afresh at every print.
    QDir().mkpath(dir);
    QVERIFY(
        writeFile(dir + "mine.frf", "[title]\ntext \"第一版\"\n[data]\ncolumn \"卡号\" f_kmh\n"));
    QVERIFY(printReport(nullptr, QStringLiteral("mine.frf"), list));
    QVERIFY(
        writeFile(dir + "mine.frf", "[title]\ntext \"第二版\"\n[data]\ncolumn \"卡号\" f_kmh\n"));
    QVERIFY(printReport(nullptr, QStringLiteral("mine.frf"), list));
    // Each successful print adds one report to the fake platform, which records the template's
    // full path and the text of each page.
    QCOMPARE(fx.fake().reports.size(), 2);
    QCOMPARE(fx.fake().reports.at(0).fileName, dir + "mine.frf");
    QCOMPARE(fx.fake().reports.at(0).pages.at(0).first(), QStringLiteral("第一版"));
    QCOMPARE(fx.fake().reports.at(1).pages.at(0).first(), QStringLiteral("第二版"));
    QCOMPARE(cardsOn(fx.fake().reports.at(1).pages.at(0)), (QStringList{"C001", "C002"}));

    // A template that cannot be read: the plain box with file and line, no preview.
    fx.fake().clear();
    QVERIFY(writeFile(dir + "mine.frf", "[data]\ncolumn \"卡号\" f_kmh\ncolumn 姓名\n"));
    QVERIFY(!printReport(nullptr, QStringLiteral("mine.frf"), list));
    QCOMPARE(fx.fake().messages.size(), 1);
    QCOMPARE(fx.fake().messages.at(0).kind, QStringLiteral("plain"));
    QVERIFY(fx.fake().messages.at(0).text.startsWith(dir + "mine.frf 第 3 行："));
    // clear() leaves the recorded reports in place, so a count still at 2 shows that no report was
    // displayed.
    QCOMPARE(fx.fake().reports.size(), 2);

    // A list whose statement the database refuses: the plain box.
    fx.fake().clear();
    QVERIFY(
        writeFile(dir + "sum.frf", "[data]\ncolumn \"卡号\" f_kmh\n[summary]\ntotal f_kmh sum\n"));
    // The list was opened before the drop, so the failure comes from the database while the print
    // is being prepared and must surface as a single plain message.
    fx.exec(QStringLiteral("drop table d_kpxx"));
    QVERIFY(!printReport(nullptr, QStringLiteral("sum.frf"), list));
    QCOMPARE(fx.fake().messages.size(), 1);
    QCOMPARE(fx.fake().messages.at(0).kind, QStringLiteral("plain"));
    QCOMPARE(fx.fake().reports.size(), 2);
}

void TestReport::shippedTemplatesLayOutTheirLists_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");
    const QString kplb = QStringLiteral("(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb");
    // Each row gives a template, the statement that feeds it and texts that must all appear on its
    // single page.
    QTest::newRow("card list") << "hykxxb.frf"
                               << "select a.*," + kplb + " from d_kpxx a order by a.f_id"
                               << QStringList{"会员卡信息一览表", "卡内积分", "K01", "储值卡",
                                              "120.50",           "合计",     "2"};
    QTest::newRow("lost cards")
        << "hykxxb1.frf"
        << "select a.*," + kplb + " from d_kpxx a where f_flag='挂失' order by a.f_id"
        << QStringList{
               "会员卡挂失一览表", "挂失时间", "2024-06-01 09:00:00", "K02", "合计", "80.00"};
    QTest::newRow("renewals") << "hykxfjlb.frf"
                              << "select a.*," + kplb + " from d_xfjl a order by f_id"
                              << QStringList{"会员卡续费记录表", "续费金额", "K01",   "储值卡",
                                             "100.00",           "合计",     "150.00"};
    QTest::newRow("exchanges")
        << "hykxfjlb.frf"
        << "select a.* from d_jfjl a order by f_id"
        << QStringList{
               "会员卡兑换积分记录表", "兑换积分", "兑换礼物", "积分卡", "雨伞", "300", "合计"};
    QTest::newRow("issues") << "hykbljlb.frf"
                            << "select a.*," + kplb + " from d_kpxx a order by a.f_id"
                            << QStringList{
                                   "会员卡办理统计表", "初始金额", "K02", "合计", "2", "300.00"};
    QTest::newRow("losses") << "hykgsjlb.frf"
                            << "select a.* from d_kpxx a where f_gssj<>'-' order by a.f_id"
                            << QStringList{"会员卡挂失统计表", "挂失时间", "K02", "合计", "1"};
    // The statement merges renewals and exchanges for one card by date, bound to :card, which the
    // test sets to K01.
    QTest::newRow("statement")
        << "hyklsb.frf"
        << "select * from (select f_id,f_rq,'续费' as f_lx,f_xfje,f_bz from d_xfjl where "
           "f_kmh=:card union all select f_id,f_rq,'兑换' as f_lx,f_xfje,f_lw as f_bz from "
           "d_jfjl a where f_kmh=:card) a order by f_rq"
        << QStringList{"会员卡续费/消费历史记录", "会员卡号：K01", "金额(元)", "续费", "100.00"};
    QTest::newRow("consumption") << "hyxsjlb.frf"
                                 << "select a.*," + kplb + " from d_xsjl a order by a.f_id"
                                 << QStringList{"会员消费刷卡记录表", "消费金额", "K01",
                                                "10:15:00",           "合计",     "33.30"};
}

void TestReport::shippedTemplatesLayOutTheirLists() {
    QFETCH(QString, file);
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    Fixture fx;
    installTemplates(fx);
    // K01 is card type 2 with balance 120.50; K02 is type 1, marked lost with a loss time, and is
    // the source of the lost-card and loss rows.
    fx.addCard(QStringLiteral("K01"), QStringLiteral("2"),
               {{QStringLiteral("f_syje"), 120.5}, {QStringLiteral("f_csje"), 100.0}});
    fx.addCard(QStringLiteral("K02"), QStringLiteral("1"),
               {{QStringLiteral("f_flag"), QStringLiteral("挂失")},
                {QStringLiteral("f_gssj"), QStringLiteral("2024-06-01 09:00:00")},
                {QStringLiteral("f_syje"), 80.0},
                {QStringLiteral("f_csje"), 200.0}});
    // One renewal per card (100 and 50, total 150.00), one exchange of 300 points for a gift and
    // one sale of 33.3 feed the record templates.
    fx.exec("insert into d_xfjl(f_rq,f_kmh,f_khmc,f_xfje,f_bz,f_kplb) values"
            "('2024-06-02','K01','甲',100,'','2'),('2024-06-03','K02','乙',50,'','1')");
    fx.exec("insert into d_jfjl(f_rq,f_kmh,f_kplb,f_khmc,f_xfje,f_lw,f_bz) values"
            "('2024-06-04','K01','积分卡','甲',300,'雨伞','')");
    fx.exec("insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz) values"
            "('K01','2','甲',33.3,33.3,'2024-06-05','10:15:00','')");
    // The :card binding is supplied only to statements that contain it.
    fx.dm().runQuery(fx.dm().Qls, sql,
                     sql.contains(":card") ? QVariantMap{{"card", "K01"}} : QVariantMap{});
    // hykh is passed quoted as a template would receive it, so a template that prints [hykh] shows
    // K01.
    QVERIFY(printReport(nullptr, file, fx.dm().Qls, {{QStringLiteral("hykh"), "'K01'"}}));
    QVERIFY2(fx.fake().messages.isEmpty(), qPrintable(fx.fake().lastText()));
    QCOMPARE(fx.fake().reports.size(), 1);
    const QList<QStringList> pages = fx.fake().reports.at(0).pages;
    QCOMPARE(pages.size(), 1);
    for (const QString &text : expected)
        QVERIFY2(pages.at(0).contains(text), qPrintable(text + " | " + pages.at(0).join('|')));
    // Every shipped template must end with this footer, filled with the fixture's date and page 1
    // of 1.
    QVERIFY(pages.at(0).contains(QStringLiteral("打印日期：2024-06-15    第 1 页  共 1 页")));
}

void TestReport::pdfAndPageRange() {
    Fixture fx;
    addCards(fx, 40);
    const Report r(parseReportTemplate(kSmall, QStringLiteral("t.frf")), openCards(fx));
    const QString pdf = fx.dir() + QStringLiteral("out.pdf");
    // A file already at the path checks that writePdf replaces it on success.
    QVERIFY(writeFile(pdf, "old"));
    QVERIFY(r.writePdf(pdf));
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    QVERIFY(!QFile::exists(pdf + ".part"));
    // Stopped half way: false, and the file written before stays as it was.
    const QByteArray whole = readFile(pdf);
    QList<int> told;
    // The callback receives the pages done and the total; returning false at done = 2 stops the
    // write, so it is called with 0, 1 and 2 and writePdf returns false.
    QVERIFY(!r.writePdf(pdf, [&told, &r](int done, int total) {
        told << done;
        return total == r.pageCount() && done < 2;
    }));
    QCOMPARE(told, (QList<int>{0, 1, 2}));
    // After a stopped write the earlier PDF is byte-for-byte unchanged and no ".part" file is left
    // behind.
    QCOMPARE(readFile(pdf), whole);
    QVERIFY(!QFile::exists(pdf + ".part"));

    // QPainter logs this warning when the output file cannot be opened; declaring it keeps the
    // test from flagging the message.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!r.writePdf(fx.dir() + QStringLiteral("no/such/folder/out.pdf")));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fx.dir() + QStringLiteral("range.pdf"));
    // Prints from page index 1 to page index 2 inclusive, so the PDF holds the second and third
    // pages only.
    QVERIFY(r.print(printer, 1, 2));
    // A printer that cannot make copies itself gets each copy in turn.
    QPrinter copies(QPrinter::HighResolution);
    copies.setOutputFormat(QPrinter::PdfFormat);
    copies.setOutputFileName(fx.dir() + QStringLiteral("copies.pdf"));
    copies.setCopyCount(2);
    // Two copies of pages 0 and 1 must give four pages in the order 0, 1, 0, 1, which the checks
    // below confirm.
    QVERIFY(r.print(copies, 0, 1));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    // pdftotext drops the blanks between Chinese words.
    const QString all = pdfText(pdf).remove(QLatin1Char(' '));
    QCOMPARE(all.count(QLatin1Char('\f')), r.pageCount());
    for (const char *s : {"测试清单", "卡号", "C001", "C040", "合计", "1230.00"})
        QVERIFY2(all.contains(s), qPrintable(s));
    // With blanks removed, the last footer shows the page count twice, for example 第4页共4页 for four
    // pages.
    QVERIFY(all.contains(QStringLiteral("第%1页共%1页").arg(r.pageCount())));

    const QString range = pdfText(fx.dir() + QStringLiteral("range.pdf")).remove(QLatin1Char(' '));
    QCOMPARE(range.count(QLatin1Char('\f')), 2);
    QVERIFY(!range.contains("测试清单") && !range.contains("C001"));
    for (const QString &card : cardsOn(r.pageTexts(1)) + cardsOn(r.pageTexts(2)))
        QVERIFY2(range.contains(card), qPrintable(card));
    // The range must stop before page index 3, so that page's first card must not appear.
    QVERIFY(!range.contains(cardsOn(r.pageTexts(3)).first()));
    QVERIFY(range.contains(QStringLiteral("第2页")) && range.contains(QStringLiteral("第3页")));

    const QString twice = pdfText(fx.dir() + QStringLiteral("copies.pdf"));
    QCOMPARE(twice.count(QLatin1Char('\f')), 4);
    QCOMPARE(twice.count(QStringLiteral("测试清单")), 2);
    // C001 found again after the first card of page 1 shows the first page reprinted after the
    // second, one copy after another.
    QVERIFY(twice.indexOf(QStringLiteral("C001"), twice.indexOf(cardsOn(r.pageTexts(1)).first())) >
            0);
}

void TestReport::preview() {
    Fixture fx;
    addCards(fx, 40);
    const Report r(parseReportTemplate(kSmall, QStringLiteral("t.frf")), openCards(fx));
    ReportPreview p(r);
    QCOMPARE(p.currentPage(), 0);
    QVERIFY(!p.pageImage().isNull());
    // Finds an action by its object name and triggers it as a toolbar click would.
    auto trigger = [&p](const char *name) {
        p.findChild<QAction *>(QString::fromLatin1(name))->trigger();
    };
    trigger("nextPage");
    QCOMPARE(p.currentPage(), 1);
    trigger("lastPage");
    QCOMPARE(p.currentPage(), r.pageCount() - 1);
    trigger("nextPage");
    // Next on the last page stays there instead of wrapping or going past the end.
    QCOMPARE(p.currentPage(), r.pageCount() - 1);
    trigger("firstPage");
    trigger("previousPage");
    // Previous on the first page stays at page 0.
    QCOMPARE(p.currentPage(), 0);

    // Find jumps to the next page holding the text.
    p.findChild<QLineEdit *>(QStringLiteral("findText"))->setText(QStringLiteral(" C030 "));
    trigger("findNext");
    QCOMPARE(p.currentPage(), r.findText(QStringLiteral("C030"), 0));
    // C030 cannot be on page 0 or 1, so this shows the search moved the preview to another page.
    QVERIFY(p.currentPage() > 1);
    p.findChild<QLineEdit *>(QStringLiteral("findText"))->setText(QStringLiteral("C999"));
    trigger("findNext");
    // A failed search leaves the page and shows one information message quoting the text searched
    // for.
    QCOMPARE(fx.fake().messages, (QList<Message>{{"information", "找不到“C999”。"}}));

    // Zoom: actual size is 96 pixels an inch; steps up and down from there.
    p.setZoom(ReportPreview::ZoomMode::Fixed, 1.0);
    // At 1.0 a 100 mm page is 100 / 25.4 * 96 ≈ 377.95 pixels wide, rounded to 378.
    QCOMPARE(p.pageImage().width(), qRound(100 / 25.4 * 96));
    trigger("zoomIn");
    QCOMPARE(p.zoom(), 1.25);
    trigger("zoomOut");
    trigger("zoomOut");
    // Each step is 0.25: zoom in from 1.0 gives 1.25, and two steps out give 1.0 and then 0.75.
    QCOMPARE(p.zoom(), 0.75);
    trigger("fitPage");
    QCOMPARE(p.zoomMode(), ReportPreview::ZoomMode::FitPage);

    // Save as PDF through the seam's file dialog; cancelling writes nothing.
    const QString pdf = fx.dir() + QStringLiteral("saved");
    // The fake platform answers the next file dialog with this name; ".pdf" is added because the
    // name has no extension.
    fx.fake().fileNames << pdf;
    trigger("savePdf");
    QVERIFY(readFile(pdf + ".pdf").startsWith("%PDF"));
    trigger("savePdf");
    // The second save finds no queued name, which counts as cancelling, so still only one PDF
    // exists in the fixture folder.
    QCOMPARE(QDir(fx.dir()).entryList({QStringLiteral("*.pdf")}).size(), 1);

    // The production seam shows the preview modally and returns once it is closed.
    QtPlatform qt;
    bool shown = false;
    // The callback receives the next modal widget, records whether it is a ReportPreview and
    // closes it so showReport can return.
    whenModal([&shown](QWidget *w) {
        shown = qobject_cast<ReportPreview *>(w) != nullptr;
        w->close();
    });
    qt.showReport(nullptr, r);
    QVERIFY(shown);
}

// Generates main, which runs every private slot of TestReport; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReport)
#include "test_report.moc"
