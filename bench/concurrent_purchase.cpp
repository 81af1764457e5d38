// A purchase at a second till while the first exports a million consumption
// records. The consumption records screen exports the records from a date on
// (as its query gives them, over a million in the demo database; a sheet
// holds at most 1,048,576 rows) on the data module's connection; each time
// the export has written another K rows, a purchase is booked through the
// card ledger on a second connection to the same file, opened as a second
// program opens it. Before the export the same number of purchases is timed
// on the idle database. Prints both, their ratio and the purchases that
// failed (an error, or a purchase the ledger did not book); asserts nothing.
//
//   bench_concurrent_purchase [database]   (default /tmp/bench.mdb; created
//                                           with 100000 demo cards when
//                                           missing)
//
// It works on the database itself: a run adds about two hundred records of
// 0.10 on points cards, which changes no other benchmark's figures.

#include "bench/bench_support.h"
#include "core/card_ledger.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "db/db_error.h"
#include "db/engine.h"
#include "records/consumption_records_screen.h"
#include "records/filter_conditions.h"
#include "records/record_browser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &why) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

// Purchases timed while the database is idle, and as many spread over the
// export.
constexpr int kPurchases = 100;

struct Card {
    QString number;
    QString typeCode;
    QString name;
};

// Times of a series of purchases and how many of them failed.
struct Series {
    std::vector<double> ms;
    int failed = 0;
};

void print(const char *what, const Series &s) {
    const Figures f = figures(s.ms);
    std::printf("%-22s %3zu purchases: median %8.3f ms  mean %8.3f  worst %9.3f  failed %d\n", what,
                s.ms.size(), f.median, f.mean, f.worst, s.failed);
}

} // namespace

int main(int argc, char *argv[]) {
    BenchApplication app(argc, argv);
    QuietPlatform &quiet = app.quiet;
    quiet.spreadsheetApp = true;

    const QString path = benchDatabasePath(argc, argv);
    BenchDatabase bench(path);
    TDM &dm = bench.dm();

    // The consumption records from a date to today, as the screen's query
    // lists them: from the first date after which fewer than kRows records
    // remain, so that the sheet holds them all.
    constexpr int kRows = 1040000;
    FilterValues range;
    range.to = QDate::currentDate();
    {
        QSqlQuery q(dm.Conn());
        q.prepare(QStringLiteral(
            "select f_rq from d_xsjl where f_rq<=:to order by f_rq desc limit 1 offset :n"));
        q.bindValue(QStringLiteral(":to"), dateText(range.to));
        q.bindValue(QStringLiteral(":n"), kRows);
        if (!q.exec())
            fail(q.lastError().databaseText());
        range.from = q.next() ? QDate::fromString(q.value(0).toString(), Qt::ISODate).addDays(1)
                              : QDate(1900, 1, 1);
    }
    const Statement records =
        filtered(QStringLiteral("select a.*,f_rq||' '||f_sj as f_xfsj,") +
                     QLatin1String(kTypeNameColumn) + QStringLiteral(" from d_xsjl a where 1=1"),
                 cardAndNameConditions(range, QStringLiteral("a.f_rq")), kDatedRecordsOrder);
    ListQuery *list = dm.Qxsjl;
    try {
        dm.runQuery(list, records.sql, records.binds);
    } catch (const DbError &e) {
        fail(e.error.databaseText());
    }
    const int rows = list->recordCount();
    const int every = std::max(1, rows / (kPurchases + 1));
    if (rows < 1000000)
        std::fprintf(stderr, "only %d consumption records: the export is shorter than asked\n",
                     rows);

    const QString secondTill = QStringLiteral("bench-second-till");
    {
        // The second till: its own connection to the same file (the data
        // module's path, so that both share one journal), opened as the
        // program opens its own.
        if (QString why; !db::openDatabase(secondTill, dm.databasePath(), &why))
            fail(why);
        const QSqlDatabase second = QSqlDatabase::database(secondTill);
        std::printf("%s: %d consumption records from %s, a purchase every %d rows exported\n",
                    qPrintable(path), rows, qPrintable(dateText(range.from)), every);
        std::printf("first till: %s; second till: %s\n", qPrintable(connectionSettings(dm.Conn())),
                    qPrintable(connectionSettings(second)));

        // Points cards in use: a purchase of 0.10 earning nothing is booked
        // on any of them.
        std::vector<Card> cards;
        {
            QSqlQuery q(second);
            if (!q.exec(QStringLiteral(
                    "select f_kmh,f_kplb,f_khmc from d_kpxx where f_flag='正常' and f_kplb in "
                    "(select f_bh from d_kplx where f_lb='1') order by f_id limit 500")))
                fail(q.lastError().databaseText());
            while (q.next())
                cards.push_back(
                    {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        }
        if (cards.empty())
            fail(QStringLiteral("the database lacks points cards in use"));

        int booked = 0;
        auto purchase = [&](Series &series) {
            const Card &c = cards[static_cast<size_t>(booked++) % cards.size()];
            ledger::Purchase p;
            p.card = c.number;
            p.typeCode = c.typeCode;
            p.name = c.name;
            p.amount = 0.10;
            p.charged = 0.10;
            QElapsedTimer t;
            t.start();
            bool done = false;
            try {
                done = ledger::purchase(second, p, {QDateTime::currentDateTime(), kAdministrator})
                           .done();
            } catch (const DbError &) {
            }
            series.ms.push_back(t.nsecsElapsed() / 1e6);
            if (!done)
                ++series.failed;
        };

        // On the idle database the purchases come at about the pace they
        // come during the export (one every tenth of a second), not back to
        // back: a till books now and then, and between two purchases the
        // process's caches go cold as they do under the export.
        Series idle, during;
        for (int i = 0; i < kPurchases; ++i) {
            QThread::msleep(100);
            purchase(idle);
        }

        // The export shows its progress dialog and lets events run a few
        // times a second while it walks the rows: a timer then books the next
        // purchase once the rows written have passed the next multiple of K.
        TFhyxsjl screen;
        int next = every;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto *progress = screen.findChild<QProgressDialog *>();
            if (!progress || progress->value() < next || progress->value() >= rows)
                return;
            next = (progress->value() / every + 1) * every;
            purchase(during);
        });
        tick.start(0);
        QElapsedTimer t;
        t.start();
        screen.XPButton6Click();
        const double exportMs = t.nsecsElapsed() / 1e6;
        tick.stop();
        // A failed export still closes both connections below, so that the
        // purchases booked reach the database file.
        if (quiet.opened.isEmpty())
            std::fprintf(stderr, "export failed: %s\n", qPrintable(quiet.last));
        else
            QFile::remove(quiet.opened);

        double purchasesMs = 0;
        for (double ms : during.ms)
            purchasesMs += ms;
        std::printf("export of %d rows: %.1f s, of which purchases %.1f s\n", rows, exportMs / 1000,
                    purchasesMs / 1000);
        print("idle database", idle);
        print("during the export", during);
        const Figures a = figures(idle.ms), b = figures(during.ms);
        std::printf("during/idle: median %.2f, mean %.2f (goal: within 2)\n", b.median / a.median,
                    b.mean / a.mean);
    }
    // The second till closes first; the data module then closes the file last.
    QSqlDatabase::removeDatabase(secondTill);
    return 0;
}
