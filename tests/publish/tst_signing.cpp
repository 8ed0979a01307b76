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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace androidfixture;

// From a staging folder to a signed, aligned package, checked with the
// platform's own tools: apksigner verify, zipalign -c and aapt dump badging.
class TestSigning : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fTemp;
    TCompiledTemplate fTemplate;
    QString fStore;
    QString fAlias;
    const QString fPassword = QStringLiteral("my \"secret\" pass $HOME 'x'");
    QByteArray fPath;
    int fCase = 0;

    QString NewFolder()
    {
        const QString folder = fTemp.filePath(QStringLiteral("case%1/").arg(++fCase));
        QDir().mkpath(folder);
        return folder;
    }

    // A staging folder as the build leaves it before packing.
    QString NewStaging(const QString &templateFolder, const TManifestLayout &layout)
    {
        const QString staging = NewFolder() + "staging/";
        if (!CopyFolder(templateFolder, staging))
            qFatal("the template cannot be copied");
        TManifestIdentity identity;
        identity.packagePrefix = "com.korvane .magazine";
        identity.packageName = "harbournotes";
        identity.applicationName = "Harbour Notes";
        identity.versionName = "1.7 beta";
        identity.versionCode = 1000;
        RewriteManifest(layout, identity, templateFolder, staging);
        WriteFile(staging + "assets/images.xml", QByteArray("<images/>").repeated(50));
        WriteFile(staging + "assets/page1.jpg", QByteArray(20000, 'j'));
        QDir().mkpath(staging + "assets/empty");
        return staging;
    }

    static QString SystemSdk()
    {
        const QString sdk = QStringLiteral("/usr/lib/android-sdk/");
        return QFileInfo(sdk + "build-tools/debian/zipalign").isExecutable() ? sdk : QString();
    }

    static QString Apksigner() { return QStandardPaths::findExecutable("apksigner"); }

    // Makes the system's apksigner invisible; java is then run by its full path.
    void HideSystemTools()
    {
        SetJavaJarCommand(QStandardPaths::findExecutable("java"));
        qputenv("PATH", QFile::encodeName(NewFolder()));
    }

    void CheckPackage(const QString &package, bool aligned, bool schemeSigned)
    {
        int code = -1;
        const QString badging = Run("aapt", {"dump", "badging", package}, &code);
        QVERIFY2(code == 0, qPrintable(badging));
        QVERIFY2(badging.contains("package: name='com.korvane.magazine.harbournotes' "
                                  "versionCode='1000' versionName='1.7 beta'"),
                 qPrintable(badging));
        QVERIFY(badging.contains("application-label:'Harbour Notes'"));
        QVERIFY(badging.contains("label='Harbour Notes'"));

        const QMap<QString, int> methods = ZipMethods(package);
        QVERIFY(methods.contains("META-INF/MANIFEST.MF"));
        // apksigner writes no folder entries; without it they stay.
        QCOMPARE(methods.contains("assets/empty/"), !schemeSigned);
        for (auto it = methods.cbegin(); it != methods.cend(); ++it) {
            if (it.key().endsWith('/') || it.key().startsWith("META-INF/"))
                continue;
            const bool stored = it.key().startsWith("res/") || it.key().startsWith("lib/");
            QVERIFY2(it.value() == (stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE), qPrintable(it.key()));
        }

        const QString check =
            Run(QFileInfo::exists("/usr/bin/zipalign") ? "/usr/bin/zipalign" : "zipalign",
                {"-c", "-v", "4", package}, &code);
        if (aligned)
            QVERIFY2(code == 0, qPrintable(check));

        const QString verify = Run("jarsigner", {"-verify", package}, &code);
        QVERIFY2(code == 0 && verify.contains("jar verified."), qPrintable(verify));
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
        QVERIFY(!QFile::exists(package + ".idsig"));
    }

