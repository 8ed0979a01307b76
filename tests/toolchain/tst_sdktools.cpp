/*
 * Builds fake SDK trees of shell-script stubs and checks which zipalign FindZipalign picks and
 * which apksigner FindApksigner picks, with and without one in the SDK or on PATH. It also checks
 * the path-based answer of ZipalignAlignsPages. NewFolder gives every case, including every data
 * row, its own numbered folder under one temporary root, so trees never mix. PATH is saved once in
 * initTestCase and restored by cleanup after each test function, because findsApksigner replaces
 * it.
 */
#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "toolchain/sdktools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace androidfixture;

// Where the aligner and apksigner are taken from, in SDK layouts old and new.
class TestSdkTools : public QObject
{
    Q_OBJECT

private:
    // Root for all case folders. It is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir fTemp;
    // Numbers the case folders. Worked: the first call gives "case1", the next "case2".
    int fCase = 0;
    QByteArray fPath;

    QString NewFolder()
    {
        const QString folder = fTemp.filePath(QStringLiteral("case%1").arg(++fCase));
        QDir().mkpath(folder);
        return folder;
    }

    // Each tool is a file holding only a shebang line. The owner's execute bit is added unless
    // executable is false, which makes a tool present but unable to run.
    static void MakeTools(const QDir &root, const QStringList &tools, bool executable = true)
    {
        for (const QString &tool : tools) {
            const QString path = root.filePath(tool);
            WriteFile(path, "#!/bin/sh\n");
            if (executable)
                QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fTemp.isValid());
        fPath = qgetenv("PATH");
    }

    void cleanup() { qputenv("PATH", fPath); }

    void findsAligner_data()
    {
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<QString>("expected");
        // With only the tools folder present, its aligner is found.
        QTest::newRow("old layout") << QStringList{"tools/zipalign"} << "tools/zipalign";
        // The tools folder is preferred even over a newer build-tools version.
        QTest::newRow("tools folder before build-tools")
            << QStringList{"tools/zipalign", "build-tools/34.0.0/zipalign"} << "tools/zipalign";
        // Worked: compared as text, "9.0.0" would beat "30.0.3" because "9" > "3". Picking 30.0.3
        // shows that the parts are compared as numbers.
        QTest::newRow("highest version, compared as numbers")
            << QStringList{"build-tools/9.0.0/zipalign", "build-tools/30.0.3/zipalign",
                           "build-tools/28.0.3/zipalign"}
            << "build-tools/30.0.3/zipalign";
        QTest::newRow("a release before its preview")
            << QStringList{"build-tools/34.0.0-rc1/zipalign", "build-tools/34.0.0/zipalign"}
            << "build-tools/34.0.0/zipalign";
        // A folder without a version number ranks below any numbered version, but it is used when
        // it is the only one.
        QTest::newRow("system package folder after versions")
            << QStringList{"build-tools/debian/zipalign", "build-tools/33.0.1/zipalign"}
            << "build-tools/33.0.1/zipalign";
        QTest::newRow("system package folder alone")
            << QStringList{"build-tools/debian/zipalign"} << "build-tools/debian/zipalign";
        // The newest folder holds only aapt, so the search moves on to the next version.
        QTest::newRow("newest without an aligner is passed over")
            << QStringList{"build-tools/35.0.0/aapt", "build-tools/34.0.0/zipalign"}
            << "build-tools/34.0.0/zipalign";
        QTest::newRow("none") << QStringList{"platform-tools/adb"} << "";
    }

    void findsAligner()
    {
        QFETCH(QStringList, tools);
        QFETCH(QString, expected);
        const QDir sdk(NewFolder());
        MakeTools(sdk, tools);
        // Both calls expect the same answer, so a trailing separator on the SDK path makes no
        // difference. An empty expectation means a null QString.
        QCOMPARE(FindZipalign(sdk.path()), expected.isEmpty() ? QString() : sdk.filePath(expected));
        QCOMPARE(FindZipalign(sdk.path() + QLatin1Char('/')),
                 expected.isEmpty() ? QString() : sdk.filePath(expected));
    }

    // Only the old tools folder's aligner lacks page alignment.
    void pageAlignment()
    {
        // These paths do not exist. The answer depends only on the path: false for the tools
        // folder, true for build-tools, including the system package folder.
        QVERIFY(!ZipalignAlignsPages("/sdk/tools/zipalign"));
        QVERIFY(ZipalignAlignsPages("/sdk/build-tools/34.0.0/zipalign"));
        QVERIFY(ZipalignAlignsPages("/usr/lib/android-sdk/build-tools/debian/zipalign"));
    }

    void ignoresFilesThatCannotRun()
    {
        const QDir sdk(NewFolder());
        // The tools aligner exists but cannot run, so the build-tools one is taken, although the
        // tools folder ranks first.
        MakeTools(sdk, {"tools/zipalign"}, false);
        MakeTools(sdk, {"build-tools/30.0.0/zipalign"});
        QCOMPARE(FindZipalign(sdk.path()), sdk.filePath("build-tools/30.0.0/zipalign"));
        // An empty SDK path gives a null result.
        QCOMPARE(FindZipalign(QString()), QString());
    }

    void findsApksigner()
    {
        const QDir sdk(NewFolder());
        const QDir system(NewFolder());
        MakeTools(system, {"apksigner"});
        // PATH is reduced to the one folder holding apksigner.
        qputenv("PATH", QFile::encodeName(system.path()));
        // Without one in the SDK, the system's.
        QCOMPARE(FindApksigner(sdk.path()), system.filePath("apksigner"));
        QCOMPARE(FindApksigner(QString()), system.filePath("apksigner"));
        MakeTools(sdk, {"build-tools/30.0.0/apksigner", "build-tools/31.0.0/apksigner"});
        // Once the SDK has its own apksigner, it wins over PATH, and the highest version is taken.
        QCOMPARE(FindApksigner(sdk.path()), sdk.filePath("build-tools/31.0.0/apksigner"));
        // PATH now points at an empty folder, so no apksigner is found anywhere.
        qputenv("PATH", QFile::encodeName(NewFolder()));
        QCOMPARE(FindApksigner(QString()), QString());
    }

    // The system's SDK folder: one build-tools folder, "debian".
    void systemSdk()
    {
        const QString sdk = QStringLiteral("/usr/lib/android-sdk");
        const QString aligner = sdk + QStringLiteral("/build-tools/debian/zipalign");
        // Runs only where the machine has such a folder with a runnable aligner.
        if (!QFileInfo(aligner).isExecutable())
            SKIP_OR_FAIL_IN_CI("the system has no SDK folder with an aligner");
        QCOMPARE(FindZipalign(sdk), aligner);
    }
};

QTEST_MAIN(TestSdkTools)
#include "tst_sdktools.moc"
