// Times the consumption screen's card lookups and its confirmation (a
// purchase booked through the card ledger) on a large database, each next to
// the same statements run bare on their own connection in the same run.
// Prints the figures; asserts nothing.
//
//   bench_consumption [database]   (default /tmp/bench.mdb; created with
//                                   100000 demo cards when missing)

#include "bench/bench_support.h"
#include "core/card_ledger.h"
#include "core/data_module.h"
#include "db/engine.h"
#include "db/seed.h"
#include "pos/consumption_screen.h"
#include "ui/platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Runs the screen's operation and the bare statements n times each, taking
// turns so that both see the same caches; setup (when given) runs untimed
// before each screen operation. Milliseconds.
std::pair<Figures, Figures> timeBoth(int n, const std::function<void(int)> &setup,
                                     const std::function<void(int)> &screen,
                                     const std::function<void(int)> &bare) {
    std::vector<double> a, b;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        // Setup runs before the timer starts, so its cost stays out of both figures; an empty
        // std::function skips it, as the lookups pass {}.
        if (setup)
            setup(i);
        // One timer serves both sides: start() restarts it, so each reading covers only the call
        // just before it.
        t.start();
        // The screen side runs first in each turn and the bare side right after with the same
        // index i, so both work on the same card under the same cache state.
        screen(i);
        a.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        bare(i);
        b.push_back(t.nsecsElapsed() / 1e6);
    }
    // figures sorts each series itself; with n of 500, the median is the 251st smallest time
    // (index 250), and the worst is the last after sorting.
    return {figures(a), figures(b)};
}

// Prints the screen's figures, the bare figures beneath them with an empty label, and their
// ratios; a ratio above 1 means the screen took longer than the bare statements.
void report(const char *what, const std::pair<Figures, Figures> &both) {
    const auto &[screen, bare] = both;
    std::printf("%-28s screen median %8.3f ms  mean %8.3f  worst %8.3f\n", what, screen.median,
                screen.mean, screen.worst);
    std::printf("%-28s bare   median %8.3f ms  mean %8.3f  worst %8.3f\n", "", bare.median,
                bare.mean, bare.worst);
    std::printf("%-28s screen/bare: median %.2f, mean %.2f\n", "", screen.median / bare.median,
                screen.mean / bare.mean);
}

// Ends the run on the first failed statement, printing the query's last error, so no later figure
// rests on a failed step.
void check(bool ok, const QSqlQuery &q) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
        std::exit(1);
    }
}

// The card row together with its type name from d_kplx, the select both bare card lookups build
// on.
const QString kCardSelect = QStringLiteral(
    "select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb from d_kpxx a ");

} // namespace

