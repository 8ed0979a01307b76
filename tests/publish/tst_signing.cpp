/*
 * Turns a staging folder into a package through ZipStagingFolder and TJarSigner::signApkFile, then
 * checks the result with aapt, zipalign and jarsigner, and with apksigner when it is on PATH.
 * initTestCase creates one signing key, with a password full of quotes, blanks and a dollar sign,
 * and sets the message table entries the signer's errors use. Each case works in its own numbered
 * folder under one temporary folder. Failure cases put in fake tools, hide PATH, or mount small
 * tmpfs disks, and cleanup undoes all three after every case. Cases that need a real aligner skip,
 * or fail in CI, when the system has no SDK with zipalign.
 */
#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "persist/messagetable.h"
#include "publish/jarsigner.h"
#include "publish/keytool.h"
#include "publish/manifest.h"
#include "publish/packaging.h"
#include "publish/tessaroresource.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <zip.h>

using namespace androidfixture;

// From a staging folder to a signed, aligned package, checked with the
// platform's own tools: apksigner verify, zipalign -c and aapt dump badging.
class TestSigning : public QObject
{
    Q_OBJECT

private:
    // Root of every folder this test creates, including the fixture template, the key and the case
    // folders.
    QTemporaryDir fTemp;
    // Compiled fixture template. Its folder and layout feed NewStaging in every case that does not
    // use the shipped template.
    TCompiledTemplate fTemplate;
    // Key store path and alias. CreateKey produces them once, and every case signs with them.
    QString fStore;
    QString fAlias;
    // Contains double and single quotes, blanks and $HOME. A step that let a shell split or expand
    // it would not unlock the key, and signing would fail.
    const QString fPassword = QStringLiteral("my \"secret\" pass $HOME 'x'");
    // PATH as it was at start. cleanup puts it back after HideSystemTools replaces it.
    QByteArray fPath;
    // Counter that makes each NewFolder call return a new folder.
    int fCase = 0;
    // Folders mounted during a case. cleanup unmounts each of them.
    QStringList fMounts;

    // A disk of its own at folder, small enough to fill (root only).
    bool MountSmallDisk(const QString &folder)
    {
        // A 2 MiB tmpfs. The mount fails without root, and the caller then falls back to
        // permissions or skips.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=2m", "tmpfs", folder}) != 0)
            return false;
        fMounts << folder;
        return true;
    }

    // Remounting read-only keeps the older build already written there readable, while refusing
    // any new write.
    static bool RemountReadOnly(const QString &folder)
    {
        return QProcess::execute("mount", {"-o", "remount,ro", folder}) == 0;
    }

    // Leaves less room than any package needs.
    static void FillDisk(const QString &folder)
    {
        // Writes 4096-byte blocks until a write or a flush falls short, which happens once the
        // disk is full. Less than 8192 bytes may then remain.
        QFile filler(folder + "/filler");
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        QVERIFY(QStorageInfo(folder).bytesAvailable() < 8192);
    }

    QString NewFolder()
    {
        // fCase is increased before use, so the first folder is case1/. The trailing slash lets
        // callers append names directly.
        const QString folder = fTemp.filePath(QStringLiteral("case%1/").arg(++fCase));
        QDir().mkpath(folder);
        return folder;
    }

    // A staging folder as the build leaves it before packing.
    QString NewStaging(const QString &templateFolder, const TManifestLayout &layout)
    {
        // The template is copied so the manifest rewrite never touches the shared fixture.
        const QString staging = NewFolder() + "staging/";
        if (!CopyFolder(templateFolder, staging))
            qFatal("the template cannot be copied");
        TManifestIdentity identity;
        // The prefix carries a blank, yet CheckPackage expects the package name without it.
        // RewriteManifest therefore has to drop the blank.
        identity.packagePrefix = "com.korvane .magazine";
        identity.packageName = "harbournotes";
        identity.applicationName = "Harbour Notes";
        // The version name with a blank and the version code 1000 must both reappear in aapt's
        // badging line.
        identity.versionName = "1.7 beta";
        identity.versionCode = 1000;
        RewriteManifest(layout, identity, templateFolder, staging);
        // A compressible XML file, a 20000-byte picture and an empty folder. The folder gives the
        // zip a folder entry, which CheckPackage expects only when the package is not
        // scheme-signed.
        WriteFile(staging + "assets/images.xml", QByteArray("<images/>").repeated(50));
        WriteFile(staging + "assets/page1.jpg", QByteArray(20000, 'j'));
        QDir().mkpath(staging + "assets/empty");
        return staging;
    }

