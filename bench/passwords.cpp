// Times one password verification of each kind at the iteration counts in
// use, and the confirmation of a stored-value purchase whose card password
// was verified at the till: through the screen and through the ledger alone,
// each against the bare transaction in the same run. Prints the figures;
// asserts nothing.
//
//   bench_passwords [database]   (default /tmp/bench.mdb; created with 100000
//                                 demo cards when missing)
//
// It gives 200 stored-value cards of the database a password for the run and
// takes it away again at the end.

#include "db/passwords.h"
#include "bench/bench_support.h"
#include "core/card_ledger.h"
#include "pos/consumption_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &why) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

void check(bool ok, const QSqlQuery &q) {
    if (!ok)
        fail(q.lastError().text());
}

Figures timeVerification(int iterations, int runs) {
    const QString stored = db::hashPassword(QStringLiteral("secret"), iterations);
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        if (!db::passwordMatches(QStringLiteral("secret"), stored))
            fail(QStringLiteral("verification failed"));
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return figures(ms);
}

void print(const char *what, const Figures &f) {
    std::printf("%-30s median %8.3f ms  mean %8.3f  worst %8.3f\n", what, f.median, f.mean,
                f.worst);
}

} // namespace

int main(int argc, char *argv[]) {
    BenchApplication app(argc, argv);
    QuietPlatform &quiet = app.quiet;

    std::printf("operator password, %d iterations:\n", db::kOperatorIterations);
    print("  one verification", timeVerification(db::kOperatorIterations, 10));
    std::printf("card password, %d iterations:\n", db::kCardIterations);
    print("  one verification", timeVerification(db::kCardIterations, 30));

    const QString path = benchDatabasePath(argc, argv);
    BenchDatabase bench(path);
    QSqlDatabase bare = bench.bare();
    std::vector<QString> cards;
    {
        QSqlQuery q(bare);
        check(q.exec("select f_kmh from d_kpxx where f_kplb='2' and f_flag='正常' and "
                     "f_syje>=10 and coalesce(f_knmm,'')='' limit 200"),
              q);
        while (q.next())
            cards.push_back(q.value(0).toString());
    }
    if (cards.size() < 200)
        fail(QStringLiteral("the database lacks stored-value demo cards"));
    // Each card gets its own hashed password for the run.
    {
        QSqlQuery u(bare);
        u.prepare(QStringLiteral("update d_kpxx set f_knmm=:mm where f_kmh=:k"));
        for (const QString &k : cards) {
            u.bindValue(QStringLiteral(":mm"), db::cardPasswordText(QStringLiteral("pw")));
            u.bindValue(QStringLiteral(":k"), k);
            check(u.exec(), u);
        }
    }

    QSqlQuery insert(bare), update(bare);
    insert.prepare(QStringLiteral(
        "insert into d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz,f_czy,f_czwz) "
        "values(:card,'2','会员',0.01,0.01,:date,:time,'',:operator,0)"));
    update.prepare(QStringLiteral(
        "update d_kpxx set f_syje=round(coalesce(f_syje,0)-0.01,4),f_sycs=0 where f_kmh=:card"));
    auto bareTransaction = [&](int i) {
        const QDateTime now = QDateTime::currentDateTime();
        insert.bindValue(QStringLiteral(":card"), cards[i]);
        insert.bindValue(QStringLiteral(":date"), now.date().toString(Qt::ISODate));
        insert.bindValue(QStringLiteral(":time"), now.time().toString(QStringLiteral("HH:mm:ss")));
        insert.bindValue(QStringLiteral(":operator"), kAdministrator);
        update.bindValue(QStringLiteral(":card"), cards[i]);
        QSqlError error;
        if (!db::beginWriting(bare, &error))
            fail(error.text());
        check(insert.exec(), insert);
        check(update.exec(), update);
        check(bare.commit(), update);
    };

    // The screen: the card looked up and its password verified (untimed, as
    // the operator types it before the amount), then the confirmation.
    TFjssk screen;
    screen.show();
    std::vector<double> screenMs, bareMs;
    QElapsedTimer t;
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        screen.Ehykh->setText(cards[i]);
        screen.EhykhEnter();
        screen.Emm->setText(QStringLiteral("pw"));
        screen.SpeedButton2Click();
        screen.Essje2->setText(QStringLiteral("0.01"));
        t.start();
        screen.XPButton1Click();
        screenMs.push_back(t.nsecsElapsed() / 1e6);
        if (quiet.last != QStringLiteral("数据保存成功！"))
            fail(QStringLiteral("the screen did not save: ") + quiet.last);
        t.start();
        bareTransaction(i);
        bareMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const Figures s = figures(screenMs), b = figures(bareMs);
    std::printf("stored-value purchase with a verified password, %zu each:\n", cards.size());
    print("  screen confirmation", s);
    print("  bare transaction", b);
    std::printf("  screen/bare: median %.2f, mean %.2f\n", s.median / b.median, s.mean / b.mean);

    // The ledger alone, with the stored password text it was verified against.
    std::vector<double> ledgerMs;
    bareMs.clear();
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        QSqlQuery q(bare);
        q.prepare(QStringLiteral("select f_knmm from d_kpxx where f_kmh=:k"));
        q.bindValue(QStringLiteral(":k"), cards[i]);
        check(q.exec() && q.next(), q);
        ledger::Purchase p;
        p.card = cards[i];
        p.typeCode = QStringLiteral("2");
        p.name = QStringLiteral("会员");
        p.amount = p.charged = p.deduction = 0.01;
        p.password = q.value(0).toString();
        q.finish();
        t.start();
        if (!ledger::purchase(bench.dm().Conn(), p, {QDateTime::currentDateTime(), kAdministrator})
                 .done())
            fail(QStringLiteral("the ledger did not book ") + cards[i]);
        ledgerMs.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        bareTransaction(i);
        bareMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const Figures l = figures(ledgerMs), b2 = figures(bareMs);
    print("  ledger alone", l);
    print("  bare transaction", b2);
    std::printf("  ledger/bare: median %.2f, mean %.2f (goal: within 1.2)\n", l.median / b2.median,
                l.mean / b2.mean);

    QSqlQuery u(bare);
    u.prepare(QStringLiteral("update d_kpxx set f_knmm='' where f_kmh=:k"));
    for (const QString &k : cards) {
        u.bindValue(QStringLiteral(":k"), k);
        check(u.exec(), u);
    }
    return 0;
}
