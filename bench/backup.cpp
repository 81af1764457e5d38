// Backup and restore of the data maintenance screen on a large database. The
// screen's backup (connection closed, compaction into a new file, the check
// that the copy opens as ours, connection opened again) runs next to a bare
// VACUUM INTO of the same file on an open connection, in the same run and in
// alternating order; then the screen's restore of such a backup (copy beside
// the database, full check, rename) next to a bare copy of the file with its
// flush to disk. Prints each run, the medians and the ratio; asserts nothing.
//
//   bench_backup [database] [runs]   (default /tmp/bench.mdb and 5 runs;
//                                     created with 100000 demo cards when
//                                     missing, then copied: the file itself
//                                     is never changed)

#include "admin/data_maintenance.h"
#include "bench/bench_support.h"
#include "core/data_module.h"
#include "db/engine.h"
#include "db/seed.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &why) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

QString runs(const std::vector<double> &v) {
    QStringList out;
    for (double ms : v)
        out << QString::number(ms, 'f', 0);
    return out.join(QLatin1Char(' '));
}

// A plain copy of the file, flushed to disk like the restore's copy.
void bareCopy(const QString &from, const QString &to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        fail(QStringLiteral("cannot copy ") + from);
    QFile f(to);
    if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0)
        fail(QStringLiteral("cannot flush ") + to);
}

} // namespace

int main(int argc, char *argv[]) {
    BenchApplication app(argc, argv);
    QuietPlatform &quiet = app.quiet;

    const QString original = benchDatabasePath(argc, argv);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    if (QString why; !ensureDemoDatabase(original, &why))
        fail(why);
    // Everything happens on a copy in a folder of our own.
    QTemporaryDir work(QFileInfo(original).absolutePath() + QStringLiteral("/bench-backup-XXXXXX"));
    const QString source = work.filePath(QStringLiteral("source.mdb"));
    if (!QFile::copy(original, source))
        fail(QStringLiteral("cannot copy ") + original);
    BenchDatabase bench(source);
    TDM &dm = bench.dm();
    QSqlQuery bare(bench.bare());
    std::printf("%s: %lld bytes\n", qPrintable(original),
                static_cast<long long>(QFileInfo(dm.databasePath()).size()));

    TFsjwh screen;
    const QString target = work.filePath(QStringLiteral("backup.mdb"));
    QElapsedTimer t;
    auto screenBackup = [&] {
        screen.Edit1->setText(target);
        quiet.last.clear();
        t.start();
        screen.XPButton2Click();
        const double ms = t.nsecsElapsed() / 1e6;
        if (quiet.last != QStringLiteral("数据备份成功！") || quiet.errors)
            fail(QStringLiteral("backup failed: ") + quiet.last);
        return ms;
    };
    auto bareVacuum = [&] {
        t.start();
        bare.prepare(QStringLiteral("vacuum into ?"));
        bare.addBindValue(target);
        if (!bare.exec())
            fail(QStringLiteral("vacuum into: ") + bare.lastError().databaseText());
        return t.nsecsElapsed() / 1e6;
    };

    std::vector<double> ours, vacuum, check;
    for (int i = 0; i < rounds; ++i) {
        // Alternating order, so that neither gets the warmer cache each time.
        if (i % 2 == 0) {
            ours.push_back(screenBackup());
            QFile::remove(target);
            vacuum.push_back(bareVacuum());
        } else {
            vacuum.push_back(bareVacuum());
            QFile::remove(target);
            ours.push_back(screenBackup());
        }
        // The check of the copy on its own, the part the bare statement lacks.
        t.start();
        if (db::verifyFile(target) != db::OpenResult::Ok)
            fail(QStringLiteral("backup does not open as ours"));
        check.push_back(t.nsecsElapsed() / 1e6);
        QFile::remove(target);
    }
    std::printf("backup (screen)   runs %s ms\n", qPrintable(runs(ours)));
    std::printf("bare VACUUM INTO  runs %s ms\n", qPrintable(runs(vacuum)));
    std::printf("backup (screen)   median of %d %8.1f ms\n", rounds, median(ours));
    std::printf("bare VACUUM INTO  median of %d %8.1f ms\n", rounds, median(vacuum));
    std::printf("check of the copy median of %d %8.1f ms\n", rounds, median(check));
    std::printf("backup/bare                 %8.2f\n", median(ours) / median(vacuum));

    // Restore from a backup written by the screen.
    bare.finish();
    bare = QSqlQuery();
    screenBackup();
    const QString copied = work.filePath(QStringLiteral("copied.mdb"));
    std::vector<double> restores, copies;
    for (int i = 0; i < rounds; ++i) {
        screen.Edit2->setText(target);
        quiet.last.clear();
        t.start();
        screen.XPButton1Click();
        restores.push_back(t.nsecsElapsed() / 1e6);
        if (quiet.last != QStringLiteral("数据恢复成功！") || quiet.errors)
            fail(QStringLiteral("restore failed: ") + quiet.last);
        t.start();
        bareCopy(target, copied);
        copies.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("restore (screen)  runs %s ms\n", qPrintable(runs(restores)));
    std::printf("bare copy + fsync runs %s ms\n", qPrintable(runs(copies)));
    std::printf("restore (screen)  median of %d %8.1f ms\n", rounds, median(restores));
    std::printf("bare copy + fsync median of %d %8.1f ms\n", rounds, median(copies));
    std::printf("restore/copy                %8.2f\n", median(restores) / median(copies));
    return 0;
}
