/*
 * Checks TIniFile's reading rules by writing raw bytes to a new file in a temporary folder,
 * opening it with TIniFile and reading one value. The rows cover how names and values are trimmed,
 * matched and unquoted, which line ends and text encodings are recognised, and when the given
 * default comes back instead of a stored value.
 */
#include "persist/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // The folder and the files written into it are removed when the test object is destroyed.
    QTemporaryDir fDir;
    // Counter used by write(); each call takes the next number, so no case reads another case's
    // file.
    int fCase = 0;

    QString write(const QByteArray &content)
    {
        // Pre-increment makes the first file case1.ini.
        const QString path = fDir.filePath(QString("case%1.ini").arg(++fCase));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

private slots:
    void readString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QByteArray head = "[Strings]\r\n";
        QTest::newRow("plain") << head + "1=Hello"
                               << "Strings"
                               << "1"
                               << "Hello";
        // Blanks around the key and the value are dropped, while blanks inside the value stay.
        QTest::newRow("blanks trimmed") << head + "  1  =   Hello world  "
                                        << "Strings"
                                        << "1"
                                        << "Hello world";
        QTest::newRow("names ignore case") << QByteArray("[STRINGS]\nKey=v") << "strings"
                                           << "kEY"
                                           << "v";
        // A repeated key keeps its first value, not its last.
        QTest::newRow("first key wins") << head + "1=first\r\n1=second"
                                        << "Strings"
                                        << "1"
                                        << "first";
        // One pair of matching outer quotes is removed after trimming, which keeps the blanks
        // inside them.
        QTest::newRow("enclosing quotes dropped") << head + "1=\" padded \""
                                                  << "Strings"
                                                  << "1"
                                                  << " padded ";
        QTest::newRow("single quotes dropped") << head + "1='x'"
                                               << "Strings"
                                               << "1"
                                               << "x";
        QTest::newRow("inner quotes kept") << head + "1=Say \"hi\" now"
                                           << "Strings"
                                           << "1"
                                           << "Say \"hi\" now";
        // A lone opening quote has no partner, so the value is returned as written.
        QTest::newRow("unmatched quote kept") << head + "1=\"open"
                                              << "Strings"
                                              << "1"
                                              << "\"open";
        // No escape or format processing takes place: percent signs, backslashes and semicolons
        // after the equals sign pass through unchanged.
        QTest::newRow("percent, comma, backslash plain") << head + "1=%s, 50% of C:\\x;y"
                                                         << "Strings"
                                                         << "1"
                                                         << "%s, 50% of C:\\x;y";
        // Only the first equals sign separates the key from the value.
        QTest::newRow("equals in value") << head + "1=a=b"
                                         << "Strings"
                                         << "1"
                                         << "a=b";
        QTest::newRow("comment line") << head + ";1=no\r\n1=yes"
                                      << "Strings"
                                      << "1"
                                      << "yes";
        QTest::newRow("other section") << QByteArray("[Other]\n1=no\n[Strings]\n1=yes") << "Strings"
                                       << "1"
                                       << "yes";
        // A key that appears before any section header belongs to no section, so the lookup falls
        // back to the default.
        QTest::newRow("key before any section") << QByteArray("1=no\n[Strings]") << "Strings"
                                                << "1"
                                                << "default";
        QTest::newRow("missing key") << head + "2=x"
                                     << "Strings"
                                     << "1"
                                     << "default";
        // A key that is present with an empty value returns the empty string, not the default.
        QTest::newRow("empty value") << head + "1="
                                     << "Strings"
                                     << "1"
                                     << "";
        // A bare carriage return also ends a line, so key 2 is found on a line of its own.
        QTest::newRow("cr line ends") << QByteArray("[Strings]\r1=a\r2=b") << "Strings"
                                      << "2"
                                      << "b";
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF[Strings]\n1=Gr\xC3\xBC\xC3\x9F"
                                                       "e")
                                         << "Strings"
                                         << "1" << QString::fromUtf8("Grüße");
        QTest::newRow("utf-8 without mark")
            << QByteArray("[Strings]\n1=\xC3\xA9t\xC3\xA9") << "Strings"
            << "1" << QString::fromUtf8("été");
        // Bytes that are not valid UTF-8 are read as Latin-1, one character per byte.
        QTest::newRow("latin-1 legacy") << QByteArray("[Strings]\n1=\xE9t\xE9") << "Strings"
                                        << "1" << QString::fromUtf8("été");
        // The explicit length 16 keeps the embedded zero bytes, which would end the literal early
        // if it were read as a C string; the FF FE mark selects little-endian UTF-16.
        QTest::newRow("utf-16 with mark")
            << QByteArray("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0", 16) << "S"
            << "k" << QString::fromUtf8("é");
    }

    void readString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const TIniFile ini(write(content));
        QCOMPARE(ini.ReadString(section, key, "default"), value);
    }

    void readInteger_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("number");
        QTest::newRow("decimal") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-7") << -7;
        // Hexadecimal is accepted with either a 0x or a $ prefix: 0x1F gives 31 and $ff gives 255.
        QTest::newRow("hex with 0x") << QByteArray("0x1F") << 31;
        QTest::newRow("hex with dollar") << QByteArray("$ff") << 255;
        // Anything that is not a whole 32-bit number returns the default 5, with no partial parse.
        // This covers letters, a decimal point, an empty value, two signs and a value past the int
        // range.
        QTest::newRow("letters") << QByteArray("abc") << 5;
        QTest::newRow("decimal point") << QByteArray("1.5") << 5;
        QTest::newRow("empty") << QByteArray("") << 5;
        QTest::newRow("double sign") << QByteArray("--1") << 5;
        QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << 5;
        // Written as an expression because 2147483648 alone does not fit in an int; the lowest int
        // value in the file still parses.
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    }

    void readInteger()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, number);
        // The value is placed after the key on one line, so an empty value gives the line
        // "VersionCode=".
        const TIniFile ini(write("[Configs]\nVersionCode=" + value));
        QCOMPARE(ini.ReadInteger("Configs", "VersionCode", 5), number);
    }

    // A file that does not exist reads like an empty one: no value exists and both readers return
    // their defaults.
    void missingFileReadsEmpty()
    {
        const TIniFile ini(fDir.filePath("missing.ini"));
        QVERIFY(!ini.ValueExists("Strings", "1"));
        QCOMPARE(ini.ReadString("Strings", "1", "d"), QString("d"));
        QCOMPARE(ini.ReadInteger("Strings", "1", 9), 9);
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
