// Times the business overview filled with every chart on a large database:
// its figures read alone, and the whole refresh (figures and charts redrawn
// on screen). Prints the figures; asserts nothing.
//
//   bench_overview [database]   (default /tmp/bench.mdb; created with 100000
//                                demo cards when missing)

#include "bench/bench_support.h"
#include "records/business_overview_screen.h"
#include "records/overview_figures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[]) {
    BenchApplication app(argc, argv);
    QuietPlatform &quiet = app.quiet;
    BenchDatabase bench(benchDatabasePath(argc, argv));

    const QDate today = QDate::currentDate();
    const DayRange month{QDate(today.year(), today.month(), 1), today};
    std::vector<double> figures, shown;
    QElapsedTimer t;
    TFjygk screen;
    screen.resize(1280, 900);
    for (int i = 0; i < 10; ++i) {
        t.start();
        readOverview(bench.dm().Conn(), today, month);
        figures.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        if (i == 0)
            screen.show(); // the first showing reads and draws everything
        else
            screen.XPButton1Click();
        QApplication::processEvents();
        shown.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("figures read alone        median %8.1f ms  first %8.1f ms\n", median(figures),
                figures.front());
    std::printf("screen refreshed, drawn   median %8.1f ms  first %8.1f ms (goal: under 200; under "
                "1000 on --demo 1000000)\n",
                median(shown), shown.front());
    if (quiet.errors)
        std::fprintf(stderr, "the screen reported: %s\n", qPrintable(quiet.last));
    return 0;
}
