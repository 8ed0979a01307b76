/*
 * Runs the key tool, signer and manifest rewriter against java launchers written as shell scripts
 * into numbered folders under one temporary directory. A logging launcher records each argument
 * before running the real Java, so the log can be searched for the password; fake launchers that
 * fail in set ways check that each operation reports failure. cleanup restores PATH and the java
 * command after every case, since cases replace both.
 */
#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "publish/jarsigner.h"
#include "publish/keytool.h"
#include "publish/manifest.h"
#include "publish/packaging.h"
#include "toolchain/apperror.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace androidfixture;

// How the program runs its Java helper tools: passwords never reach a
// command line, where every user of the machine can read them, and a run
// that failed is never taken for success.
class TestToolRuns : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fTemp;
    QString fJava;
    QString fStore;
    // Used for the store, its key and new keys; passwordsStayOffCommandLines searches the logged
    // arguments for its UTF-8 bytes.
    const QString fPassword = QStringLiteral("pw-7f3Kq9-never-shown");
    // PATH as it was at start, restored in cleanup after SdkWithoutApksigner replaces it.
    QByteArray fPath;
    int fCase = 0;

    QString NewFolder()
    {
        // Folders are numbered case1/, case2/ and so on, each ending in / so callers append names
        // directly, and none is reused within a run.
        const QString folder = fTemp.filePath(QStringLiteral("case%1/").arg(++fCase));
        QDir().mkpath(folder);
        return folder;
    }

    static void WriteScript(const QString &path, const QByteArray &body)
    {
        WriteFile(path, "#!/bin/sh\n" + body);
        // Adds owner execute permission to what the file already has, so the script can be started
        // as a program.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }

    // A package the signer can sign: any zip archive.
    QString NewArchive()
    {
        const QString folder = NewFolder();
        WriteFile(folder + "staging/AndroidManifest.xml", QByteArray(64, 'm'));
        WriteFile(folder + "staging/assets/page.txt", "page");
        return ZipStagingFolder(folder + "staging/", folder + "app.apk");
    }

    // An SDK whose aligner copies and reports success, and a search path
    // without apksigner: the signing path that runs JarSigner.jar.
    QString SdkWithoutApksigner()
    {
        const QString sdk = NewFolder();
        // The fake zipalign keeps the last two arguments and copies the next-to-last, the input,
        // to the last, the output.
        WriteScript(sdk + "tools/zipalign",
                    "for a; do in=\"$out\"; out=\"$a\"; done\n/bin/cp \"$in\" \"$out\"\n"
                    "echo 'Verification succesful'\n");
        // PATH becomes a new empty folder, so no apksigner can be found on it.
        qputenv("PATH", QFile::encodeName(NewFolder()));
        return sdk;
    }

    void RunOperation(const QString &operation)
    {
        if (operation == "create key") {
            TKeyTool tool;
            tool.setKeyPath(NewFolder() + "new.key");
            tool.setKeyPassword(fPassword);
            tool.setCreatorName("Ann");
            tool.CreateKey();
        } else if (operation == "list keys") {
            QStringList keys;
            TKeyTool().GetKeyList(fStore, fPassword, &keys);
            // The store made in initTestCase holds one alias, signer.
            QCOMPARE(keys, QStringList{"signer"});
        } else if (operation == "check store password") {
            QVERIFY(TKeyTool().ValidateStorePassword(fStore, fPassword));
        } else if (operation == "check key password") {
            QVERIFY(TKeyTool().ValidateKeyPassword(fStore, fPassword, "signer", fPassword));
        } else if (operation == "check signing key") {
            CheckSigningKey(fStore, fPassword, "signer", fPassword);
        } else if (operation == "sign without apksigner") {
            const QString archive = NewArchive();
            const QString destination = NewFolder() + "signed.apk";
            TJarSigner().signApkFile(fStore, fPassword, "signer", fPassword, archive,
                                     SdkWithoutApksigner(), destination);
            QVERIFY(QFile::exists(destination));
        } else {
            QFAIL("unknown operation");
        }
    }

private slots:
    void initTestCase()
    {
        REQUIRE_ANDROID_TOOLS();
        QVERIFY(fTemp.isValid());
        UsePrivateFolders(fTemp.path());
        fPath = qgetenv("PATH");
        fJava = QStandardPaths::findExecutable("java");
        fStore = fTemp.filePath("signer.key");
        MakeKeyStore(fStore, "signer", fPassword);
    }

    void cleanup()
    {
        qputenv("PATH", fPath);
        SetJavaJarCommand("java");
    }

    void passwordsStayOffCommandLines_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *operation :
             {"create key", "list keys", "check store password", "check key password",
              "check signing key", "sign without apksigner"})
            QTest::newRow(operation) << QString(operation);
    }

    // Java is started through a launcher that writes down every argument
    // and then runs the real one.
    void passwordsStayOffCommandLines()
    {
        QFETCH(QString, operation);
        const QString folder = NewFolder();
        const QString log = folder + "arguments.txt";
        // Appends each argument on its own line to the log, then execs the real java with the same
        // arguments.
        WriteScript(folder + "java", "for a; do printf '%s\\n' \"$a\"; done >> '" +
                                         QFile::encodeName(log) + "'\nexec '" +
                                         QFile::encodeName(fJava) + "' \"$@\"\n");
        SetJavaJarCommand(folder + "java");
        RunOperation(operation);
        const QByteArray arguments = ReadFile(log);
        // A .jar argument proves the logging launcher ran; without it an empty log would pass the
        // password check.
        QVERIFY2(arguments.contains(".jar"), arguments.constData());
        QVERIFY2(!arguments.contains(fPassword.toUtf8()), arguments.constData());
    }

    void failedRunsAreFailures_data()
    {
        QTest::addColumn<QByteArray>("ending");
        // Three kinds of failure: nonzero status with no output, nonzero status with an Exception
        // line that is not valid UTF-8, and status 0 with an Exception line.
        QTest::newRow("status 1, nothing said") << QByteArray("exit 1\n");
        QTest::newRow("status 1, marker after an invalid byte")
            << QByteArray("printf 'Exception: \\377 failed\\n'\nexit 1\n");
        QTest::newRow("status 0, marker") << QByteArray("echo 'Exception: failed'\n");
    }

    // A Java that fails in the way given, after making the file a key store
    // would be and printing a line that reads like a key.
    void failedRunsAreFailures()
    {
        QFETCH(QByteArray, ending);
        const QString folder = NewFolder();
        // Before failing, the script creates an empty file at the path after -keystore and prints
        // a line shaped like a key list entry, so an operation that judged success by the file or
        // the output would wrongly pass.
        WriteScript(folder + "java",
                    "for a; do [ \"$previous\" = -keystore ] && : >> \"$a\"; previous=\"$a\"; "
                    "done\necho 'signer, 2026-01-01, PrivateKeyEntry,'\n" +
                        ending);
        SetJavaJarCommand(folder + "java");

        TKeyTool tool;
        tool.setKeyPath(folder + "new.key");
        tool.setKeyPassword(fPassword);
        // Each operation must throw TError or return false or an empty list; the printed line must
        // not be taken for a key.
        QVERIFY_THROWS_EXCEPTION(TError, tool.CreateKey());
        QStringList keys;
        tool.GetKeyList(fStore, fPassword, &keys);
        QCOMPARE(keys, QStringList());
        QVERIFY(!tool.ValidateStorePassword(fStore, fPassword));
        QVERIFY(!tool.ValidateKeyPassword(fStore, fPassword, "signer", fPassword));
        QVERIFY_THROWS_EXCEPTION(TError, CheckSigningKey(fStore, fPassword, "signer", fPassword));

        WriteFile(folder + "template/AndroidManifest.xml", QByteArray(16, 'm'));
        QVERIFY_THROWS_EXCEPTION(TError, RewriteManifest(TManifestLayout(), TManifestIdentity(),
                                                         folder + "template/", NewFolder()));

        const QString archive = NewArchive();
        const QString destination = folder + "signed.apk";
        QVERIFY_THROWS_EXCEPTION(
            TError, TJarSigner().signApkFile(fStore, fPassword, "signer", fPassword, archive,
                                             SdkWithoutApksigner(), destination));
        // A failed signing must leave nothing at the destination.
        QVERIFY(!QFile::exists(destination));
    }
};

QTEST_GUILESS_MAIN(TestToolRuns)
#include "tst_toolruns.moc"
