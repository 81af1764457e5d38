#pragma once
// The tables of a member-card database and the marks that identify one.

#include <QSqlDatabase>

namespace db {

// PRAGMA application_id of every database this system writes ("hygl").
inline constexpr int kApplicationId = 0x6879676c;
// PRAGMA user_version: the schema version this program reads and writes.
inline constexpr int kSchemaVersion = 1;

// Creates the nine tables, their indexes and sets application_id and
// user_version, in one transaction. Throws DbError on failure.
void createSchema(QSqlDatabase &db);

} // namespace db
