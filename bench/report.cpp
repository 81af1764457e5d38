// Report figures on a large database: time from the print to the first page
// shown in the preview, and time and peak memory to write the whole report
// as PDF, over the card information list of every card.
//
//   bench_report [DIR]   (DIR holds hygl.mdb; made with --demo 100000 when missing)

#include "bench/bench_support.h"
#include "core/data_module.h"
#include "db/seed.h"
#include "ui/report_engine.h"
#include "ui/report_preview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <ctime>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString dir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/hygl-bench");
    const QString path = QDir(dir).filePath(QStringLiteral("hygl.mdb"));
    if (QString why; !ensureDemoDatabase(path, &why)) {
        std::printf("cannot create the database: %s\n", qPrintable(why));
        return 1;
    }

    QApplication app(argc, argv);
    TDM dm(dir);
    if (!dm.DataModuleCreate())
        return 1;
    setDM(&dm);
    const QString tpl =
        QCoreApplication::applicationDirPath() + QStringLiteral("/reports/hykxxb.frf");

    // The card information list of every card, as the screen opens it.
    QElapsedTimer t;
    t.start();
    dm.runQuery(dm.Qhykxx,
                QStringLiteral("select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb "
                               "from d_kpxx a order by a.f_id"));
    std::printf("card list: %d rows, opened in %lld ms\n", dm.Qhykxx->recordCount(),
                static_cast<long long>(t.elapsed()));

    // Print: read the template, build the report, show the preview.
    t.restart();
    const Report report(loadReportTemplate(tpl), dm.Qhykxx);
    ReportPreview preview(report);
    preview.show();
    while (!(preview.windowHandle() && preview.windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    std::printf("print to first page shown: %lld ms, %d pages (goal < 1000 ms)\n",
                static_cast<long long>(t.elapsed()), report.pageCount());

    t.restart();
    preview.showPage(report.pageCount() - 1);
    std::printf("jump to the last page (with the sums): %lld ms\n",
                static_cast<long long>(t.elapsed()));
    preview.close();

    // Find reads every page when no page holds the text.
    t.restart();
    const int found = report.findText(QStringLiteral("没有这段文字"), 0);
    std::printf("find a text on no page: %lld ms (%d)\n", static_cast<long long>(t.elapsed()),
                found);

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    resetPeak();
    const auto before = memoryKb();
    t.restart();
    const std::clock_t cpu = std::clock();
    const bool ok = report.writePdf(pdf);
    const qint64 ms = t.elapsed();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    const auto after = memoryKb();
    std::printf("whole report as PDF: %s, %lld ms (%.0f ms of processor time), %.1f MB file\n",
                ok ? "written" : "FAILED", static_cast<long long>(ms), cpuMs,
                QFileInfo(pdf).size() / 1048576.0);
    std::printf("memory while writing: resident %ld kB before, peak %ld kB, +%ld kB "
                "(goal: peak under 200 MB)\n",
                before.first, after.second, after.second - before.first);
    setDM(nullptr);
    return ok ? 0 : 1;
}
