// The paging list model: counts, pages, current row, footer figures.
#include "core/list_query.h"
#include "support/fixture.h"
#include "ui/data_grid.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

class TestListQuery : public QObject {
    Q_OBJECT

    static void addRecords(Fixture &fx, int n) {
        // Inserts n rows in one transaction. Row i gets f_kmh equal to i as text and 0.10 in both
        // f_je and f_xfje, so the tests' sums follow from n: 1000 rows give 100.00 and 300 rows
        // give 30.00.
        Transaction t(fx.dm().Conn());
        for (int i = 0; i < n; ++i)
            fx.exec(
                "insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz,f_czy,f_czwz)"
                " values(:k,'1','会员',:je,:je,'2024-01-01','10:00:00','','0000',0)",
                {{"k", QString::number(i)}, {"je", 0.10}});
        t.commit();
    }

  private slots:
    void pagesThroughManyRows() {
        Fixture fx;
        addRecords(fx, 1000);
        ListQuery *q = fx.dm().Qxsjl;
        // The tester watches the model while open() runs and fails the test on any inconsistent
        // row count or signal.
        QAbstractItemModelTester tester(q, QAbstractItemModelTester::FailureReportingMode::QtTest);
        q->open();
        QCOMPARE(q->rowCount(), 1000);
        QCOMPARE(q->currentRow(), 0);
        // Rows come from different pages and keep their order.
        QCOMPARE(q->value(0, "f_kmh").toString(), QStringLiteral("0"));
        // Rows 0, 700 and 999 sit far apart, so each read reaches a different part of the list and
        // must still match the statement's order.
        QCOMPARE(q->value(700, "f_kmh").toString(), QStringLiteral("700"));
        QCOMPARE(q->value(999, "f_kmh").toString(), QStringLiteral("999"));
        // f_xfsj, kplb and f_wz are calculated columns: f_xfsj joins f_rq and f_sj with a space,
        // while kplb and f_wz are the texts the list gives for f_kplb '1' and f_czwz 0.
        QCOMPARE(q->value(3, "f_xfsj").toString(), QStringLiteral("2024-01-01 10:00:00"));
        QCOMPARE(q->value(3, "kplb").toString(), QStringLiteral("积分卡"));
        QCOMPARE(q->value(3, "f_wz").toString(), QStringLiteral("本店"));
        // Footer figures cover the whole statement, not just the rows read above: 1000 rows of
        // 0.10 give 100.00.
        const QVariantList f = q->aggregates({"count(*)", "sum(f_xfje)"});
        QCOMPARE(f.at(0).toInt(), 1000);
        QCOMPARE(QString::number(f.at(1).toDouble(), 'f', 2), QStringLiteral("100.00"));
        int streamed = 0;
        // forEachRow must visit each of the 1000 rows once, not only those already read.
        q->forEachRow([&](const QSqlRecord &) { ++streamed; });
        QCOMPARE(streamed, 1000);
    }

    void boundStatementAndRefresh() {
        Fixture fx;
        addRecords(fx, 10);
        ListQuery *q = fx.dm().Qskjl;
        // f_kmh is text, so >= '5' keeps '5' to '9': five rows, ordered by f_id as 5, 6, 7, 8, 9.
        fx.dm().runQuery(q, "select * from d_xsjl where f_kmh>=:k order by f_id", {{"k", "5"}});
        QCOMPARE(q->recordCount(), 5);
        // Row 3 is the row with f_kmh '8', the one updated next.
        q->setCurrentRow(3);
        fx.exec("update d_xsjl set f_bz='改' where f_kmh='8'");
        // Refresh rereads the statement but keeps the current row, so row 3 now shows the new
        // f_bz.
        q->refresh();
        QCOMPARE(q->currentRow(), 3);
        QCOMPARE(q->current("f_bz").toString(), QStringLiteral("改"));
        QVERIFY(q->locate("f_kmh", "6"));
        // '6' is second in the order 5..9, hence row 1.
        QCOMPARE(q->currentRow(), 1);
        fx.exec("delete from d_xsjl");
        // With every row deleted, the refresh leaves no rows and the current row falls to -1.
        q->refresh();
        QVERIFY(q->isEmpty());
        QCOMPARE(q->currentRow(), -1);
    }