int main(int argc, char *argv[]) {
    // Installs the quiet platform for the whole run, so the screen's message boxes return at once
    // and leave their text in quiet.last.
    BenchApplication app(argc, argv);
    QuietPlatform &quiet = app.quiet;

    const QString path = benchDatabasePath(argc, argv);
    // Creates the database with 100,000 demo cards when it is missing, and ends the process when
    // it cannot be opened.
    BenchDatabase bench(path);
    // The bare side: its own connection with the same settings.
    QSqlDatabase bare = bench.bare();

    // Sample cards: points cards with status "正常", and one member name
    // that matches exactly one card.
    std::vector<QString> points;
    // Stays empty unless a name is found whose like pattern matches exactly one card by name or
    // telephone.
    QString uniqueName;
    {
        QSqlQuery q(bare);
        // Up to 2000 cards of type code 1 in use; the purchases below book them with that same
        // type code.
        check(q.exec("select f_kmh from d_kpxx where f_kplb='1' and f_flag='正常' limit 2000"), q);
        while (q.next())
            points.push_back(q.value(0).toString());
        // A name that occurs once in f_khmc can still appear inside another name or a telephone,
        // so each candidate is counted again below with the like pattern over both columns.
        check(q.exec("select f_khmc from d_kpxx group by f_khmc having count(*)=1 limit 50"), q);
        QStringList candidates;
        while (q.next())
            candidates << q.value(0).toString();
        QSqlQuery c(bare);
        c.prepare(QStringLiteral("select count(*) from d_kpxx where f_khmc like :p escape '\\' "
                                 "or f_dh like :p escape '\\'"));
        for (const QString &name : candidates) {
            // likeEscape covers the name's own wildcard characters, matched with escape '\\', so
            // only the surrounding % widen the match.
            c.bindValue(QStringLiteral(":p"),
                        QLatin1Char('%') + likeEscape(name) + QLatin1Char('%'));
            check(c.exec() && c.next(), c);
            // The first candidate counted once is taken; when none of the 50 is, uniqueName stays
            // empty and the run ends below.
            if (c.value(0).toInt() == 1) {
                uniqueName = name;
                break;
            }
        }
    }
    if (points.size() < 200 || uniqueName.isEmpty()) {
        std::fprintf(stderr, "the database lacks demo cards\n");
        return 1;
    }
    {
        QSqlQuery q(bare);
        // Counts of cards and consumption records, printed beside the journal and synchronous
        // settings of both connections, so the output states what was measured on.
        check(q.exec("select (select count(*) from d_kpxx),(select count(*) from d_xsjl)") &&
                  q.next(),
              q);
        std::printf("%s: %s cards, %s consumption records\n", qPrintable(path),
                    qPrintable(q.value(0).toString()), qPrintable(q.value(1).toString()));
        std::printf("program's connection: %s; bare connection: %s\n",
                    qPrintable(connectionSettings(bench.dm().Conn())),
                    qPrintable(connectionSettings(bare)));
    }

    // The screen is shown, and each lookup types into Ehykh and calls its Enter handler.
    TFjssk screen;
    screen.show();
    // 7919 is prime and larger than the sample of at most 2000, so for i from 0 to points.size()-1
    // every index differs: with 200 cards, i=1 gives 7919 mod 200 = 119 and i=2 gives 38, and the
    // 200 purchases fall on 200 different cards.
    auto rnd = [&](int i) { return points[(i * 7919) % points.size()]; };

    // Bare lookup: the same statements, prepared once.
    QSqlQuery byNumber(bare), typeRow(bare), level(bare), byName(bare);
    // Prepared once outside the timed loop, so the bare side pays for no preparation inside a run.
    byNumber.prepare(kCardSelect + QStringLiteral("where a.f_kmh=:key"));
    typeRow.prepare(QStringLiteral("select * from d_kplx where f_bh=:code"));
    level.prepare(
        QStringLiteral("select f_yh from d_hyjb where f_xx<=:lo and f_sx>=:hi order by f_id"));
    byName.prepare(kCardSelect + QStringLiteral("where a.f_khmc like :pat escape '\\' or "
                                                "a.f_dh like :pat escape '\\' order by a.f_kmh"));
    // The bare counterpart of showing a card: its type row, then the first level whose range holds
    // the card's points (f_knjf bound as both bounds); each query is finished before the next
    // runs.
    auto bareShow = [&](const QSqlRecord &r) {
        typeRow.bindValue(QStringLiteral(":code"), r.value(QStringLiteral("f_kplb")));
        check(typeRow.exec(), typeRow);
        typeRow.next();
        typeRow.finish();
        level.bindValue(QStringLiteral(":lo"), r.value(QStringLiteral("f_knjf")).toDouble());
        level.bindValue(QStringLiteral(":hi"), r.value(QStringLiteral("f_knjf")).toDouble());
        check(level.exec(), level);
        level.next();
        level.finish();
    };
    // Returns an empty record when no card has the key.
    auto bareByNumber = [&](const QString &key) {
        byNumber.bindValue(QStringLiteral(":key"), key);
        check(byNumber.exec(), byNumber);
        QSqlRecord r;
        if (byNumber.next())
            r = byNumber.record();
        byNumber.finish();
        return r;
    };

    const int lookups = 500;
    // 500 lookups walk the sample through rnd; past points.size() turns they come back to cards
    // already looked up.
    report("lookup by card number", timeBoth(
                                        lookups, {},
                                        [&](int i) {
                                            screen.Ehykh->setText(rnd(i));
                                            screen.EhykhEnter();
                                        },
                                        [&](int i) { bareShow(bareByNumber(rnd(i))); }));

    // Only 20 runs, since each searches all cards with like '%name%'.
    const int scans = 20;
    report("lookup by name fragment",
           timeBoth(
               scans, {},
               [&](int) {
                   screen.Ehykh->setText(uniqueName);
                   screen.EhykhEnter();
               },
               [&](int) {
                   // Tries the name as a card number first, which matches no card, then searches
                   // names and telephones with like and shows the first row found.
                   bareByNumber(uniqueName);
                   byName.bindValue(QStringLiteral(":pat"),
                                    QLatin1Char('%') + likeEscape(uniqueName) + QLatin1Char('%'));
                   check(byName.exec(), byName);
                   QSqlRecord r;
                   if (byName.next())
                       r = byName.record();
                   byName.next();
                   byName.finish();
                   bareShow(r);
               }));
    // Checked after the timing: the run goes on and only reports when the screen's name field does
    // not show the unique name.
    if (screen.Ekhmc->text() != uniqueName)
        std::fprintf(stderr, "the name lookup did not find %s\n", qPrintable(uniqueName));

    // Confirmation: a points purchase of 100 on a looked-up card (the lookup
    // is not timed), booked by the screen through the ledger, against the
    // bare transaction on the same card: the record the screen writes, a
    // plain update of the card's figures, commit. The bare side begins as a
    // writer as the ledger does, on a connection opened as the program opens
    // its own (same journal mode and synchronous setting).
    QSqlQuery insert(bare), update(bare);
    insert.prepare(QStringLiteral(
        "insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz,f_czy,f_czwz) "
        "values(:card,:code,:name,:amount,:charged,:date,:time,:remark,:operator,0)"));
    update.prepare(
        QStringLiteral("update d_kpxx set f_syje=round(coalesce(f_syje,0)-:deduction,4),f_sycs=0,"
                       "f_knjf=round(coalesce(f_knjf,0)+:points,4) where f_kmh=:card"));
    // Filled by the untimed setup from the screen's fields, so the bare transaction books the same
    // name, charge and points the screen shows for that card.
    QString name, charged, earned; // as the screen shows them before saving
    const int purchases = 200;
    // Errors the quiet platform counts from here on mean the screen refused a save.
    const int errorsBefore = quiet.errors;
    auto bareTransaction = [&](int i) {
        const QDateTime now = QDateTime::currentDateTime();
        insert.bindValue(QStringLiteral(":card"), rnd(i));
        insert.bindValue(QStringLiteral(":code"), QStringLiteral("1"));
        insert.bindValue(QStringLiteral(":name"), name);
        insert.bindValue(QStringLiteral(":amount"), 100.0);
        insert.bindValue(QStringLiteral(":charged"), charged.toDouble());
        insert.bindValue(QStringLiteral(":date"), now.date().toString(Qt::ISODate));
        insert.bindValue(QStringLiteral(":time"), now.time().toString(QStringLiteral("HH:mm:ss")));
        insert.bindValue(QStringLiteral(":remark"), QString());
        insert.bindValue(QStringLiteral(":operator"), kAdministrator);
        update.bindValue(QStringLiteral(":deduction"), 0.0);
        update.bindValue(QStringLiteral(":points"), earned.toDouble());
        update.bindValue(QStringLiteral(":card"), rnd(i));
        QSqlError error;
        // Begins as a writer before the insert and update, as the ledger does; a failure ends the
        // run with its error.
        if (!db::beginWriting(bare, &error)) {
            std::fprintf(stderr, "%s\n", error.text().toLocal8Bit().constData());
            std::exit(1);
        }
        check(insert.exec(), insert);
        check(update.exec(), update);
        check(bare.commit(), update);
    };
    // Each turn looks the card up and enters 100 untimed, then times XPButton1Click against
    // bareTransaction on the same card.
    const auto confirmation = timeBoth(
        purchases,
        [&](int i) {
            screen.Ehykh->setText(rnd(i));
            screen.EhykhEnter();
            screen.Exfje->setText(QStringLiteral("100"));
            name = screen.Ekhmc->text().trimmed();
            charged = screen.Essje->text().trimmed();
            earned = screen.Ebcjf->text().trimmed();
        },
        [&](int) { screen.XPButton1Click(); }, bareTransaction);
    const auto &[ledger, plain] = confirmation;
    std::printf("%-28s ledger median %8.3f ms  mean %8.3f  worst %8.3f\n",
                "confirmation (purchase)", ledger.median, ledger.mean, ledger.worst);
    std::printf("%-28s bare   median %8.3f ms  mean %8.3f  worst %8.3f\n", "", plain.median,
                plain.mean, plain.worst);
    std::printf("%-28s ledger/bare: median %.2f, mean %.2f (goal: within 1.15)\n", "",
                ledger.median / plain.median, ledger.mean / plain.mean);
    // A save shows as the success message in quiet.last with no new error; failing either prints
    // the last message.
    if (quiet.errors != errorsBefore || quiet.last != QStringLiteral("数据保存成功！"))
        std::fprintf(stderr, "the screen did not save: %s\n", qPrintable(quiet.last));

    // The ledger's purchase alone, without the screen's checks and boxes.
    const auto direct = timeBoth(
        purchases, {},
        [&](int i) {
            // Uses the name, charge and points left by the last confirmation's setup, so every
            // purchase books the same figures on a different card.
            ledger::Purchase p;
            p.card = rnd(i);
            p.typeCode = QStringLiteral("1");
            p.name = name;
            p.amount = 100;
            p.charged = charged.toDouble();
            p.points = earned.toDouble();
            // Booked on the data module's connection, with no lookup or screen in between.
            const ledger::Result r = ledger::purchase(
                bench.dm().Conn(), p, {QDateTime::currentDateTime(), kAdministrator});
            // A purchase not done is reported but still timed.
            if (!r.done())
                std::fprintf(stderr, "the ledger did not book %s\n", qPrintable(p.card));
        },
        bareTransaction);
    std::printf("%-28s ledger median %8.3f ms  mean %8.3f  worst %8.3f\n", "ledger purchase alone",
                direct.first.median, direct.first.mean, direct.first.worst);
    std::printf("%-28s bare   median %8.3f ms  mean %8.3f  worst %8.3f\n", "", direct.second.median,
                direct.second.mean, direct.second.worst);
    std::printf("%-28s ledger/bare: median %.2f, mean %.2f\n", "",
                direct.first.median / direct.second.median, direct.first.mean / direct.second.mean);
    // The bare connection closes before the data module's, which closes the
    // file last.
    bare.close();
    // On return, locals go in reverse order: the queries and the bare handle first, then the
    // screen, then BenchDatabase, whose destructor removes the bare connection before the data
    // module closes the file.
    return 0;
}
