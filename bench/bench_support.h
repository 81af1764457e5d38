#pragma once
// What the benchmarks share: a platform that shows nothing, the large
// database opened by a data module, and this process's memory figures.

#include "core/data_module.h"
#include "db/engine.h"
#include "db/seed.h"
#include "ui/platform.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

// A platform that shows nothing and prints nowhere, so the screens run
// without blocking; it keeps the last message and counts the refusals. A
// workbook is "opened" by keeping its path.
class QuietPlatform : public Platform {
  public:
    void error(QWidget *, const QString &t) override { last = t, ++errors; }
    void information(QWidget *, const QString &t) override { last = t; }
    bool question(QWidget *, const QString &) override { return true; }
    void plain(QWidget *, const QString &t) override { last = t, ++errors; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    std::unique_ptr<TextPrintJob> textPrintJob() override { return nullptr; }
    bool hasSpreadsheetApp() override { return spreadsheetApp; }
    bool openWorkbook(const QString &path) override {
        opened = path;
        return spreadsheetApp;
    }
    void showReport(QWidget *, const Report &) override {}
    bool printImage(QWidget *, const QImage &) override { return true; }
    QDate today() override { return QDate::currentDate(); }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    void pause(int) override {}
    QRect workArea() override { return QRect(0, 0, 1280, 1000); }

    bool spreadsheetApp = false;
    QString last;
    QString opened;
    int errors = 0;
};

// A benchmark's application: offscreen unless a platform is chosen, with the
// quiet platform installed for the whole run.
class BenchApplication {
  public:
    BenchApplication(int &argc, char **argv) : m_app((offscreenByDefault(), argc), argv) {
        setPlatform(&quiet);
    }
    ~BenchApplication() { setPlatform(nullptr); }
    BenchApplication(const BenchApplication &) = delete;
    BenchApplication &operator=(const BenchApplication &) = delete;

    QuietPlatform quiet;

  private:
    static void offscreenByDefault() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication m_app;
};

// Creates the benchmark database at path, with 100,000 demo cards, when it
// is missing (and its folder with it). False with *why when that fails.
inline bool ensureDemoDatabase(const QString &path, QString *why) {
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::printf("creating %s with 100000 demo cards ...\n", qPrintable(path));
    return db::createNewDatabase(path, why) &&
           db::addDemoData(path, 100000, QDate::currentDate(), why);
}

// The benchmark database at `path` (created with 100,000 demo cards when
// missing), opened by a data module: the data module opens hygl.mdb of its
// program directory, so a temporary directory beside the file holds a hard
// link to it. A failure ends the benchmark.
class BenchDatabase {
  public:
    explicit BenchDatabase(const QString &path) : m_dir(directoryBeside(path)) {
        m_linked = m_dir.path() + QStringLiteral("/hygl.mdb");
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(m_linked).constData()) !=
            0) {
            std::perror("link");
            std::exit(1);
        }
        m_dm = std::make_unique<TDM>(m_dir.path());
        setDM(m_dm.get());
        if (!m_dm->DataModuleCreate())
            fail(QStringLiteral("cannot open ") + path);
        m_dm->session.czybh = kAdministrator;
    }

    // The bare connection closes before the data module's, which closes the
    // file last and folds the write-ahead log into it before the temporary
    // directory (where the log lives beside the link) is removed.
    ~BenchDatabase() {
        if (QSqlDatabase::contains(kBareName)) {
            QSqlDatabase::database(kBareName, false).close();
            QSqlDatabase::removeDatabase(kBareName);
        }
        m_dm.reset();
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    TDM &dm() { return *m_dm; }
    // The temporary program directory, removed at the end of the run.
    QString dir() const { return m_dir.path(); }

    // A connection of its own with the same settings, for the bare statements.
    QSqlDatabase bare() {
        if (!QSqlDatabase::contains(kBareName) && !db::openDatabase(kBareName, m_linked))
            fail(QStringLiteral("cannot open ") + m_linked);
        return QSqlDatabase::database(kBareName);
    }

  private:
    static inline const QString kBareName = QStringLiteral("bench-bare");

    // The template of the temporary directory beside the database, which
    // (and whose folder) is created first, so that the directory can be made.
    static QString directoryBeside(const QString &path) {
        if (QString why; !ensureDemoDatabase(path, &why))
            fail(why);
        return QFileInfo(path).absolutePath() + QStringLiteral("/bench-XXXXXX");
    }

    [[noreturn]] static void fail(const QString &why) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        std::exit(1);
    }

    QTemporaryDir m_dir;
    QString m_linked;
    std::unique_ptr<TDM> m_dm;
};

// Resident and peak memory of this process in kB.
inline std::pair<long, long> memoryKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    long rss = 0, hwm = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toLong();
            if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').first().toLong();
        }
    return {rss, hwm};
}

// Sets the peak back to the current resident size (Linux).
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The database a benchmark works on: its first argument, or /tmp/bench.mdb.
inline QString benchDatabasePath(int argc, char *argv[]) {
    return QFileInfo(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/bench.mdb"))
        .absoluteFilePath();
}

// The middle of the measured times.
inline double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Median, mean and worst of a series of times.
struct Figures {
    double median = 0, mean = 0, worst = 0;
};

inline Figures figures(std::vector<double> ms) {
    Figures f;
    if (ms.empty())
        return f;
    std::sort(ms.begin(), ms.end());
    f.median = ms[ms.size() / 2];
    f.worst = ms.back();
    for (double v : ms)
        f.mean += v / static_cast<double>(ms.size());
    return f;
}

// The journal mode and synchronous setting a connection works with.
inline QString connectionSettings(const QSqlDatabase &db) {
    QSqlQuery q(db);
    QString journal, synchronous;
    if (q.exec(QStringLiteral("pragma journal_mode")) && q.next())
        journal = q.value(0).toString();
    if (q.exec(QStringLiteral("pragma synchronous")) && q.next())
        synchronous = q.value(0).toString();
    return QStringLiteral("journal %1, synchronous %2").arg(journal, synchronous);
}
