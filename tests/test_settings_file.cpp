// Reading and writing the INI settings files: defaults, GBK on disk, writes
// that keep the rest of the file, whole-number parsing.

#include "core/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <iconv.h>

#include "support/files.h"

namespace {

// "欢迎光临" in GBK, and the same words in UTF-8.
const QByteArray kWelcomeGbk("\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9");
const QString kWelcome = QStringLiteral("欢迎光临");

} // namespace

// Data-driven QtTest cases for IniFile; each case works on a file of its own name inside m_dir,
// removing it first wherever the outcome depends on what the file held before.
class TestSettingsFile : public QObject {
    Q_OBJECT

  private slots:
    void readString_data();
    void readString();
    void writeKeepsRestOfFile_data();
    void writeKeepsRestOfFile();
    void chineseIsGbkOnDisk();
    void gbkRangeRoundTrips();
    void refusesWhatCannotBeWritten();
    void readInteger_data();
    void readInteger();

  private:
    // One temporary directory shared by all cases for the whole run; separate file names
    // (read.syy, write.syy, int.syy and so on) keep the cases from seeing each other's files.
    QTemporaryDir m_dir;
};

void TestSettingsFile::readString_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // One sample serves most rows: a key before any section, a mixed-case section and key with
    // blanks around both, a commented-out line, a second xpbt in the same section, an empty value,
    // another section, and a second [system] section at the end.
    const QByteArray sample = "; receipt settings\r\n"
                              "orphan=before any section\r\n"
                              "[System]\r\n"
                              "  XPBT =  Shop title  \r\n"
                              ";xpyj=commented out\r\n"
                              "xpbt=second occurrence\r\n"
                              "empty=\r\n"
                              "\r\n"
                              "[other]\r\n"
                              "nrbj=7\r\n"
                              "[system]\r\n"
                              "xpyj=in a repeated section\r\n";
    // With exists false no file is written, so readString must fall back to the default "DEF" for
    // a file that is not there.
    QTest::newRow("missing file") << false << QByteArray() << "system"
                                  << "xpbt"
                                  << "DEF";
    QTest::newRow("missing section") << true << sample << "sqlserver"
                                     << "xpbt"
                                     << "DEF";
    QTest::newRow("missing key") << true << sample << "system"
                                 << "btbj"
                                 << "DEF";
    // nrbj exists only under [other], so the lookup must stop at the end of [system] and not
    // search the rest of the file.
    QTest::newRow("key of another section") << true << sample << "system"
                                            << "nrbj"
                                            << "DEF";
    QTest::newRow("key before any section") << true << sample << "system"
                                            << "orphan"
                                            << "DEF";
    // xpyj appears under system only commented out and in the repeated [system] section at the
    // end; the expected default shows that neither line counts.
    QTest::newRow("commented-out key") << true << sample << "system"
                                       << "xpyj"
                                       << "DEF";
    // "SYSTEM" matches "[System]", "xpbt" matches "  XPBT ", the value "  Shop title  " comes back
    // as "Shop title", and the later "xpbt=second occurrence" is ignored.
    QTest::newRow("names ignore case, value trimmed, first wins") << true << sample << "SYSTEM"
                                                                  << "xpbt"
                                                                  << "Shop title";
    // A key that is present with nothing after '=' gives an empty string, not the default, so an
    // empty value and a missing key stay distinguishable.
    QTest::newRow("empty value is not the default") << true << sample << "system"
                                                    << "empty"
                                                    << "";
    QTest::newRow("other section") << true << sample << "OTHER"
                                   << "NRBJ"
                                   << "7";
    QTest::newRow("LF line endings, no final newline")
        << true << QByteArray("[system]\nxpbt=lf\npppp=lpt2") << "system"
        << "pppp"
        << "lpt2";
    QTest::newRow("GBK value") << true << "[system]\r\nxpbt=" + kWelcomeGbk + "\r\n"
                               << "system"
                               << "xpbt" << kWelcome;
    // The expected text is the GBK reading, so a file without a byte order mark is read as GBK
    // even when its bytes would also pass as UTF-8.
    QTest::newRow("GBK value that is also valid UTF-8")
        << true << QByteArray("[system]\r\nxpbt=\xE1\xB0\xB7\xE7\xB7\xBB\r\n") << "system"
        << "xpbt" << QStringLiteral("岚风坊");
    // With the UTF-8 byte order mark the file is read as UTF-8, and the mark must not spoil the
    // first section header, since the key is still found under system.
    QTest::newRow("UTF-8 file with byte order mark")
        << true << "\xEF\xBB\xBF[system]\nxpbt=" + kWelcome.toUtf8() + "\n"
        << "system"
        << "xpbt" << kWelcome;
    // A value that decodes in no encoding must not stop the reader: the key on the following line
    // still reads back as "ok".
    QTest::newRow("bytes valid in no encoding are still read")
        << true << QByteArray("[system]\r\nxpbt=\xFF\xFE\x80\r\nxpyj=ok\r\n") << "system"
        << "xpyj"
        << "ok";
}

