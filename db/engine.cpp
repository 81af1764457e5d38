#include "db/engine.h"

#include "db/db_error.h"
#include "db/passwords.h"
#include "db/private_connection.h"
#include "db/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

const char *const kTables[] = {"d_czy",  "d_czyqx", "d_dwxx", "d_kplx", "d_hyjb",
                               "d_kpxx", "d_xsjl",  "d_xfjl", "d_jfjl"};

void setWhy(QString *why, const QString &text) {
    if (why)
        *why = text;
}

bool hasSqliteHeader(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("SQLite format 3\0", 16);
    return f.read(magic.size()) == magic;
}

// Checks the file before any connection touches it.
OpenResult checkFile(const QString &path, QString *why) {
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        setWhy(why, QStringLiteral("找不到数据库文件：%1").arg(path));
        return OpenResult::Missing;
    }
    if (!hasSqliteHeader(path)) {
        setWhy(why, QStringLiteral("不是数据库文件：%1").arg(path));
        return OpenResult::NotSqlite;
    }
    return OpenResult::Ok;
}

// Checks an open connection for our marks: application id, schema version
// and the nine tables. Reading also rolls back a transaction that a crashed
// writer left in the journal.
OpenResult checkConnection(const QSqlDatabase &db, const QString &path, QString *why) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("pragma application_id")) || !q.next()) {
        setWhy(why,
               QStringLiteral("无法读取数据库文件 %1：%2").arg(path, q.lastError().databaseText()));
        return OpenResult::NotSqlite;
    }
    const int appId = q.value(0).toInt();
    if (!q.exec(QStringLiteral("pragma user_version")) || !q.next()) {
        setWhy(why,
               QStringLiteral("无法读取数据库文件 %1：%2").arg(path, q.lastError().databaseText()));
        return OpenResult::NotSqlite;
    }
    const int version = q.value(0).toInt();
    if (appId != kApplicationId || version < kOldestSchemaVersion || version > kSchemaVersion) {
        setWhy(why, QStringLiteral("不是本系统的数据库：%1").arg(path));
        return OpenResult::Foreign;
    }
    if (!q.exec(QStringLiteral("select name from sqlite_master where type='table'"))) {
        setWhy(why,
               QStringLiteral("无法读取数据库文件 %1：%2").arg(path, q.lastError().databaseText()));
        return OpenResult::NotSqlite;
    }
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    for (const char *table : kTables) {
        if (!present.contains(QLatin1String(table))) {
            setWhy(why, QStringLiteral("数据库 %1 缺少表 %2").arg(path, QLatin1String(table)));
            return OpenResult::Foreign;
        }
    }
    return OpenResult::Ok;
}

// Checks the file and then its content on a private connection; thorough
// adds an integrity check of every page, for a copy about to replace the
// database.
OpenResult verifyPath(const QString &path, bool thorough, QString *why) {
    OpenResult r = checkFile(path, why);
    if (r != OpenResult::Ok)
        return r;
    PrivateConnection conn(path);
    if (!conn.isOpen()) {
        setWhy(why, QStringLiteral("无法打开数据库文件 %1：%2").arg(path, conn.error()));
        return OpenResult::NotSqlite;
    }
    r = checkConnection(conn.db(), path, why);
    if (r != OpenResult::Ok || !thorough)
        return r;
    QSqlQuery q(conn.db());
    if (!q.exec(QStringLiteral("pragma quick_check")) || !q.next() ||
        q.value(0).toString() != QLatin1String("ok")) {
        setWhy(why, QStringLiteral("数据库文件已损坏：%1").arg(path));
        return OpenResult::NotSqlite;
    }
    return OpenResult::Ok;
}

bool syncFile(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies src into the already created, empty file dst and flushes it to disk.
bool copyContents(const QString &src, QFile &dst, QString *why) {
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        setWhy(why, QStringLiteral("无法读取文件 %1：%2").arg(src, in.errorString()));
        return false;
    }
    QByteArray buf;
    while (!in.atEnd()) {
        buf = in.read(1 << 20);
        if (buf.isEmpty() && in.error() != QFileDevice::NoError) {
            setWhy(why, QStringLiteral("无法读取文件 %1：%2").arg(src, in.errorString()));
            return false;
        }
        if (dst.write(buf) != buf.size()) {
            setWhy(why,
                   QStringLiteral("无法写入文件 %1：%2").arg(dst.fileName(), dst.errorString()));
            return false;
        }
    }
    if (!dst.flush() || ::fsync(dst.handle()) != 0) {
        setWhy(why, QStringLiteral("无法写入文件 %1：%2").arg(dst.fileName(), dst.errorString()));
        return false;
    }
    return true;
}