    void countsIgnoreOnlyTheFinalOrder() {
        Fixture fx;
        addRecords(fx, 5);
        // One extra row of 50 whose f_bz holds the words 'order by' as data.
        fx.exec("insert into d_xfjl(f_rq,f_kmh,f_khmc,f_xfje,f_bz,f_czsj,f_czy)"
                " values('2024-01-02','1','会员',50,'order by x','2024-01-02 09:00:00','0000')");
        ListQuery *q = fx.dm().Qls;
        // Six rows are expected: the five from addRecords and the one above. The sum is 5 x 0.10 +
        // 50 = 50.5, counted with the trailing order clause stripped.
        fx.dm().runQuery(q, q->statement() + " order by f_rq");
        QCOMPARE(q->recordCount(), 6);
        QCOMPARE(q->aggregates({"sum(f_xfje)"}).at(0).toDouble(), 50.5);
        // Here 'order by' also appears inside the subquery and inside a string literal, and the
        // final clause has odd case and spacing; only that final clause may be stripped, leaving
        // one row.
        fx.dm().runQuery(q, "select * from (select * from d_xfjl order by f_id) "
                            "where f_bz='order by x' Order  By f_id");
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->current("f_bz").toString(), QStringLiteral("order by x"));
    }

    void failedStatementLeavesListClosed() {
        Fixture fx;
        ListQuery *q = fx.dm().Qskjl;
        // An unknown table makes the statement fail with DbError; the list must then be closed
        // with no rows.
        QVERIFY_THROWS_EXCEPTION(DbError, fx.dm().runQuery(q, "select * from nosuch"));
        QVERIFY(!q->isOpen());
        QCOMPARE(q->rowCount(), 0);
    }

    void calculatedRuleText() {
        Fixture fx;
        // The test inserts no rows, so these two come from the data Fixture starts with; ms is
        // text built from each row's figures.
        fx.dm().Qlx->open();
        QCOMPARE(fx.dm().Qlx->value(0, "ms").toString(), QStringLiteral("每消费10元积1分"));
        QCOMPARE(fx.dm().Qlx->value(1, "ms").toString(),
                 QStringLiteral("每交费100元,卡内充值110元"));
    }

    // A list opened before cards are issued, lost or deleted keeps its rows:
    // none shift, none show twice, the last one stays in reach; a refresh
    // takes the writes in.
    void writesDoNotShiftAnOpenList() {
        Fixture fx;
        // 600 rows with keys C0002 to C1200 in steps of 2 (row r holds C(2r+2)), which leaves the
        // odd keys free to insert between them.
        fx.exec("with recursive n(i) as (select 1 union all select i+1 from n where i<600) "
                "insert into d_kpxx(f_kmh,f_kplb,f_khmc,f_flag) "
                "select printf('C%04d',i*2),'1','会员','正常' from n");
        ListQuery *q = fx.dm().Qkpxx;
        fx.dm().runQuery(q, "select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb "
                            "from d_kpxx a where f_flag='正常' order by a.f_kmh");
        QCOMPARE(q->value(0, "f_kmh").toString(), QStringLiteral("C0002"));
        // These writes happen after the list is open. C0001 would sort first, C0004 (row 1) leaves
        // the f_flag filter, and C0602 (row 300, i = 301) is deleted.
        fx.addCard("C0001", "1");
        fx.exec("update d_kpxx set f_flag='挂失' where f_kmh='C0004'");
        fx.exec("delete from d_kpxx where f_kmh='C0602'");
        // The count stays at the 600 read when the list opened.
        QCOMPARE(q->recordCount(), 600);
        QSet<QString> seen;
        // Every row but 300 still shows its opening key, including C0004 at row 1, which no longer
        // matches the filter.
        for (int row = 0; row < q->recordCount(); ++row) {
            const QString kmh = q->value(row, "f_kmh").toString();
            if (row == 300) {
                QVERIFY(kmh.isEmpty()); // deleted meanwhile
                continue;
            }
            QCOMPARE(kmh, QString::asprintf("C%04d", (row + 1) * 2));
            seen.insert(kmh);
        }
        // The 600 rows less the deleted one at row 300 give 599 distinct keys.
        QCOMPARE(seen.size(), 599);
        // The last key stays at its opening row 599, and C0001, written after opening, is not
        // found.
        QVERIFY(q->locate("f_kmh", "C1200"));
        QCOMPARE(q->currentRow(), 599);
        QVERIFY(!q->locate("f_kmh", "C0001"));
        // An export or a report walks the same rows: the card issued since
        // stays out (the deleted and the lost one are gone from the statement).
        QStringList walked;
        q->forEachRowValues({"f_kmh"}, [&](const QVariantList &v) {
            walked << v.at(0).toString();
            return true;
        });
        // 598 is 600 less C0602 (deleted) and C0004 (no longer matching the f_flag filter); C0001
        // is not added.
        QCOMPARE(walked.size(), 598);
        QCOMPARE(walked.first(), QStringLiteral("C0002"));
        QVERIFY(!walked.contains("C0001"));

        q->refresh();
        // After the refresh, 600 + 1 (C0001) - 2 (C0004 and C0602) = 599. C0001 comes first, and
        // C0006 follows C0002 because C0004 is gone.
        QCOMPARE(q->recordCount(), 599);
        QCOMPARE(q->value(0, "f_kmh").toString(), QStringLiteral("C0001"));
        QCOMPARE(q->value(1, "f_kmh").toString(), QStringLiteral("C0002"));
        QCOMPARE(q->value(2, "f_kmh").toString(), QStringLiteral("C0006"));
    }

    // Beyond the snapshot size, rows written after the opening stay out.
    void largeListKeepsNewRowsOut() {
        Fixture fx;
        // 200100 rows, K000001 to K200100, so row r holds K(r+1).
        fx.exec("with recursive n(i) as (select 1 union all select i+1 from n where i<200100) "
                "insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_czwz) "
                "select printf('K%06d',i),'1','会员',1,1,'2024-01-01','10:00:00',0 from n");
        ListQuery *q = fx.dm().Qxsjl;
        fx.dm().runQuery(q, "select * from d_xsjl order by f_kmh");
        QCOMPARE(q->value(256, "f_kmh").toString(), QStringLiteral("K000257"));
        // K000000 sorts before every row; if it were taken in, every row would move down by one.
        fx.exec("insert into d_xsjl(f_kmh,f_je,f_xfje) values('K000000',1,1)");
        QCOMPARE(q->recordCount(), 200100);
        // Rows 512 and 200099 still hold K000513 and K200100, so the new row shifted nothing.
        QCOMPARE(q->value(512, "f_kmh").toString(), QStringLiteral("K000513"));
        QCOMPARE(q->value(200099, "f_kmh").toString(), QStringLiteral("K200100"));
        QVERIFY(q->locate("f_kmh", "K000600"));
        QCOMPARE(q->currentRow(), 599);
        int walked = 0;
        QString first;
        // The walk sees all 200100 opening rows and starts at K000001, not at the later K000000.
        q->forEachRow([&](const QSqlRecord &r) {
            if (walked++ == 0)
                first = r.value("f_kmh").toString();
        });
        QCOMPARE(walked, 200100);
        QCOMPARE(first, QStringLiteral("K000001"));
        q->refresh();
        // The refresh takes the insert in: 200101 rows, with K000000 first.
        QCOMPARE(q->recordCount(), 200101);
        QCOMPARE(q->value(0, "f_kmh").toString(), QStringLiteral("K000000"));
    }

    // The far end of a long list is read from the end in the opposite
    // order: its rows are the same, in the same order, as read from the start.
    void longListReadFromEitherEndAgrees() {
        Fixture fx;
        addRecords(fx, 3000);
        // f_rq becomes the 1st to 7th day by f_id modulo 7; the filter >= the 2nd drops the rows
        // where f_id % 7 == 0.
        fx.exec("update d_xsjl set f_rq=printf('2024-01-%02d',1+f_id%7)");
        const QString sql = "select * from d_xsjl a where f_rq>=:a order by a.f_rq desc, a.f_id";
        // Both lists run the same statement. down is read from its last row backwards, up from its
        // first row forwards.
        ListQuery *down = fx.dm().Qxsjl;
        ListQuery *up = fx.dm().Qskjl;
        fx.dm().runQuery(down, sql, {{"a", "2024-01-02"}});
        fx.dm().runQuery(up, sql, {{"a", "2024-01-02"}});
        // The new row's date, the 9th, sorts first under f_rq desc, so taking it in would shift
        // every row.
        fx.exec("insert into d_xsjl(f_kmh,f_rq) values('new','2024-01-09')");
        QCOMPARE(up->recordCount(), down->recordCount());
        QStringList fromEnd, fromStart;
        // Prepending while walking backwards rebuilds the forward order for the comparison.
        for (int row = down->recordCount() - 1; row >= 0; --row)
            fromEnd.prepend(down->value(row, "f_id").toString());
        for (int row = 0; row < up->recordCount(); ++row)
            fromStart << up->value(row, "f_id").toString();
        QCOMPARE(fromEnd, fromStart);
        // A plain query gives the reference order; the row written after opening is skipped to
        // match what the lists saw.
        QSqlQuery q(fx.dm().Conn());
        q.prepare(sql);
        q.bindValue(":a", "2024-01-02");
        QVERIFY(q.exec());
        QStringList direct;
        while (q.next())
            if (q.value("f_kmh").toString() != "new") // written after the opening
                direct << q.value("f_id").toString();
        QCOMPARE(fromStart, direct);
    }

    // A long union of two tables repeats keys: its rows are still listed
    // once each, in the statement's order.
    void longListWithRepeatedKeysShowsEveryRow() {
        Fixture fx;
        addRecords(fx, 1500);
        // Copies the 1500 rows into d_xfjl, so each f_id value appears once in each table.
        fx.exec("insert into d_xfjl(f_rq,f_kmh,f_xfje) select f_rq,f_kmh,1 from d_xsjl");
        ListQuery *q = fx.dm().Qls;
        fx.dm().runQuery(q, "select f_id,f_kmh,'a' as src from d_xsjl union all "
                            "select f_id,f_kmh,'b' as src from d_xfjl order by src,f_id");
        // 1500 rows with src 'a' come first, then 1500 with 'b'. Row r has f_kmh r % 1500, so row
        // 1500 has '0'.
        QCOMPARE(q->recordCount(), 3000);
        QSet<QString> seen;
        for (int row = 0; row < 3000; ++row) {
            const QString src = row < 1500 ? QStringLiteral("a") : QStringLiteral("b");
            QCOMPARE(q->value(row, "src").toString(), src);
            QCOMPARE(q->value(row, "f_kmh").toString(), QString::number(row % 1500));
            // Keying by src and f_id makes all 3000 rows distinct, although f_id repeats across
            // the two halves.
            seen.insert(src + q->value(row, "f_id").toString());
        }
        QCOMPARE(seen.size(), 3000);
    }

    // A page that cannot be read is reported once, shows empty and is read
    // again next time rather than kept as rows that do not exist.
    void failedPageReadIsReported() {
        Fixture fx;
        addRecords(fx, 10);
        DataGrid grid;
        grid.addColumn("会员卡号", "f_kmh");
        ListQuery *q = fx.dm().Qxsjl;
        grid.setList(q);
        q->open();
        // The spy is attached after open(), so only failures from the reads below are counted.
        QSignalSpy failed(q, &ListQuery::pageReadFailed);
        // Renaming the table makes every later read fail while the list stays open.
        fx.exec("alter table d_xsjl rename to d_xsjl_away");
        QVERIFY(!q->value(0, "f_kmh").isValid());
        QVERIFY(!q->value(1, "f_kmh").isValid());
        // Two failed reads raise the signal only once between them.
        QCOMPARE(failed.count(), 1);
        QVERIFY(fx.fake().messages.isEmpty()); // not while painting
        // The message appears only when posted events are delivered, outside the reads themselves.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(fx.fake().messages.size(), 1);
        QCOMPARE(fx.fake().messages.first().kind, QStringLiteral("plain"));
        fx.exec("alter table d_xsjl_away rename to d_xsjl");
        // With the table back, row 1 is read again and shows '1', so nothing was kept from the
        // failed read.
        QCOMPARE(q->value(1, "f_kmh").toString(), QStringLiteral("1"));
        QCOMPARE(q->recordCount(), 10);
    }

    void gridFollowsCurrentRowAndShowsFooter() {
        Fixture fx;
        addRecords(fx, 300);
        DataGrid grid;
        grid.setList(fx.dm().Qxsjl);
        grid.addColumn("会员卡号", "f_kmh");
        grid.addColumn("消费金额", "f_xfje", DataGrid::money);
        // A column for a field the statement lacks shows an empty string.
        grid.addColumn("没有的列", "f_nosuch");
        grid.addFooter("f_xfje", "sum(f_xfje)", DataGrid::money);
        fx.dm().Qxsjl->open();
        // The footer is computed on request: 300 rows of 0.10 give 30.00 in money format.
        grid.updateFooter();
        QCOMPARE(grid.footerText("f_xfje"), QStringLiteral("30.00"));
        QCOMPARE(grid.view()->model()->index(299, 1).data().toString(), QStringLiteral("0.10"));
        QCOMPARE(grid.view()->model()->index(0, 2).data().toString(), QString());
        // Selection works both ways: a selected grid row becomes the list's current row, and
        // setting the current row moves the grid's current index.
        grid.view()->selectRow(280);
        QCOMPARE(fx.dm().Qxsjl->currentRow(), 280);
        fx.dm().Qxsjl->setCurrentRow(5);
        QCOMPARE(grid.view()->currentIndex().row(), 5);
    }

    void footerFollowsTheRowsShown() {
        // The footer sums the rows as they stood at opening, like the rows
        // themselves; a refresh brings both up to date.
        Fixture fx;
        addRecords(fx, 3);
        DataGrid grid;
        grid.setList(fx.dm().Qxsjl);
        grid.addColumn("消费金额", "f_xfje", DataGrid::money);
        grid.addFooter("f_xfje", "sum(f_xfje)", DataGrid::money);
        fx.dm().Qxsjl->open();
        // The two rows written after open() are left out of both the row count and the footer: 3 x
        // 0.10 = 0.30.
        addRecords(fx, 2);
        grid.updateFooter();
        QCOMPARE(fx.dm().Qxsjl->rowCount(), 3);
        QCOMPARE(grid.footerText("f_xfje"), QStringLiteral("0.30"));
        fx.dm().Qxsjl->refresh();
        grid.updateFooter();
        // After the refresh both cover 5 rows: 5 x 0.10 = 0.50.
        QCOMPARE(fx.dm().Qxsjl->rowCount(), 5);
        QCOMPARE(grid.footerText("f_xfje"), QStringLiteral("0.50"));

        // A footer figure the statement cannot give does not keep the list
        // from opening; the footer shows nothing for it.
        DataGrid broken;
        broken.setList(fx.dm().Qxsjl);
        broken.addFooter("f_xfje", "sum(f_nosuch)", DataGrid::money);
        // Reopening with a footer over a missing column must still give the 5 rows.
        fx.dm().Qxsjl->open();
        QCOMPARE(fx.dm().Qxsjl->rowCount(), 5);
    }
};

QTEST_MAIN(TestListQuery)
#include "test_list_query.moc"
