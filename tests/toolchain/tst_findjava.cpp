#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "toolchain/findjava.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace androidfixture;

// Finding a Java runtime: the probe with the real runtime, a probe too new
// for it, and runtimes laid out on disk.
class TestFindJava : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fTemp;
    int fCase = 0;

    QString NewFolder()
    {
        const QString folder = fTemp.filePath(QStringLiteral("case%1").arg(++fCase));
        QDir().mkpath(folder);
        return folder;
    }

    // A launcher that is never run: found runtimes are not probed.
    static void MakeLauncher(const QString &runtimeFolder)
    {
        const QString path = QDir(runtimeFolder).filePath(QStringLiteral("bin/java"));
        WriteFile(path, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fTemp.isValid());
        UsePrivateFolders(fTemp.path());
    }

    void init() { SetJavaJarCommand(QStringLiteral("java")); }

    void cleanupTestCase() { SetJavaJarCommand(QStringLiteral("java")); }

    void runtimeOnSearchPathRunsProbe()
    {
        if (QStandardPaths::findExecutable("java").isEmpty())
            SKIP_OR_FAIL_IN_CI("no java on the search path");
        QCOMPARE(FindJava(GetToolsFolder(), {}), QString());
        QCOMPARE(JavaJarCommand().first(), QStringLiteral("java"));
        const TJavaCheck check = CheckJavaRuntime(GetToolsFolder(), {});
        QVERIFY(check.usable);
        QCOMPARE(check.messageEntry, 0);
    }

    // The probe's class made for a Java newer than any there is: the real
    // runtime refuses it exactly as an old runtime refuses the real probe.
    void runtimeTooOldForProbe()
    {
        if (QStandardPaths::findExecutable("java").isEmpty())
            SKIP_OR_FAIL_IN_CI("no java on the search path");
        const QString tools = NewFolder();
        const QString jar = QDir(tools).filePath(QStringLiteral("FindJava.jar"));
        QVERIFY(QFile::copy(GetToolsFolder() + QStringLiteral("FindJava.jar"), jar));
        QFile::setPermissions(jar, QFile::permissions(jar) | QFileDevice::WriteOwner);
        const QString entry = QStringLiteral("com/korvane/vellumet/tools/FindJava.class");
        QByteArray probe = ReadZipEntry(jar, entry);
        QVERIFY(probe.startsWith("\xca\xfe\xba\xbe"));
        probe[6] = char(0x00);
        probe[7] = char(0x7f); // class file major version 127
        ReplaceZipEntry(jar, entry, probe);

        QCOMPARE(FindJava(tools, {}), QString::fromLatin1(kNeedJre6Up));
        const TJavaCheck check = CheckJavaRuntime(tools, {});
        QVERIFY(!check.usable);
        QCOMPARE(check.messageEntry, 72);
        QCOMPARE(check.addressEntry, 73);
    }

    // Without a runtime on the search path the folders are searched in order.
    void runtimeFoundOnDisk_data()
    {
        QTest::addColumn<QStringList>("runtimes"); // folders with bin/java, "base/relative"
        QTest::addColumn<QString>("expected");     // runtime folder, or empty for none
        QTest::newRow("runtime folder under Java holding jre")
            << QStringList{"b/Java/jre1.8.0_45"} << "b/Java/jre1.8.0_45";
        QTest::newRow("upper-case JRE") << QStringList{"a/Java/JRE7"} << "a/Java/JRE7";
        QTest::newRow("first folder wins")
            << QStringList{"a/Java/jre6", "b/Java/jre8"} << "a/Java/jre6";
        QTest::newRow("system runtime folder")
            << QStringList{"b/java-17-openjdk-amd64"} << "b/java-17-openjdk-amd64";
        QTest::newRow("highest system runtime")
            << QStringList{"a/java-8-openjdk", "a/java-17-openjdk", "a/java-11-openjdk"}
            << "a/java-17-openjdk";
        QTest::newRow("none") << QStringList{} << "";
    }

    void runtimeFoundOnDisk()
    {
        QFETCH(QStringList, runtimes);
        QFETCH(QString, expected);
        const QDir root(NewFolder());
        for (const QString &runtime : runtimes)
            MakeLauncher(root.filePath(runtime));
        // A development kit's folder under Java, without "jre" in its name, is not taken.
        MakeLauncher(root.filePath(QStringLiteral("a/Java/jdk-17")));
        QDir().mkpath(root.filePath(QStringLiteral("b")));

        SetJavaJarCommand(root.filePath(QStringLiteral("no-such-java")));
        const QString result = FindJava(
            GetToolsFolder(), {root.filePath("a"), root.filePath("b"), root.filePath("c")});
        if (expected.isEmpty()) {
            QCOMPARE(result, QString::fromLatin1(kJavaNotExists));
            QVERIFY(!CheckJavaRuntime(GetToolsFolder(), {root.filePath("a")}).usable);
            return;
        }
        const QString launcher = root.filePath(expected + QStringLiteral("/bin/java"));
        QCOMPARE(result, launcher);
        QCOMPARE(JavaJarCommand(), QStringList({launcher, QStringLiteral("-jar")}));
    }

    void findJreInFolderEdges()
    {
        QCOMPARE(FindJreInFolder(QString()), QString());
        QCOMPARE(FindJreInFolder(fTemp.filePath("missing")), QString());
        const QDir root(NewFolder());
        // A folder named like a runtime but without a launcher is passed over.
        QDir().mkpath(root.filePath(QStringLiteral("Java/jre-empty/bin")));
        MakeLauncher(root.filePath(QStringLiteral("Java/jre-full")));
        QCOMPARE(FindJreInFolder(root.path()),
                 root.filePath(QStringLiteral("Java/jre-full/bin/java")));
    }
};

QTEST_MAIN(TestFindJava)
#include "tst_findjava.moc"
