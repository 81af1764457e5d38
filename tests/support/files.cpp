/*
 * Reads or replaces a whole file in one step, reporting failure as empty data or false; a short
 * write counts as failure.
 */
#include "support/files.h"

#include <QFile>

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
