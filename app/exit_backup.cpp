/*
 * Works out where the exit backup goes and, when the settings switch it on, writes it by
 * compacting the database into that file after closing the connection.
 */
#include "app/exit_backup.h"

#include "core/data_module.h"
#include "core/settings_file.h"
#include "db/engine.h"

#include <QDir>
#include <QFile>

QString exitBackupTarget(const QString &programDir, const QString &fw, const QDateTime &moment) {
    const QString name = moment.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".mdb");
    // A relative folder counts from the program directory, wherever the
    // program was started from.
    const QString resolved = fw.trimmed().isEmpty()
                                 ? QString()
                                 : QDir(programDir).filePath(QDir::fromNativeSeparators(fw));
    if (!resolved.isEmpty() && QDir(resolved).exists()) {
        QString folder = resolved;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder + name;
    }
    // programDir is joined without a separator, so it must already end with one; an empty fw and a
    // folder that does not exist both land here.
    return programDir + name;
}

bool runExitBackup(TDM &dm, const QDateTime &moment) {
    IniFile ini(dm.backupSettingsPath());
    const QString fw = ini.readString(QStringLiteral("system"), QStringLiteral("fw"), QString());
    const QString autobackup =
        ini.readString(QStringLiteral("system"), QStringLiteral("autobackup"), QStringLiteral("0"));
    // Only the exact text "1" turns the backup on; a missing key reads as "0", and so does any
    // other value.
    if (autobackup != QStringLiteral("1"))
        return false;
    const QString target = exitBackupTarget(dm.programDir(), fw, moment);
    // The connection is closed before the file is compacted and is not reopened here.
    dm.closeConnection();
    if (QFile::exists(target) && !QFile::remove(target))
        return false;
    return db::compactInto(dm.databasePath(), target);
}
