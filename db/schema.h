#pragma once
// The tables of a member-card database and the marks that identify one.

#include <QSqlDatabase>

namespace db {

// PRAGMA application_id of every database this system writes ("hygl").
inline constexpr int kApplicationId = 0x6879676c;
// PRAGMA user_version: the schema version this program reads and writes.
inline constexpr int kSchemaVersion = 4;
// The oldest user_version this program still opens, upgrading it on opening.
inline constexpr int kOldestSchemaVersion = 1;

// Creates the nine tables, their indexes and sets application_id and
// user_version, in one transaction. Throws DbError on failure.
void createSchema(QSqlDatabase &db);

// Brings a database of schema version `version` (kOldestSchemaVersion or
// later) to kSchemaVersion. Runs inside the caller's write transaction.
// Throws DbError on failure.
void upgradeSchema(QSqlDatabase &db, int version);

} // namespace db
