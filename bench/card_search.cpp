// Times finding cards by a fragment of name, telephone or number through the
// search index against the bare like '%fragment%' over the cards, for
// fragments of one, two, three and more characters, and reports the index's
// size. Prints the figures; asserts nothing. (The first opening of a database
// of an older version builds the index, which takes a while on a large one.)
//
//   bench_card_search [database]   (default /tmp/bench.mdb; created with
//                                   100000 demo cards when missing)

#include "core/card_search.h"
#include "bench/bench_support.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds of one run of the statement, and its rows.
std::pair<double, int> run(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds) {
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    bindValues(q, binds);
    q.exec();
    int rows = 0;
    while (q.next())
        ++rows;
    return {t.nsecsElapsed() / 1e6, rows};
}

} // namespace

int main(int argc, char *argv[]) {
    BenchApplication app(argc, argv);
    QElapsedTimer opening;
    opening.start();
    BenchDatabase bench(benchDatabasePath(argc, argv));
    std::printf("opened in %.1f s\n", opening.nsecsElapsed() / 1e9);
    const QSqlDatabase db = bench.dm().Conn();

    // Fragments taken from the cards: a name of three characters, its
    // first two and its first one, a telephone's middle digits.
    QSqlQuery q(db);
    q.exec(QStringLiteral("select f_khmc,f_dh,f_kmh from d_kpxx where length(f_khmc)=3 and "
                          "length(f_dh)>=8 limit 1 offset 777"));
    if (!q.next()) {
        std::fprintf(stderr, "the database lacks demo cards\n");
        return 1;
    }
    const QString name = q.value(0).toString(), phone = q.value(1).toString(),
                  number = q.value(2).toString();
    q.finish();
    const QStringList fragments = {name.left(1),    name.left(2),    name,
                                   phone.mid(3, 4), phone.mid(3, 2), number.right(5)};

    const QString select = QStringLiteral("select a.f_id from d_kpxx a where ");
    std::printf("%-14s %6s %10s %10s\n", "fragment", "rows", "index ms", "like ms");
    for (const QString &fragment : fragments) {
        QVariantMap binds;
        const QString indexed =
            select + fragmentCondition(fragment, true, binds) + QStringLiteral(" order by a.f_kmh");
        const QVariantMap like{
            {QStringLiteral("pat"), QLatin1Char('%') + likeEscape(fragment) + QLatin1Char('%')}};
        const QString bare =
            select + QStringLiteral("a.f_kmh like :pat escape '\\' or a.f_khmc like :pat "
                                    "escape '\\' or a.f_dh like :pat escape '\\' order "
                                    "by a.f_kmh");
        std::vector<double> a, b;
        int rows = 0;
        for (int i = 0; i < 7; ++i) {
            const auto [ms, n] = run(db, indexed, binds);
            a.push_back(ms);
            rows = n;
            b.push_back(run(db, bare, like).first);
        }
        std::printf("%-14s %6d %10.2f %10.2f\n", qPrintable(fragment), rows, median(a), median(b));
    }

    // The index's size: the pages of its tables and their indexes.
    q.exec(QStringLiteral("select sum(pgsize) from dbstat where name like 'd_kpxx_ss%' or "
                          "name like 'd_kpxx_dz' or name='ix_kpxx_dz'"));
    if (q.next())
        std::printf("search index: %.1f MB\n", q.value(0).toDouble() / 1e6);
    else
        std::printf("search index size: dbstat is not available\n");
    return 0;
}
