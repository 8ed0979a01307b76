/*
 * Checks that the version numbers read back from the program match the version macros the test is
 * built with, and that GetVersionString agrees with FormatVersionString. It also checks how
 * FormatVersionString writes a TVersionNumbers as text, including the values it rejects.
 */
#include "toolchain/programversion.h"

#include "version.h"

#include <QTest>

class TestProgramVersion : public QObject
{
    Q_OBJECT

private slots:
    void builtVersion()
    {
        const TVersionNumbers version = GetFileVersionNumbers();
        QCOMPARE(version.majorVersion, VELLUMET_VERSION_MAJOR);
        QCOMPARE(version.minorVersion, VELLUMET_VERSION_MINOR);
        QCOMPARE(version.release, VELLUMET_VERSION_PATCH);
        // The prerelease macro is a number, and any non-zero value means a beta.
        QCOMPARE(version.preRelease, VELLUMET_PRERELEASE != 0);
        QCOMPARE(GetVersionString(), FormatVersionString(version));
    }

    void versionText_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("release");
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("beta");
        QTest::addColumn<QString>("text");
        // Worked: the build number 7 never appears in the text. A release ends with a blank where
        // a beta has "Beta".
        QTest::newRow("release") << 2 << 1 << 0 << 7 << false << "2.1.0 ";
        QTest::newRow("beta") << 2 << 1 << 0 << 7 << true << "2.1.0 Beta";
        // 65535 is accepted in the major and release parts. 65536 in major makes the whole text
        // "INVALID". So does a negative build, even though the build is not shown.
        QTest::newRow("largest parts") << 65535 << 0 << 65535 << 0 << false << "65535.0.65535 ";
        QTest::newRow("too large") << 65536 << 0 << 0 << 0 << false << "INVALID";
        QTest::newRow("negative build") << 1 << 0 << 0 << -1 << false << "INVALID";
    }

    void versionText()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, release);
        QFETCH(int, build);
        QFETCH(bool, beta);
        QFETCH(QString, text);
        TVersionNumbers version;
        version.majorVersion = major;
        version.minorVersion = minor;
        version.release = release;
        version.build = build;
        version.preRelease = beta;
        QCOMPARE(FormatVersionString(version), text);
    }
};

QTEST_GUILESS_MAIN(TestProgramVersion)
#include "tst_programversion.moc"