    static QString SystemSdk()
    {
        // Only this system SDK path is tried. It counts as an SDK only when
        // build-tools/debian/zipalign is executable.
        const QString sdk = QStringLiteral("/usr/lib/android-sdk/");
        return QFileInfo(sdk + "build-tools/debian/zipalign").isExecutable() ? sdk : QString();
    }

    static QString Apksigner() { return QStandardPaths::findExecutable("apksigner"); }

    // Makes the system's apksigner invisible; java is then run by its full path.
    void HideSystemTools()
    {
        // The full java path is recorded first, because PATH is then set to an empty new folder.
        // After that neither apksigner nor java can be found by name.
        SetJavaJarCommand(QStandardPaths::findExecutable("java"));
        qputenv("PATH", QFile::encodeName(NewFolder()));
    }

    void CheckPackage(const QString &package, bool aligned, bool schemeSigned)
    {
        int code = -1;
        // aapt must read the package name, version code, version name and label out of the
        // rewritten manifest.
        const QString badging = Run("aapt", {"dump", "badging", package}, &code);
        QVERIFY2(code == 0, qPrintable(badging));
        QVERIFY2(badging.contains("package: name='com.korvane.magazine.harbournotes' "
                                  "versionCode='1000' versionName='1.7 beta'"),
                 qPrintable(badging));
        QVERIFY(badging.contains("application-label:'Harbour Notes'"));
        QVERIFY(badging.contains("label='Harbour Notes'"));

        // ZipMethods maps each entry name to its compression method.
        const QMap<QString, int> methods = ZipMethods(package);
        QVERIFY(methods.contains("META-INF/MANIFEST.MF"));
        // apksigner writes no folder entries; without it they stay.
        QCOMPARE(methods.contains("assets/empty/"), !schemeSigned);
        // Folder entries and signature files are skipped. Files under res/ and lib/ and
        // resources.arsc must be stored, and every other file deflated.
        for (auto it = methods.cbegin(); it != methods.cend(); ++it) {
            if (it.key().endsWith('/') || it.key().startsWith("META-INF/"))
                continue;
            const bool stored = it.key().startsWith("res/") || it.key().startsWith("lib/") ||
                                it.key() == "resources.arsc";
            QVERIFY2(it.value() == (stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE), qPrintable(it.key()));
        }

        // /usr/bin/zipalign is preferred, otherwise PATH is searched. The check for 4-byte
        // alignment is only asserted when aligned is true.
        const QString check =
            Run(QFileInfo::exists("/usr/bin/zipalign") ? "/usr/bin/zipalign" : "zipalign",
                {"-c", "-v", "4", package}, &code);
        if (aligned)
            QVERIFY2(code == 0, qPrintable(check));

        // jarsigner must verify the v1 signature in every case, whether or not apksigner signed
        // the package too.
        const QString verify = Run("jarsigner", {"-verify", package}, &code);
        QVERIFY2(code == 0 && verify.contains("jar verified."), qPrintable(verify));
        // When apksigner exists, v1 must show true, and v2 and v3 must show true exactly when
        // schemeSigned is set. Its exit code is only required to be 0 for scheme-signed packages.
        if (!Apksigner().isEmpty()) {
            const QString apksigner = Run(Apksigner(), {"verify", "--verbose", package}, &code);
            QVERIFY(apksigner.contains("Verified using v1 scheme (JAR signing): true"));
            const QString v2 =
                QStringLiteral("Verified using v2 scheme (APK Signature Scheme v2): %1")
                    .arg(schemeSigned ? "true" : "false");
            const QString v3 =
                QStringLiteral("Verified using v3 scheme (APK Signature Scheme v3): %1")
                    .arg(schemeSigned ? "true" : "false");
            QVERIFY2(apksigner.contains(v2) && apksigner.contains(v3), qPrintable(apksigner));
            if (schemeSigned)
                QVERIFY2(code == 0, qPrintable(apksigner));
        }
        // No .idsig file may be left beside the package.
        QVERIFY(!QFile::exists(package + ".idsig"));
    }

private slots:
    void initTestCase()
    {
        // Stops the whole test before any tool is used when the Android tools are not there.
        REQUIRE_ANDROID_TOOLS();
        QVERIFY(fTemp.isValid());
        UsePrivateFolders(fTemp.path());
        fPath = qgetenv("PATH");
        fTemplate = MakeCompiledTemplate(fTemp.filePath("fixture"));
        // The signer's messages use these texts. Cases then compare whole messages built from
        // them, with the destination and the system's error text filled in.
        SetMessageTableEntry(128, "Aligning %s failed: %s");
        SetMessageTableEntry(146, "Destination %s is a folder");
        SetMessageTableEntry(147, "Cannot write %s: %s");
        SetMessageTableEntry(148, "No aligner in %s");

        TKeyTool keys;
        // The key file name contains a blank. The key is created once and shared by every case.
        keys.setKeyPath(keys.keyRootPath() + "Release Key.key");
        keys.setKeyPassword(fPassword);
        keys.setCreatorName("Anna Berg, Harbour");
        keys.setCountryCode("DE");
        keys.CreateKey();
        fStore = keys.KeyPath();
        fAlias = keys.KeyName();
    }

