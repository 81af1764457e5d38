#pragma once
// Creating a new database with its starting rows, and demo data.

#include <QDate>
#include <QString>

namespace db {

// Creates a new database at path with the schema and the starting rows: the
// using unit (f_id 1), the administrator "0000" with all seven permissions,
// the four card types "1".."4" (the points type named "积分卡") and a few
// member levels. Refuses an existing file.
bool createNewDatabase(const QString &path, QString *why = nullptr);

// Adds `cards` cards of all four categories and about ten years (ending at
// `today`) of consumption, renewal and exchange records: for 100000 cards at
// least 1,000,000 consumption rows. Deterministic for the same arguments.
bool addDemoData(const QString &path, int cards, const QDate &today, QString *why = nullptr);

} // namespace db
