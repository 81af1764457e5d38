// hygl-newdb: creates a new member-card database, optionally with demo data.

#include "db/engine.h"
#include "db/seed.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>

#include <cstdio>

namespace {

void say(FILE *out, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

// Rows per table of the new file, for the report at the end.
void printCounts(const QString &path) {
    const QString conn = QStringLiteral("hygl-newdb");
    {
        QString why;
        if (!db::openDatabase(conn, path, &why)) {
            say(stderr, why);
            return;
        }
        QSqlQuery q(QSqlDatabase::database(conn));
        const char *const tables[][2] = {{"d_kpxx", "会员卡"},
                                         {"d_xsjl", "消费记录"},
                                         {"d_xfjl", "续费记录"},
                                         {"d_jfjl", "积分兑换记录"}};
        for (const auto &t : tables) {
            if (q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(t[0]))) &&
                q.next())
                say(stdout, QStringLiteral("  %1 %2 条")
                                .arg(QString::fromUtf8(t[1]), q.value(0).toString()));
        }
    }
    QSqlDatabase::removeDatabase(conn);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hygl-newdb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates hygl.mdb in the program directory (or FILE); never overwrites."));
    parser.addHelpOption();
    const QCommandLineOption pathOption(QStringLiteral("path"),
                                        QStringLiteral("Create FILE instead of hygl.mdb."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Add N demo cards and their records."),
                                        QStringLiteral("N"));
    parser.addOption(pathOption);
    parser.addOption(demoOption);
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        say(stderr, QStringLiteral("未知参数：%1").arg(parser.positionalArguments().join(' ')));
        return 1;
    }

    int demoCards = 0;
    if (parser.isSet(demoOption)) {
        bool ok = false;
        demoCards = parser.value(demoOption).toInt(&ok);
        if (!ok || demoCards < 0) {
            say(stderr,
                QStringLiteral("--demo 需要一个非负整数：%1").arg(parser.value(demoOption)));
            return 1;
        }
    }

    const QString path =
        QFileInfo(
            parser.isSet(pathOption)
                ? parser.value(pathOption)
                : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("hygl.mdb")))
            .absoluteFilePath();

    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        say(stderr, QStringLiteral("文件已存在，未作改动：%1").arg(path));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    QString why;
    if (!db::createNewDatabase(path, &why)) {
        say(stderr, why);
        return 1;
    }
    say(stdout, QStringLiteral("已创建数据库：%1").arg(path));
    say(stdout, QStringLiteral("  管理员 0000（管理员），密码 admin"));

    if (demoCards > 0) {
        if (!db::addDemoData(path, demoCards, QDate::currentDate(), &why)) {
            say(stderr, why);
            return 1;
        }
        say(stdout, QStringLiteral("已加入演示数据："));
        printCounts(path);
    }
    say(stdout, QStringLiteral("用时 %1 秒").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}