private slots:
    void initTestCase()
    {
        const QString missing = MissingAndroidTools();
        if (!missing.isEmpty())
            SKIP_OR_FAIL_IN_CI(qPrintable(QStringLiteral("missing: ") + missing));
        QVERIFY(fTemp.isValid());
        UsePrivateFolders(fTemp.path());
        fPath = qgetenv("PATH");
        fTemplate = MakeCompiledTemplate(fTemp.filePath("fixture"));
        SetMessageTableEntry(127, "Copying %s to %s failed (%d).");
        SetMessageTableEntry(128, "Aligning %s failed: %s");

        TKeyTool keys;
        keys.setKeyPath(keys.keyRootPath() + "Release Key.key");
        keys.setKeyPassword(fPassword);
        keys.setCreatorName("Anna Berg, Harbour");
        keys.setCountryCode("DE");
        keys.CreateKey();
        fStore = keys.KeyPath();
        fAlias = keys.KeyName();
    }

    void cleanup()
    {
        qputenv("PATH", fPath);
        SetJavaJarCommand("java");
    }

    void buildsSignedAlignedPackage_data()
    {
        QTest::addColumn<bool>("shippedTemplate");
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

        const QString archive = ZipStagingFolder(staging, destination);
        QCOMPARE(archive, staging + "Harbour Notes.apk");
        TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword, archive, SystemSdk(),
                                 destination);

        QVERIFY(!QFile::exists(archive));
        CheckPackage(destination, true, !Apksigner().isEmpty());
        QCOMPARE(QDir(QFileInfo(destination).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Harbour Notes.apk"});
    }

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

    // Without an aligner the signed archive is copied and the build succeeds;
    // without apksigner the JAR signature stands alone.
    void withoutSdkCopiesSignedArchive()
    {
        HideSystemTools();
        const QString staging = NewStaging(fTemplate.folder, fTemplate.layout);
        const QString destination = NewFolder() + "app.apk";
        WriteFile(destination, "an older build");
        TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword,
                                 ZipStagingFolder(staging, destination), QString(), destination);
        qputenv("PATH", fPath);
        CheckPackage(destination, false, false);
    }

    // With apksigner but no aligner: signed with every scheme, not aligned.
    void apksignerWithoutAligner()
    {
        if (Apksigner().isEmpty())
            SKIP_OR_FAIL_IN_CI("no apksigner on the search path");
        const QString staging = NewStaging(fTemplate.folder, fTemplate.layout);
        const QString destination = NewFolder() + "app.apk";
        TJarSigner().signApkFile(fStore, fPassword, fAlias, fPassword,
                                 ZipStagingFolder(staging, destination), NewFolder(), destination);
        CheckPackage(destination, false, true);
    }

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
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("destinationWritten");
        QTest::newRow("wrong store password") << "store password"
                                              << "Exception" << false;
        QTest::newRow("unknown key") << "alias"
                                     << "Exception" << false;
        // The fake aligners write the destination before they fail.
        QTest::newRow("aligner fails but says succesful") << "aligner exit"
                                                          << "Aligning" << true;
        QTest::newRow("aligner ends well but says nothing") << "aligner silent"
                                                            << "Aligning" << true;
        // With apksigner the destination is replaced only by a fully signed package.
        QTest::newRow("aligner fails before apksigner") << "aligner exit, apksigner"
                                                        << "Aligning" << false;
        QTest::newRow("apksigner fails") << "apksigner"
                                         << "apksigner refused" << false;
        QTest::newRow("no Java") << "java"
                                 << "no-java" << false;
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
        auto fakeTool = [&](const QString &path, const QByteArray &script) {
            WriteFile(sdk + path, "#!/bin/sh\n" + script);
            QFile::setPermissions(sdk + path,
                                  QFile::permissions(sdk + path) | QFileDevice::ExeOwner);
        };
        // The last two arguments are the input and the output.
        const QByteArray copy =
            "for a; do in=\"$out\"; out=\"$a\"; done\n/bin/cp \"$in\" \"$out\"\n";
        const QByteArray copyAndSay = copy + "echo 'Verification succesful'\n";
        if (failure == "store password")
            storePassword = "wrong";
        else if (failure == "alias")
            alias = "someone";
        else if (failure == "aligner exit" || failure == "aligner silent") {
            // Without apksigner the aligner writes the destination itself.
            HideSystemTools();
            fakeTool("tools/zipalign", failure == "aligner exit" ? copyAndSay + "exit 1\n" : copy);
        } else if (failure == "aligner exit, apksigner") {
            fakeTool("tools/zipalign", copyAndSay + "exit 1\n");
            fakeTool("build-tools/99.0.0/apksigner", "echo 'apksigner ran'\nexit 0\n");
        } else if (failure == "apksigner") {
            fakeTool("tools/zipalign", copyAndSay);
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
        QVERIFY(QFile::exists(archive));
        QCOMPARE(QFile::exists(destination), destinationWritten);
        QVERIFY(!QFile::exists(destination + ".signing"));
        QVERIFY(!QFile::exists(destination + ".aligning"));
    }
};

QTEST_MAIN(TestSigning)
#include "tst_signing.moc"
