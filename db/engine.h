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
// busy timeout, synchronous=FULL and the rollback journal. On any refusal the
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

// Replaces target with a copy of backup: the copy goes to a temporary file
// beside target, is checked to be a database of this system, and is renamed
// into place, so a failed restore leaves target intact.
bool restoreFrom(const QString &backup, const QString &target, QString *why = nullptr);

} // namespace db
