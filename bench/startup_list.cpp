// Start-up and list figures on a large database: time from start to the login
// window shown, time and extra memory to open the consumption records list
// over every row with its footer sum, and time to open the card list.
//
//   bench_startup_list [DIR]   (DIR holds hygl.mdb; made with --demo 100000 when missing)

#include "app/login_window.h"
#include "app/startup.h"
#include "bench/bench_support.h"
#include "core/data_module.h"
#include "db/seed.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWindow>
#include <cstdio>

int main(int argc, char **argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/hygl-bench");
    const QString path = QDir(dir).filePath(QStringLiteral("hygl.mdb"));
    if (!QFile::exists(path)) {
        if (QString why; !ensureDemoDatabase(path, &why)) {
            std::printf("cannot create the database: %s\n", qPrintable(why));
            return 1;
        }
        sinceStart.restart();
    }

    QApplication app(argc, argv);
    Program program;
    if (!program.start(dir))
        return 1;
    TFlogin *login = program.loginWindow();
    while (!(login->windowHandle() && login->windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("start to login window shown: %lld ms\n",
                static_cast<long long>(sinceStart.elapsed()));

    TDM *dm = program.dataModule();
    const auto before = memoryKb();
    QElapsedTimer t;
    t.start();
    ListQuery *list = dm->Qxsjl;
    list->open();
    const QVariantList footer = list->aggregates({QStringLiteral("count(*)"),
                                                  QStringLiteral("sum(f_xfje)")});
    // The first screenful of rows, as a grid shows them.
    for (int row = 0; row < 40 && row < list->recordCount(); ++row)
        list->record(row);
    const qint64 openMs = t.elapsed();
    const auto after = memoryKb();
    std::printf("consumption list: %d rows, footer sum %.2f\n", list->recordCount(),
                footer.value(1).toDouble());
    std::printf("open list with footer: %lld ms (goal < 300 ms)\n", static_cast<long long>(openMs));
    std::printf("extra memory: %ld kB resident, peak %ld kB -> %ld kB (goal < 100 MB)\n",
                after.first - before.first, before.second, after.second);

    t.restart();
    list->record(list->recordCount() - 1);
    std::printf("jump to the last row: %lld ms\n", static_cast<long long>(t.elapsed()));

    // The card list opens with its count and reads its first rows by key.
    const auto beforeCards = memoryKb();
    t.restart();
    dm->Qkpxx->open();
    for (int row = 0; row < 40 && row < dm->Qkpxx->recordCount(); ++row)
        dm->Qkpxx->record(row);
    std::printf("card list of %d rows, first 40 read: %lld ms, %ld kB resident\n",
                dm->Qkpxx->recordCount(), static_cast<long long>(t.elapsed()),
                memoryKb().first - beforeCards.first);
    return 0;
}