void TestSettingsFile::readString() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // Every row reuses the same path; removing it first keeps a file left by an earlier row from
    // answering a "missing file" row.
    const QString path = m_dir.filePath(QStringLiteral("read.syy"));
    QFile::remove(path);
    if (exists)
        QVERIFY(writeFile(path, content));
    QCOMPARE(IniFile(path).readString(section, key, QStringLiteral("DEF")), expected);
}

void TestSettingsFile::writeKeepsRestOfFile_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Mixed spelling, blank lines, comments and a last line "a=1" with no line ending; each row
    // expects this exact text with one edit, so any other changed byte fails the comparison.
    const QByteArray file = "; written by hand\r\n"
                            "[sqlserver]\r\n"
                            "servername=(local)\r\n"
                            "\r\n"
                            "[System]\r\n"
                            "PPPP = lpt1 \r\n"
                            "xpbt=old title\r\n"
                            "\r\n"
                            "; comment before the last section\r\n"
                            "[last]\r\n"
                            "a=1";

    // Only the value is replaced: the key keeps its upper-case spelling and the blanks before '=',
    // and the old value's trailing blank goes with it, giving "PPPP = lpt2".
    QTest::newRow("change a key, keep its spelling")
        << true << file << "system"
        << "pppp"
        << "lpt2" << QByteArray(file).replace("PPPP = lpt1 ", "PPPP = lpt2");
    // A new key goes straight after the last key of its section, before the blank line and comment
    // that follow, and not at the end of the file.
    QTest::newRow("add a key after the section's last key")
        << true << file << "SYSTEM"
        << "btbj"
        << "4" << QByteArray(file).replace("xpbt=old title\r\n", "xpbt=old title\r\nbtbj=4\r\n");
    // Because the file ends in "a=1" with no newline, that line is first ended with CRLF and then
    // "b=2\r\n" is appended.
    QTest::newRow("add a key to a last section without final newline")
        << true << file << "last"
        << "b"
        << "2" << file + "\r\nb=2\r\n";
    // A new section is appended after a blank line: "\r\n" ends "a=1", a second "\r\n" makes the
    // blank line, then the header and its key follow.
    QTest::newRow("add a section") << true << file << "new"
                                   << "k"
                                   << "v" << file + "\r\n\r\n[new]\r\nk=v\r\n";
    // Line endings follow the file: an LF-only file gets "xpyj=b\n", not CRLF.
    QTest::newRow("LF file gets LF lines") << true << QByteArray("[system]\nxpbt=a\n") << "system"
                                           << "xpyj"
                                           << "b" << QByteArray("[system]\nxpbt=a\nxpyj=b\n");
    QTest::newRow("empty value") << true << file << "sqlserver"
                                 << "userpass"
                                 << ""
                                 << QByteArray(file).replace("servername=(local)\r\n",
                                                             "servername=(local)\r\nuserpass=\r\n");
    // With no file present, writeString creates one with CRLF endings holding just this section
    // and key.
    QTest::newRow("new file") << false << QByteArray() << "system"
                              << "autobackup"
                              << "1" << QByteArray("[system]\r\nautobackup=1\r\n");
}

