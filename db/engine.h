#pragma once
// Opening, checking, compacting and restoring the database file.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace db {

enum class OpenResult { Ok, Missing, NotSqlite, Foreign };

// Checks that the file at path exists, is SQLite, and carries this system's
// application id and tables. Does not change the file.
OpenResult verifyFile(const QString &path);

// Opens path on a new connection named connName after verifyFile. Sets the
// busy timeout, synchronous=FULL and the write-ahead log (WAL). On any refusal the
// connection is removed again and *why (when given) says what was wrong.
bool openDatabase(const QString &connName, const QString &path, QString *why = nullptr);

// Begins a transaction that will write, taking the write lock at once: a
// second program on the file then waits its turn (busy timeout) instead of
// failing when a read transaction would have to become a writer. False with
// the engine's error in *error.
bool beginWriting(const QSqlDatabase &db, QSqlError *error);

// Writes a complete copy of source into target (VACUUM INTO on a private
// connection). target must not exist. The source is not changed.
bool compactInto(const QString &source, const QString &target, QString *why = nullptr);

// Replaces the data of target with the data of backup: the backup is copied
// to a temporary file beside target, checked to be a database of this system
// and brought to the current schema; then, in one write transaction on the
// live file, every table's rows are replaced by the copy's. Programs that
// have target open see the restored data at their next statement; a failed
// restore leaves target's data intact. A missing target becomes the copy.
bool restoreFrom(const QString &backup, const QString &target, QString *why = nullptr);

} // namespace db
