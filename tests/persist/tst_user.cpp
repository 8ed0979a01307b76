/*
 * Tests how TUser keeps settings in a file named from a base path plus ".xml", and in older ".ini"
 * files read only when no XML file is present. The cases cover defaults, round trips, the rules
 * for turning element text into flags, numbers and strings, and which characters survive a save.
 * LoadUserSettings and UserSettings() are tested together: a file that cannot be read leaves
 * defaults in place, is renamed to ".xml.unreadable" with its bytes intact, and is named in the
 * returned message. Every case takes its own folder from newBase, so files never leak between
 * cases.
 */
#include "persist/user.h"
#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestUser : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fDir;
    // Counts cases for newBase; it is incremented before use, so the first folder is case1.
    int fCase = 0;

    // A fresh base path per case, so no case sees another's files.
    QString newBase() { return fDir.filePath(QString("case%1/UserConfig").arg(++fCase)); }

    // Creates the parent folders first, since newBase only names a path. A failed QVERIFY records
    // the failure and returns from this helper alone.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Wraps elements in an XML declaration and the Configs root; the "another root" row shows that
    // any other root is refused.
    static QByteArray settingsFile(const QByteArray &elements)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configs>" + elements + "</Configs>";
    }

private slots:
    void defaultsWithoutFiles()
    {
        TUser settings(newBase());
        settings.LoadConfigs();
        QCOMPARE(settings.VersionCode, 1);
        QCOMPARE(settings.qualityType, 1);
        QCOMPARE(settings.qualityValue, 96);
        QCOMPARE(settings.showAuthor, true);
        QCOMPARE(settings.addCover, true);
        QCOMPARE(settings.showBlog, false);
        QCOMPARE(settings.magazineType, 0);
        QCOMPARE(settings.ApplicationName, QString());
    }

    void roundTripKeepsEveryValue()
    {
        const QString base = newBase();
        // SaveConfigs does not create missing folders (see unwritableFileThrows), so the folder is
        // made here.
        QDir().mkpath(QFileInfo(base).path());
        TUser written(base);
        // Non-ASCII letters, an ampersand and angle brackets must survive escaping.
        written.ApplicationName = QString::fromUtf8("Grüße & <Tour>");
        written.description = "line one<br>line two";
        written.VersionCode = 1000;
        written.qualityValue = -3;
        written.showAuthor = false;
        written.needAudio = true;
        written.in_Start = "";
        written.embeddedGifPath = "/a b/c.gif";
        written.SaveConfigs();

        TUser read(base);
        // A stale value proves that loading overwrites fields rather than skipping set ones.
        read.ApplicationName = "stale";
        read.LoadConfigs();
        QCOMPARE(read.ApplicationName, written.ApplicationName);
        QCOMPARE(read.description, written.description);
        QCOMPARE(read.VersionCode, 1000);
        QCOMPARE(read.qualityValue, -3);
        QCOMPARE(read.showAuthor, false);
        QCOMPARE(read.needAudio, true);
        QCOMPARE(read.embeddedGifPath, written.embeddedGifPath);

        // Written twice, the file is the same.
        QFile first(base + ".xml");
        first.open(QIODevice::ReadOnly);
        const QByteArray bytes = first.readAll();
        first.close();
        read.SaveConfigs();
        QFile second(base + ".xml");
        second.open(QIODevice::ReadOnly);
        QCOMPARE(second.readAll(), bytes);
    }

    void stringsLoseCDataMarkers()
    {
        const QString base = newBase();
        QDir().mkpath(QFileInfo(base).path());
        TUser written(base);
        // CDATA open and close markers are removed on the round trip, so "a]]>b<![CDATA[c" loads
        // as "abc".
        written.author = "a]]>b<![CDATA[c";
        written.SaveConfigs();
        TUser read(base);
        read.LoadConfigs();
        QCOMPARE(read.author, QString("abc"));
    }

    // How single values of a file are read into a settings object whose
    // current values are the defaults.
    void valueConversion_data()
    {
        // A flag is set only by "true" in any case or "false", and any other word keeps the
        // current value; text that is empty or not a number keeps the number; an absent string is
        // expected empty; unknown elements are ignored.
        QTest::addColumn<QByteArray>("elements");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("true in capitals")
            << QByteArray("<showBlog>TRUE</showBlog>") << "showBlog" << QVariant(true);
        QTest::newRow("other word keeps flag")
            << QByteArray("<showAuthor>no</showAuthor>") << "showAuthor" << QVariant(true);
        QTest::newRow("false") << QByteArray("<addCover><![CDATA[false]]></addCover>") << "addCover"
                               << QVariant(false);
        QTest::newRow("letters keep number")
            << QByteArray("<VersionCode>abc</VersionCode>") << "VersionCode" << QVariant(1);
        QTest::newRow("empty keeps number")
            << QByteArray("<qualityValue></qualityValue>") << "qualityValue" << QVariant(96);
        QTest::newRow("number") << QByteArray("<qualityValue>300</qualityValue>") << "qualityValue"
                                << QVariant(300);
        QTest::newRow("plain text string")
            << QByteArray("<author>Ann</author>") << "author" << QVariant(QString("Ann"));
        QTest::newRow("absent string is empty")
            << QByteArray("<other>x</other>") << "author" << QVariant(QString());
        QTest::newRow("unknown elements ignored")
            << QByteArray("<nothing>1</nothing>") << "VersionCode" << QVariant(1);
    }

    void valueConversion()
    {
        QFETCH(QByteArray, elements);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const QString base = newBase();
        writeFile(base + ".xml", settingsFile(elements));
        TUser settings(base);
        settings.LoadConfigs();
        // Reads through the Qt property system, so each name in the data rows must be a declared
        // property of TUser.
        QCOMPARE(settings.property(property.toLatin1()), value);
    }

    void legacyFileGivesNumbersAndTextsButNoFlags()
    {
        const QString base = newBase();
        // In the ini file a flag is ignored and showAuthor stays true, "x" keeps qualityValue at
        // 96, and the comma stays part of author. Saving afterwards writes the XML file.
        writeFile(base + ".ini", "[Configs]\nApplicationName=Old Tour\nVersionCode=7\n"
                                 "showAuthor=false\nauthor=Smith, Ann\nqualityValue=x\n");
        TUser settings(base);
        settings.LoadConfigs();
        QCOMPARE(settings.ApplicationName, QString("Old Tour"));
        QCOMPARE(settings.VersionCode, 7);
        QCOMPARE(settings.author, QString("Smith, Ann"));
        QCOMPARE(settings.qualityValue, 96);
        QCOMPARE(settings.showAuthor, true);
        settings.SaveConfigs();
        QVERIFY(QFile::exists(base + ".xml"));
    }

    void xmlFileWinsOverLegacy()
    {
        const QString base = newBase();
        // With both files present, the XML file wins.
        writeFile(base + ".ini", "[Configs]\nApplicationName=Legacy\n");
        writeFile(base + ".xml", settingsFile("<ApplicationName>Current</ApplicationName>"));
        TUser settings(base);
        settings.LoadConfigs();
        QCOMPARE(settings.ApplicationName, QString("Current"));
    }

    // A broken settings file must not stop the program, nor be lost.
    void unreadableFileStartsOnDefaultsAndIsKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Rows are a file cut short, a document with a different root, and nesting 70,000 levels
        // deep.
        QTest::newRow("cut short") << QByteArray("<Configs><author>Ann</author>");
        QTest::newRow("another root")
            << QByteArray("<?xml version=\"1.0\"?><project><author>Ann</author></project>");
        QTest::newRow("nested 70,000 levels")
            << "<Configs><author>Ann</author>" + QByteArray("<a>").repeated(70000) +
                   QByteArray("</a>").repeated(70000) + "</Configs>";
    }

    void unreadableFileStartsOnDefaultsAndIsKept()
    {
        QFETCH(QByteArray, content);
        const QString base = newBase();
        writeFile(base + ".xml", content);
        // A non-empty result reports the problem, and the global settings fall back to defaults
        // such as VersionCode 1.
        const QString problem = LoadUserSettings(base);
        QVERIFY(!problem.isEmpty());
        QCOMPARE(UserSettings().author, QString());
        QCOMPARE(UserSettings().VersionCode, 1);
        QVERIFY(!QFile::exists(base + ".xml"));
        QFile kept(base + ".xml.unreadable");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QVERIFY(problem.contains(base + ".xml.unreadable"));

        // Once a valid file replaces the broken one, the same global loads it and the result is
        // the empty string.
        writeFile(base + ".xml", settingsFile("<author>Bea</author>"));
        QCOMPARE(LoadUserSettings(base), QString());
        QCOMPARE(UserSettings().author, QString("Bea"));
    }

    // Whatever text a setting holds, the saved file loads again.
    void savedTextsLoadAgain()
    {
        const QString base = newBase();
        QDir().mkpath(QFileInfo(base).path());
        TUser settings(base);
        // XML 1.0 allows CR and LF but not form feed, NUL or ESC, so "Sea\r\nSky" loads unchanged,
        // while the form feed and the NUL and ESC pair are dropped, giving "PDF textnext page" and
        // "Ann Author".
        settings.ApplicationName = "Sea\r\nSky";
        settings.description = "PDF text\fnext page";
        settings.author = QString("Ann") + QChar(0) + QChar(0x1b) + " Author";
        settings.VersionCode = 7;
        settings.SaveConfigs();
        TUser loaded(base);
        QCOMPARE(loaded.LoadConfigs(), QString());
        QCOMPARE(loaded.ApplicationName, QString("Sea\r\nSky"));
        QCOMPARE(loaded.description, QString("PDF textnext page"));
        QCOMPARE(loaded.author, QString("Ann Author"));
        QCOMPARE(loaded.VersionCode, 7);
    }

    void unwritableFileThrows()
    {
        // The folder is never created, so saving throws TError.
        TUser settings(fDir.filePath("missing-folder/UserConfig"));
        QVERIFY_THROWS_EXCEPTION(TError, settings.SaveConfigs());
    }
};

QTEST_GUILESS_MAIN(TestUser)
#include "tst_user.moc"