void TestSettingsFile::writeKeepsRestOfFile() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    const QString path = m_dir.filePath(QStringLiteral("write.syy"));
    QFile::remove(path);
    if (exists)
        QVERIFY(writeFile(path, before));
    IniFile ini(path);
    QVERIFY(ini.writeString(section, key, value));
    // readFile compares raw bytes, so encoding and line endings are checked along with the text;
    // the read after it goes through the same IniFile, so a write must be visible to a later read
    // on that object.
    QCOMPARE(readFile(path), after);
    QCOMPARE(ini.readString(section, key, QStringLiteral("DEF")), value);
}

void TestSettingsFile::chineseIsGbkOnDisk() {
    const QString path = m_dir.filePath(QStringLiteral("hygl.syy"));
    IniFile ini(path);
    QVERIFY(ini.writeString(QStringLiteral("system"), QStringLiteral("xpbt"), kWelcome));
    // Text that GBK can encode is stored on disk as GBK bytes, kWelcomeGbk here, and not as UTF-8.
    QCOMPARE(readFile(path), "[system]\r\nxpbt=" + kWelcomeGbk + "\r\n");
    QCOMPARE(ini.readString(QStringLiteral("system"), QStringLiteral("xpbt"), QString()), kWelcome);

    // A character GBK lacks is kept too (GB18030, the superset of GBK).
    const QString emoji = QStringLiteral("谢谢😀");
    QVERIFY(ini.writeString(QStringLiteral("system"), QStringLiteral("xpyj"), emoji));
    QCOMPARE(ini.readString(QStringLiteral("system"), QStringLiteral("xpyj"), QString()), emoji);
}

// Every character of the GBK range, written by the program and by another
// GBK editor, reads back as itself; three to a value, so that runs of GBK
// bytes that also form UTF-8 are among them.
void TestSettingsFile::gbkRangeRoundTrips() {
    // Each entry pairs a two-byte GBK code with the text iconv decodes it to; this list is the
    // reference for both halves of the test below.
    QList<QPair<QByteArray, QString>> chars;
    iconv_t cd = iconv_open("UTF-8", "GBK");
    QVERIFY(cd != iconv_t(-1));
    // Lead bytes 0x81 to 0xFE and trail bytes 0x40 to 0xFE, less 0x7F, span the GBK double-byte
    // range; codes iconv rejects are skipped, so only characters it can decode enter the list.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            char in[2] = {char(lead), char(trail)};
            // Eight bytes leave room for the UTF-8 of the one character a two-byte code decodes
            // to.
            char out[8];
            char *src = in;
            char *dst = out;
            size_t srcLeft = 2, dstLeft = sizeof out;
            // iconv advances dst as it writes, so dst - out below is the length of the UTF-8 it
            // produced.
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
                continue;
            chars.append({QByteArray(in, 2), QString::fromUtf8(out, dst - out)});
        }
    }
    iconv_close(cd);
    // A lower bound on the count keeps the test from passing on an iconv whose GBK table covers
    // only a small part of the range.
    QVERIFY(chars.size() > 21000);

    // Another editor's file: one key per three characters, a hundred keys a file.
    constexpr int perValue = 3, perFile = 100;
    // Each file holds up to 300 characters, as 100 keys named k<index> of three characters each;
    // the last key of the last file may hold fewer than three.
    for (int first = 0; first < chars.size(); first += perValue * perFile) {
        const QString path = m_dir.filePath(QStringLiteral("range%1.syy").arg(first));
        QByteArray file = "[system]\r\n";
        for (int i = first; i < qMin(first + perValue * perFile, int(chars.size()));
             i += perValue) {
            file += "k" + QByteArray::number(i) + "=";
            for (int j = i; j < qMin(i + perValue, int(chars.size())); ++j)
                file += chars.at(j).first;
            file += "\r\n";
        }
        QVERIFY(writeFile(path, file));
        IniFile ini(path);
        for (int i = first; i < qMin(first + perValue * perFile, int(chars.size()));
             i += perValue) {
            QString expected;
            for (int j = i; j < qMin(i + perValue, int(chars.size())); ++j)
                expected += chars.at(j).second;
            QCOMPARE(
                ini.readString(QStringLiteral("system"), QStringLiteral("k%1").arg(i), QString()),
                expected.trimmed()); // values are read trimmed, U+3000 too
        }
    }

    // Written by the program: GBK bytes on disk, the same text read back.
    const QString path = m_dir.filePath(QStringLiteral("written.syy"));
    IniFile ini(path);
    // Chunks of 190 characters, the number of trail bytes per lead byte (191 from 0x40 to 0xFE,
    // less 0x7F), are each written to xpbt in turn, replacing the previous chunk.
    for (int first = 0; first < chars.size(); first += 190) {
        QString text;
        QByteArray bytes;
        for (int j = first; j < qMin(first + 190, int(chars.size())); ++j) {
            text += chars.at(j).second;
            bytes += chars.at(j).first;
        }
        QVERIFY(ini.writeString(QStringLiteral("system"), QStringLiteral("xpbt"), text));
        // After every write the file must be exactly the one header and one key holding this
        // chunk's GBK bytes, so each rewrite replaces the old value rather than adding a line.
        QCOMPARE(readFile(path), "[system]\r\nxpbt=" + bytes + "\r\n");
        QCOMPARE(ini.readString(QStringLiteral("system"), QStringLiteral("xpbt"), QString()),
                 text.trimmed());
    }
}