    // Runs after every case, including failed ones, so PATH, the Java command and any mounts never
    // carry over to the next case.
    void cleanup()
    {
        qputenv("PATH", fPath);
        SetJavaJarCommand("java");
        for (const QString &folder : fMounts)
            QProcess::execute("umount", {folder});
        fMounts.clear();
    }

    void buildsSignedAlignedPackage_data()
    {
        QTest::addColumn<bool>("shippedTemplate");
        // When there is no SDK the whole data-driven test is skipped from its data function.
        if (SystemSdk().isEmpty())
            SKIP_OR_FAIL_IN_CI("the system has no SDK folder with an aligner");
        QTest::newRow("fixture template") << false;
        // The real template, when this build has made it.
        if (QFileInfo::exists(QStringLiteral(VELLUMET_BINARY_DIR "/bin/Resources/Tessaro")))
            QTest::newRow("shipped template") << true;
    }

    void buildsSignedAlignedPackage()
    {
        QFETCH(bool, shippedTemplate);
        QString staging;
        // For the shipped template, the manifest layout comes from the resource itself, so
        // RewriteManifest edits the real manifest at its real positions.
        if (shippedTemplate) {
            TTessaroResource resource;
            resource.SetResourceRoot(QStringLiteral(VELLUMET_BINARY_DIR "/bin/Resources"));
            const QString copy = NewFolder() + "template/";
            QVERIFY(resource.CopyResources(copy, 1));
            TManifestLayout layout;
            layout.packageIndex = resource.PackageIndex();
            layout.appIndex = resource.AppIndex();
            layout.showIndex = resource.ShowIndex();
            layout.versionNameIndex = resource.VersionNameIndex();
            layout.versionCodePosition = resource.VersionCodePosition();
            staging = NewStaging(copy, layout);
        } else {
            staging = NewStaging(fTemplate.folder, fTemplate.layout);
        }
        // A destination folder that does not exist yet, and a name with a blank.
        const QString destination = NewFolder() + "out/new/Harbour Notes.apk";

        // The archive is written into the staging folder under the destination's file name, here
        // "Harbour Notes.apk".
        const QString archive = ZipStagingFolder(staging, destination);
        QCOMPARE(archive, staging + "Harbour Notes.apk");
        TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword, archive, SystemSdk(),
                                 destination);

