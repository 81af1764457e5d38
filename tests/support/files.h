#pragma once
// Whole-file reads and writes for tests that check bytes on disk.

#include <QByteArray>
#include <QString>

// The file's bytes, or empty when it cannot be read.
QByteArray readFile(const QString &path);
// Replaces the file's content; false when it cannot be written completely.
bool writeFile(const QString &path, const QByteArray &data);
