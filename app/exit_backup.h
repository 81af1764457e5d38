#pragma once
// The backup copy written when the program ends with automatic backup on.

#include <QDateTime>
#include <QString>

class TDM;

// Where the exit backup goes: the folder fw (relative to the program
// directory when not absolute) when it is set and exists, the program
// directory otherwise; named by the moment, yyyymmddhhnnss.mdb.
QString exitBackupTarget(const QString &programDir, const QString &fw, const QDateTime &moment);

// Reads xtcs.syy and, when autobackup is "1", closes the connection and
// compacts the database into the target (an existing file of that name is
// replaced). Never reports anything; returns whether a copy was written.
bool runExitBackup(TDM &dm, const QDateTime &moment);