        // On success the archive is gone from staging. In the failure cases it stays.
        QVERIFY(!QFile::exists(archive));
        // Alignment is always expected here. Scheme signing is expected only when apksigner is
        // found.
        CheckPackage(destination, true, !Apksigner().isEmpty());
        // Only the package may be left in the destination folder, hidden files included, so no
        // side file survives.
        QCOMPARE(QDir(QFileInfo(destination).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Harbour Notes.apk"});
    }

    // The destination already holds other content, and a complete, valid package must replace it.
    void overwritesExistingDestination()
    {
        if (SystemSdk().isEmpty())
            SKIP_OR_FAIL_IN_CI("the system has no SDK folder with an aligner");
        const QString staging = NewStaging(fTemplate.folder, fTemplate.layout);
        const QString destination = NewFolder() + "app.apk";
        WriteFile(destination, "an older build");
        TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword,
                                 ZipStagingFolder(staging, destination), SystemSdk(), destination);
        CheckPackage(destination, true, !Apksigner().isEmpty());
    }

    // Without an aligner nothing is published: the stores refuse unaligned
    // packages. The message says where the aligner was looked for, and the
    // previous package stays as it was.
    void withoutAlignerFails_data()
    {
        QTest::addColumn<bool>("sdkGiven");
        QTest::addColumn<bool>("withApksigner");
        QTest::newRow("no SDK folder") << false << false;
        QTest::newRow("SDK without aligner") << true << false;
        QTest::newRow("SDK with apksigner but without aligner") << true << true;
    }

