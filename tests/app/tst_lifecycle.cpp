/*
 * Tests helpers of the project lifecycle: turning numbers into letters, unique ids, defaults for a
 * new magazine, the name shown for a project, and renaming inside a saved project file.
 * initTestCase must run first. It turns on QStandardPaths test mode and points HOME at a temporary
 * folder, so standard paths used during the tests fall outside the real home folder. Project files
 * are written with writeProject, always to the same Tour.xml, and read back whole with readAll or
 * through TXmlHelper.
 */
#include "app/lifecycle.h"
#include "persist/user.h"
#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestLifecycle : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fDir;

    // Truncates and rewrites the same Tour.xml on each call, so every test starts from exactly the
    // bytes it passes; open errors are not checked.
    QString writeProject(const QByteArray &content)
    {
        const QString path = fDir.filePath("Tour.xml");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", fDir.path().toLocal8Bit());
    }

    void numberToLetters_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("letters");
        // Rows fix a letter count with no zero digit: A to Z stand for 1 to 26 and 27 is AA. So 52
        // = 1·26 + 26 gives AZ, 53 = 2·26 + 1 gives BA, 702 = 26·26 + 26 gives ZZ, and 703 = 676 +
        // 26 + 1 gives AAA; zero and negatives give an empty string.
        QTest::newRow("negative") << qint64(-5) << "";
        QTest::newRow("zero") << qint64(0) << "";
        QTest::newRow("1") << qint64(1) << "A";
        QTest::newRow("26") << qint64(26) << "Z";
        QTest::newRow("27") << qint64(27) << "AA";
        QTest::newRow("28") << qint64(28) << "AB";
        QTest::newRow("52") << qint64(52) << "AZ";
        QTest::newRow("53") << qint64(53) << "BA";
        QTest::newRow("702") << qint64(702) << "ZZ";
        QTest::newRow("703") << qint64(703) << "AAA";
        QTest::newRow("int max") << qint64(2147483647) << "FXSHRXW";
    }

    void numberToLetters()
    {
        QFETCH(qint64, number);
        QFETCH(QString, letters);
        QCOMPARE(NumberToLetters(number), letters);
    }

    void uniqueIdsDifferAndAreLetters()
    {
        const QString first = MakeUniqueId();
        // The pause puts the two calls a few milliseconds apart; the test then asks only that the
        // ids differ and hold capital letters alone.
        QThread::msleep(5);
        const QString second = MakeUniqueId();
        const QRegularExpression lettersOnly("^[A-Z]+$");
        QVERIFY2(lettersOnly.match(first).hasMatch(), qPrintable(first));
        QVERIFY2(lettersOnly.match(second).hasMatch(), qPrintable(second));
        QVERIFY(first != second);
    }

    void newMagazineDefaultsKeepOtherSettings()
    {
        // The object behind UserSettings() is changed in place and read back after the call.
        TUser &settings = UserSettings();
        settings.author = "Ann Author";
        settings.in_Start = "Los";
        settings.showBlog = true;
        settings.ApplicationName = "Old";
        settings.VersionCode = 7;
        // The call must reset the name, package prefix, version code and name, and cover picture,
        // and leave the author, start text and blog switch as they were.
        ApplyNewMagazineDefaults(settings);
        QCOMPARE(settings.ApplicationName, QString("New magazine"));
        QCOMPARE(settings.PackagePrefix, QString("com.korvane.magazine"));
        QCOMPARE(settings.VersionCode, 1);
        QCOMPARE(settings.VersionName, QString("1.0"));
        QVERIFY(settings.coverPath.endsWith("default_cover.png"));
        QCOMPARE(settings.author, QString("Ann Author"));
        QCOMPARE(settings.in_Start, QString("Los"));
        QCOMPARE(settings.showBlog, true);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // An empty or blank path counts as never saved and shows the default title; otherwise only
        // the file name is shown.
        QTest::newRow("never saved") << ""
                                     << "New magazine";
        QTest::newRow("blanks") << "   "
                                << "New magazine";
        QTest::newRow("saved") << "/mags/Tour.xml"
                               << "Tour.xml";
    }

    void displayName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(ProjectDisplayName(path), name);
    }

    void renameRewritesOnlyTheName()
    {
        const QString path =
            writeProject("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><config>"
                         "<ApplicationName><![CDATA[Old]]></ApplicationName>"
                         "<author><![CDATA[Ann]]></author></config><pages/></project>\n");
        // The new name contains "]]>", which would end a CDATA section early if written raw. It
        // must read back whole, with the author and the pages element kept.
        RenameInProjectFile(path, "New ]]> name");
        TXmlHelper xml(path, xhm_read_file);
        const QDomElement config = xml.RootNode().firstChildElement("config");
        QCOMPARE(xml.getValueOfChild(config, "ApplicationName"), QString("New ]]> name"));
        QCOMPARE(xml.getValueOfChild(config, "author"), QString("Ann"));
        QVERIFY(!xml.RootNode().firstChildElement("pages").isNull());
    }

    void renameLeavesFileWithoutNameUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no config") << QByteArray("<project><other/></project>");
        QTest::newRow("no name") << QByteArray("<project><config><a>1</a></config></project>");
    }

    void renameLeavesFileWithoutNameUntouched()
    {
        QFETCH(QByteArray, content);
        const QString path = writeProject(content);
        RenameInProjectFile(path, "New");
        // Without a config element, or an ApplicationName inside it, the file must stay byte for
        // byte as written.
        QCOMPARE(readAll(path), content);
    }

    void renameOfBrokenFileThrows()
    {
        const QString path = writeProject("<project><config>");
        // Unparsable XML must throw TError and leave the file exactly as it was.
        QVERIFY_THROWS_EXCEPTION(TError, RenameInProjectFile(path, "New"));
        QCOMPARE(readAll(path), QByteArray("<project><config>"));
    }
};

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