// Brings an older database to the current schema in one write transaction;
// another program that upgraded it meanwhile leaves nothing to do.
bool upgradeIfOlder(QSqlDatabase &db, const QString &path, QString *why) {
    QSqlQuery q(db);
    QSqlError error;
    auto version = [&] {
        if (!q.exec(QStringLiteral("pragma user_version")) || !q.next())
            throw DbError(q.lastError());
        const int v = q.value(0).toInt();
        q.finish();
        return v;
    };
    try {
        if (version() == kSchemaVersion)
            return true;
        if (beginWriting(db, &error)) {
            const int v = version();
            if (v < kSchemaVersion)
                upgradeSchema(db, v);
            execOrThrow(q, QStringLiteral("commit"));
            return true;
        }
    } catch (const DbError &e) {
        error = e.error;
        q.exec(QStringLiteral("rollback"));
    }
    setWhy(why, QStringLiteral("无法更新数据库 %1：%2").arg(path, error.databaseText()));
    return false;
}

// Hashes the passwords a file written by an older version or another tool
// holds as typed.
bool hashPasswords(QSqlDatabase &db, const QString &path, QString *why) {
    try {
        hashPlainPasswords(db);
        return true;
    } catch (const DbError &e) {
        setWhy(why, QStringLiteral("无法更新数据库 %1：%2").arg(path, e.error.databaseText()));
        return false;
    }
}

} // namespace

OpenResult verifyFile(const QString &path) {
    return verifyPath(path, false, nullptr);
}

bool beginWriting(const QSqlDatabase &db, QSqlError *error) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("begin immediate")))
        return true;
    *error = q.lastError();
    return false;
}

bool openDatabase(const QString &connName, const QString &path, QString *why) {
    if (checkFile(path, why) != OpenResult::Ok)
        return false;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::contains(connName)
                              ? QSqlDatabase::database(connName, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
        db.close();
        db.setConnectOptions(connectOptions());
        db.setDatabaseName(existingFileUri(path));
        if (!db.open()) {
            setWhy(why, QStringLiteral("无法打开数据库文件 %1：%2")
                            .arg(path, db.lastError().databaseText()));
        } else if (checkConnection(db, path, why) == OpenResult::Ok) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("pragma busy_timeout = %1").arg(kBusyTimeoutMs)) &&
                 q.exec(QStringLiteral("pragma journal_mode = wal")) &&
                 q.exec(QStringLiteral("pragma synchronous = full"));
            if (!ok)
                setWhy(why, QStringLiteral("无法设置数据库 %1：%2")
                                .arg(path, q.lastError().databaseText()));
            else
                ok = upgradeIfOlder(db, path, why) && hashPasswords(db, path, why);
        }
        if (!ok)
            db.close();
    }
    if (!ok)
        QSqlDatabase::removeDatabase(connName);
    return ok;
}

bool compactInto(const QString &source, const QString &target, QString *why) {
    const QString targetPath = QFileInfo(target).absoluteFilePath();
    if (QFileInfo::exists(targetPath) || QFileInfo(targetPath).isSymLink()) {
        setWhy(why, QStringLiteral("文件已存在：%1").arg(target));
        return false;
    }
    if (checkFile(source, why) != OpenResult::Ok)
        return false;
    bool ok = false;
    {
        PrivateConnection conn(source);
        if (!conn.isOpen()) {
            setWhy(why, QStringLiteral("无法打开数据库文件 %1：%2").arg(source, conn.error()));
            return false;
        }
        if (checkConnection(conn.db(), source, why) != OpenResult::Ok)
            return false;
        QSqlQuery q(conn.db());
        q.prepare(QStringLiteral("vacuum into ?"));
        q.addBindValue(targetPath);
        ok = q.exec();
        if (!ok)
            setWhy(why, QStringLiteral("无法写入备份文件 %1：%2")
                            .arg(target, q.lastError().databaseText()));
    }
    // The copy must open as ours; a half-written file is not left behind.
    if (ok && verifyFile(targetPath) != OpenResult::Ok) {
        setWhy(why, QStringLiteral("备份文件无法验证：%1").arg(target));
        ok = false;
    }
    if (!ok)
        QFile::remove(targetPath);
    return ok;
}