    // Without apksigner, PATH is hidden so the system's copy cannot be found. The SDK is either an
    // empty new folder or no folder at all.
    void withoutAlignerFails()
    {
        QFETCH(bool, sdkGiven);
        QFETCH(bool, withApksigner);
        if (!withApksigner)
            HideSystemTools();
        const QString staging = NewStaging(fTemplate.folder, fTemplate.layout);
        const QString destination = NewFolder() + "app.apk";
        WriteFile(destination, "an older build");
        const QString sdk = sdkGiven ? NewFolder() : QString();
        if (withApksigner) {
            // apksigner is linked into the SDK, but there is still no zipalign anywhere in it.
            QDir().mkpath(sdk + "build-tools/99.0.0");
            QVERIFY(QFile::link(Apksigner(), sdk + "build-tools/99.0.0/apksigner"));
        }
        const QString archive = ZipStagingFolder(staging, destination);
        try {
            TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword, archive, sdk,
                                     destination);
            QFAIL("no error");
        } catch (const TError &error) {
            // For an SDK at .../case5/ this gives ".../case5/tools", followed by ",
            // .../case5/build-tools/99.0.0" when apksigner is linked there.
            const QString where =
                sdkGiven ? sdk + "tools" + (withApksigner ? ", " + sdk + "build-tools/99.0.0" : "")
                         : "(no Android SDK folder is set)";
            QCOMPARE(error.message(), "No aligner in " + where);
        }
        // The archive stays, the older build is untouched, and no side file appears next to it.
        QVERIFY(QFile::exists(archive));
        QCOMPARE(ReadFile(destination), QByteArray("an older build"));
        QCOMPARE(QDir(QFileInfo(destination).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"app.apk"});
    }

    // Files another build left beside the destination under the names side
    // files once had are neither used nor touched.
    void sideFilesHaveNamesOfTheirOwn()
    {
        if (SystemSdk().isEmpty())
            SKIP_OR_FAIL_IN_CI("the system has no SDK folder with an aligner");
        const QString staging = NewStaging(fTemplate.folder, fTemplate.layout);
        const QString destination = NewFolder() + "app.apk";
        // A folder and a file already sit under the names .aligning and .signing. Signing must
        // succeed anyway and leave both exactly as they were.
        QDir().mkpath(destination + ".aligning");
        WriteFile(destination + ".signing", "another build's file");
        TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword,
                                 ZipStagingFolder(staging, destination), SystemSdk(), destination);
        CheckPackage(destination, true, !Apksigner().isEmpty());
        QVERIFY(QFileInfo(destination + ".aligning").isDir());
        QCOMPARE(ReadFile(destination + ".signing"), QByteArray("another build's file"));
        QCOMPARE(QDir(QFileInfo(destination).path())
                     .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"app.apk", "app.apk.aligning", "app.apk.signing"}));
        // An ordinary file for its reader, like any the user writes.
        QVERIFY(QFileInfo(destination).permissions() & QFileDevice::ReadOther);
    }

    // A destination that cannot take the package is refused in plain words;
    // what was there stays and no side file is left behind.
    void unwritableDestination_data()
    {
        // The message holds %1 for the destination. strerror supplies the system's own wording, so
        // the comparison uses the platform's text.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder") << "folder"
                                  << "Destination %1 is a folder";
        QTest::newRow("read-only folder")
            << "read-only" << QString("Cannot write %1: ") + strerror(EROFS);
        QTest::newRow("full disk") << "full" << QString("Cannot write %1: ") + strerror(ENOSPC);
    }

    void unwritableDestination()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        if (SystemSdk().isEmpty())
            SKIP_OR_FAIL_IN_CI("the system has no SDK folder with an aligner");
        const QString staging = NewStaging(fTemplate.folder, fTemplate.layout);
        const QString folder = NewFolder() + "mount";
        QDir().mkpath(folder);
        const QString destination = folder + "/app.apk";
        // In the folder case the destination is a directory with something inside it.
        if (kind == "folder") {
            QDir().mkpath(destination + "/inside");
        } else if (MountSmallDisk(folder)) {
            WriteFile(destination, "an older build");
            if (kind == "read-only")
                QVERIFY(RemountReadOnly(folder));
            else
                FillDisk(folder);
        } else if (kind == "read-only" && geteuid() != 0) {
            // Without a disk of its own, permissions stop anyone but root.
            WriteFile(destination, "an older build");
            // The owner keeps read and execute but loses write, so the expected error becomes
            // EACCES.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            message = QString("Cannot write %1: ") + strerror(EACCES);
        } else {
            QSKIP("this machine lets no test mount a disk of its own");
        }
        const QString archive = ZipStagingFolder(staging, destination);
        try {
            TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword, archive, SystemSdk(),
                                     destination);
            QFAIL("no error");
        } catch (const TError &error) {
            QCOMPARE(error.message(), message.arg(destination));
        }
        QVERIFY(QFile::exists(archive));
        // Gives the owner write access back so the reads below work and the temporary folder can
        // be removed. In the other cases this changes nothing that matters.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        if (kind == "folder") {
            QVERIFY(QFileInfo::exists(destination + "/inside"));
        } else {
            QCOMPARE(ReadFile(destination), QByteArray("an older build"));
            // FillDisk's filler file is left out of the comparison.
            QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            left.removeAll("filler");
            QCOMPARE(left, QStringList{"app.apk"});
        }
    }

    // Needs no system SDK, since the missing archive is reported with its quoted path before any
    // tool runs.
    void missingArchive()
    {
        const QString archive = NewFolder() + "none.apk";
        try {
            TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword, archive, SystemSdk(),
                                     archive + ".out");
            QFAIL("no error");
        } catch (const TError &error) {
            QCOMPARE(error.message(), QStringLiteral("File \"%1\" not exists.").arg(archive));
        }
    }

    // A failing step says why; the archive stays in the staging folder.
    void failures_data()
    {
        // destinationWritten is false in every row, so no failure may leave a destination behind.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("destinationWritten");
        QTest::newRow("wrong store password") << "store password"
                                              << "Exception" << false;
        QTest::newRow("unknown key") << "alias"
                                     << "Exception" << false;
        // The fake aligners write their output before they fail; the
        // destination is replaced only by a complete package.
        QTest::newRow("aligner fails but says succesful") << "aligner exit"
                                                          << "Aligning" << false;
        QTest::newRow("aligner ends well but says nothing") << "aligner silent"
                                                            << "Aligning" << false;
        QTest::newRow("aligner fails before apksigner") << "aligner exit, apksigner"
                                                        << "Aligning" << false;
        QTest::newRow("apksigner fails") << "apksigner"
                                         << "apksigner refused" << false;
        QTest::newRow("no Java") << "java"
                                 << "Java could not be started" << false;
    }

    void failures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(bool, destinationWritten);
        const QString staging = NewStaging(fTemplate.folder, fTemplate.layout);
        const QString destination = NewFolder() + "app.apk";
        const QString archive = ZipStagingFolder(staging, destination);
        QString storePassword = fPassword;
        QString alias = fAlias;
        // Fake tools stand in where the real ones cannot fail on purpose.
        const QString sdk = NewFolder() + "sdk/";
        // Writes a shell script into the fake SDK and adds execute permission for the owner.
        auto fakeTool = [&](const QString &path, const QByteArray &script) {
            WriteFile(sdk + path, "#!/bin/sh\n" + script);
            QFile::setPermissions(sdk + path,
                                  QFile::permissions(sdk + path) | QFileDevice::ExeOwner);
        };
        // The last two arguments are the input and the output.
        const QByteArray copy =
            "for a; do in=\"$out\"; out=\"$a\"; done\n/bin/cp \"$in\" \"$out\"\n";
        // The loop shifts each argument through in and out, so "-f 4 a.apk b.apk" leaves in=a.apk
        // and out=b.apk. copyAndSay also prints a success line, so a refusal cannot rest on the
        // output alone.
        const QByteArray copyAndSay = copy + "echo 'Verification succesful'\n";
        // These rows need the JAR signer, so PATH is hidden and a working fake aligner is
        // supplied. The failure then comes only from the signing step.
        if (failure == "store password" || failure == "alias" || failure == "java") {
            // The JAR signer runs when there is no apksigner.
            HideSystemTools();
            fakeTool("tools/zipalign", copyAndSay);
        }
        if (failure == "store password")
            storePassword = "wrong";
        else if (failure == "alias")
            alias = "someone";
        else if (failure == "aligner exit" || failure == "aligner silent") {
            // Without apksigner the aligner writes the destination itself.
            HideSystemTools();
            // "aligner exit" copies, prints success and exits with 1. "aligner silent" copies and
            // exits with 0 without printing anything. Both must be refused with "Aligning".
            fakeTool("tools/zipalign", failure == "aligner exit" ? copyAndSay + "exit 1\n" : copy);
        } else if (failure == "aligner exit, apksigner") {
            // A working apksigner is present, but the aligner fails before it, so the aligner's
            // failure must be the one reported.
            fakeTool("tools/zipalign", copyAndSay + "exit 1\n");
            fakeTool("build-tools/99.0.0/apksigner", "echo 'apksigner ran'\nexit 0\n");
        } else if (failure == "apksigner") {
            fakeTool("tools/zipalign", copyAndSay);
            // apksigner exits with 2, and its own output must appear in the error message.
            fakeTool("build-tools/99.0.0/apksigner", "echo 'apksigner refused'\nexit 2\n");
        } else if (failure == "java")
            SetJavaJarCommand(fTemp.filePath("no-java"));

        try {
            TJarSigner().signApkFile(fStore, storePassword, alias, fPassword, archive, sdk,
                                     destination);
            QFAIL("no error");
        } catch (const TError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // The archive stays in staging, the destination is never created, and its folder holds no
        // files at all.
        QVERIFY(QFile::exists(archive));
        QCOMPARE(QFile::exists(destination), destinationWritten);
        QCOMPARE(QDir(QFileInfo(destination).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

// QTEST_MAIN supplies main and runs the private slots in the order they are declared, with cleanup
// after each one.
QTEST_MAIN(TestSigning)
#include "tst_signing.moc"
