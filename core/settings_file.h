#pragma once
// INI-style settings files in GBK (hygl.syy, xtcs.syy).

#include <QString>

// Reads and writes one INI file. Every read opens the file anew; nothing is
// cached. Missing files, sections and keys read as the given default.
class IniFile {
public:
    explicit IniFile(QString path);

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // A whole number in decimal; anything else reads as def.
    int readInteger(const QString &section, const QString &key, int def) const;

    // Changes one key and keeps the rest of the file (creating the file or
    // the section when needed), written safely. False when it cannot write.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);

    const QString &path() const { return m_path; }

private:
    QString m_path;
};