namespace {

// The columns of a table of the database attached (or main) as `schema`.
QStringList columnsOf(QSqlQuery &q, const QString &schema, const char *table) {
    execOrThrow(q, QStringLiteral("pragma %1.table_info(%2)").arg(schema, QLatin1String(table)));
    QStringList columns;
    while (q.next())
        columns << q.value(1).toString();
    q.finish();
    return columns;
}

// Replaces every row of the live database at target with the rows of the
// checked copy at source, in one write transaction on a connection of its
// own: every program that has the file open sees the restored rows at its
// next statement, and a failure leaves the current rows as they were.
bool copyRowsInto(const QString &source, const QString &target, QString *why) {
    PrivateConnection conn(target);
    if (!conn.isOpen()) {
        setWhy(why, QStringLiteral("无法打开数据库文件 %1：%2").arg(target, conn.error()));
        return false;
    }
    QSqlDatabase db = conn.db();
    if (checkConnection(db, target, why) != OpenResult::Ok || !upgradeIfOlder(db, target, why))
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("attach database ? as restored"));
    q.addBindValue(source);
    if (!q.exec()) {
        setWhy(why, QStringLiteral("无法读取备份文件：%1").arg(q.lastError().databaseText()));
        return false;
    }
    QSqlError error;
    bool ok = false;
    if (beginWriting(db, &error)) {
        try {
            // Keys go on from the backup's counters: sqlite_sequence too.
            QList<const char *> tables(std::begin(kTables), std::end(kTables));
            tables << "sqlite_sequence";
            for (const char *table : tables) {
                const QString columns =
                    columnsOf(q, QStringLiteral("main"), table).join(QLatin1Char(','));
                execOrThrow(q, QStringLiteral("delete from main.%1").arg(QLatin1String(table)));
                execOrThrow(q, QStringLiteral("insert into main.%1(%2) select %2 from restored.%1")
                                   .arg(QLatin1String(table), columns));
            }
            execOrThrow(q, QStringLiteral("commit"));
            ok = true;
        } catch (const DbError &e) {
            error = e.error;
            q.exec(QStringLiteral("rollback"));
        }
    }
    q.exec(QStringLiteral("detach database restored"));
    if (!ok) {
        setWhy(why, QStringLiteral("无法恢复数据库 %1：%2").arg(target, error.databaseText()));
        return false;
    }
    // The write-ahead log now holds a copy of every page; fold it into the
    // file while no reader needs it (when one does, it is folded later).
    q.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
    return true;
}

void removeWithJournals(const QString &path) {
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

bool restoreFrom(const QString &backup, const QString &target, QString *why) {
    const QString targetPath = QFileInfo(target).absoluteFilePath();
    if (verifyPath(backup, false, why) != OpenResult::Ok)
        return false;

    // The backup is copied first, beside the target, and checked there page
    // by page and brought to the current schema: the backup file itself is
    // never written, and a copy that breaks off changes nothing.
    QTemporaryFile tmp(QFileInfo(targetPath).absolutePath() +
                       QStringLiteral("/.hygl-restore-XXXXXX"));
    if (!tmp.open()) {
        setWhy(why, QStringLiteral("无法创建临时文件：%1").arg(tmp.errorString()));
        return false;
    }
    if (!copyContents(backup, tmp, why))
        return false;
    const QString tmpPath = tmp.fileName();
    // Close our descriptor before SQLite opens the file: closing another
    // descriptor of a file drops SQLite's POSIX locks on it.
    tmp.close();
    bool ok = verifyPath(tmpPath, true, why) == OpenResult::Ok;
    if (ok) {
        PrivateConnection copy(tmpPath);
        QSqlDatabase db = copy.db();
        ok = copy.isOpen() && upgradeIfOlder(db, tmpPath, why) && hashPasswords(db, tmpPath, why);
    }

    const QFileInfo targetInfo(targetPath);
    if (ok && targetInfo.exists()) {
        ok = copyRowsInto(tmpPath, targetPath, why);
    } else if (ok) {
        // No database yet: the checked copy becomes it.
        QFile::setPermissions(tmpPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
        ok = std::rename(QFile::encodeName(tmpPath).constData(),
                         QFile::encodeName(targetPath).constData()) == 0;
        if (ok) {
            tmp.setAutoRemove(false);
            syncFile(targetInfo.absolutePath());
        } else {
            setWhy(why, QStringLiteral("无法写入数据库文件 %1：%2")
                            .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    if (tmp.autoRemove())
        removeWithJournals(tmpPath);
    return ok;
}

} // namespace db
