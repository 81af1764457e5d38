#pragma once
// A short-lived connection of our own to an existing database file, used for
// checking, compacting, restoring and seeding.

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>
#include <QUuid>

namespace db {

inline constexpr int kBusyTimeoutMs = 5000;

// SQLite creates a missing file on open. Opening through a URI with mode=rw
// opens an existing file (read-only when the file is write-protected) and
// never creates one.
inline QString existingFileUri(const QString &path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=rw");
}

inline QString connectOptions() {
    return QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
}

// Opens path under a unique connection name and removes the connection when
// destroyed. Queries on it must be gone by then: declaring them after it in
// the same scope does that.
class PrivateConnection {
  public:
    explicit PrivateConnection(const QString &path)
        : m_name(QStringLiteral("hygl-private-") + QUuid::createUuid().toString(QUuid::Id128)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setConnectOptions(connectOptions());
        db.setDatabaseName(existingFileUri(path));
        m_open = db.open();
        if (!m_open)
            m_error = db.lastError().databaseText();
    }
    ~PrivateConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    PrivateConnection(const PrivateConnection &) = delete;
    PrivateConnection &operator=(const PrivateConnection &) = delete;

    bool isOpen() const { return m_open; }
    const QString &error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

  private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

} // namespace db