void TestSettingsFile::refusesWhatCannotBeWritten() {
    const QString path = m_dir.filePath(QStringLiteral("refuse.syy"));
    const QByteArray before = "[system]\r\nxpbt=a\r\n";
    QVERIFY(writeFile(path, before));
    IniFile ini(path);
    // A value holding a line break would become two lines on disk, so the write is refused and
    // returns false.
    QVERIFY(!ini.writeString(QStringLiteral("system"), QStringLiteral("xpbt"),
                             QStringLiteral("two\nlines")));
    // A key holding '=' could not be read back as the same key, so this write is refused as well.
    QVERIFY(!ini.writeString(QStringLiteral("system"), QStringLiteral("a=b"), QStringLiteral("x")));
    // Neither refused write may change a byte of the file.
    QCOMPARE(readFile(path), before);

    IniFile nowhere(m_dir.filePath(QStringLiteral("no-such-dir/x.syy")));
    // The folder no-such-dir does not exist, so this write is expected to fail.
    QVERIFY(!nowhere.writeString(QStringLiteral("system"), QStringLiteral("fw"), QString()));
}

// Each text is written and read back with readInteger; -1 is both the default and the expected
// result for any text that is not a plain decimal integer.
void TestSettingsFile::readInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("digits") << "12" << 12;
    QTest::newRow("blanks around") << "  8 " << 8;
    QTest::newRow("minus") << "-5" << -5;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("sign only") << "-" << -1;
    QTest::newRow("fraction") << "1.5" << -1;
    QTest::newRow("trailing letters") << "12abc" << -1;
    QTest::newRow("inner blank") << "1 2" << -1;
    QTest::newRow("hexadecimal") << "0x10" << -1;
    // Eleven digits exceed the range of int, so the text is rejected and the default returned.
    QTest::newRow("too large") << "99999999999" << -1;
    // Full-width digits are rejected even though Unicode counts them as digits.
    QTest::newRow("full-width digits") << QStringLiteral("１２") << -1;
}

void TestSettingsFile::readInteger() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    const QString path = m_dir.filePath(QStringLiteral("int.syy"));
    QFile::remove(path);
    IniFile ini(path);
    // The file has just been removed, so the first read must give the default before anything is
    // written.
    QCOMPARE(ini.readInteger(QStringLiteral("system"), QStringLiteral("btbj"), -1), -1);
    QVERIFY(ini.writeString(QStringLiteral("system"), QStringLiteral("btbj"), text));
    QCOMPARE(ini.readInteger(QStringLiteral("system"), QStringLiteral("btbj"), -1), expected);
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application; the .moc include provides the
// meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
