/*
 * Tests JarSigner.jar, run through RunJavaTool, against a key store made once with the JDK's
 * keytool. Each case packs a fresh package with ZipStagingFolder in its own folder. A successful
 * signing is checked with jarsigner -verify, the SHA-256 digests in MANIFEST.MF, unchanged
 * compression methods and the absence of any ".signing-*" file. Each failing case must report an
 * exception and leave the package bytes as they were.
 */
#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "publish/packaging.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace androidfixture;

// JarSigner.jar signs in place; the JDK's jarsigner checks the result.
class TestJarSignerJar : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fTemp;
    QString fStore;
    // Counts packages so each one gets its own caseN folder; the first is case1.
    int fCase = 0;

    // A small package packed the way the build packs it, with entry names
    // that hold both failure markers.
    QString NewPackage()
    {
        const QString folder = fTemp.filePath(QStringLiteral("case%1/").arg(++fCase));
        WriteFile(folder + QStringLiteral("AndroidManifest.xml"), QByteArray(300, 'm'));
        WriteFile(folder + QStringLiteral("assets/Exception-notes.txt"), QByteArray(5000, 'a'));
        WriteFile(folder + QStringLiteral("assets/jarsigner.xml"), "<x/>");
        WriteFile(folder + QStringLiteral("res/drawable/icon.png"), MakePng(16, 16, 0xff0000));
        // Returns whatever ZipStagingFolder gives; callers check it for emptiness.
        return ZipStagingFolder(folder, folder + QStringLiteral("app.apk"));
    }

    QString Sign(const QString &package, const QString &storePassword, const QString &keyPassword,
                 const QString &alias, const QString &store = QString())
    {
        // An empty store means the shared one, and the package comes before the alias. Only the
        // output is returned; the exit code is never looked at.
        return RunJavaTool(QStringLiteral("JarSigner.jar"),
                           {"-verbose", "-keystore", store.isEmpty() ? fStore : store, "-storepass",
                            storePassword, "-keypass", keyPassword, package, alias},
                           GetToolsFolder())
            .output;
    }

    static bool Failed(const QString &output)
    {
        // Because one package entry is named assets/jarsigner.xml, a success passes only if the
        // output never names that entry.
        return ToolOutputReportsException(output) || output.contains(QLatin1String("jarsigner"));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_ANDROID_TOOLS();
        QVERIFY(fTemp.isValid());
        // fTemp already exists, so it stays where it is; only HOME and TMPDIR of this process and
        // its children move.
        UsePrivateFolders(fTemp.path());
        // Blanks in the path and alias, and quotes and a dollar sign in the password, check that
        // these reach the tools literally.
        fStore = fTemp.filePath(QStringLiteral("keys/release key.key"));
        QDir().mkpath(fTemp.filePath(QStringLiteral("keys")));
        MakeKeyStore(fStore, "release key", "pa ss \"word\" $1");
    }

    void signsInPlace()
    {
        const QString package = NewPackage();
        QVERIFY(!package.isEmpty());
        const QMap<QString, int> methodsBefore = ZipMethods(package);

        const QString output =
            Sign(package, "pa ss \"word\" $1", "pa ss \"word\" $1", "release key");
        QVERIFY2(!Failed(output), qPrintable(output));

        int code = -1;
        const QString verify = Run("jarsigner", {"-verify", "-verbose", package}, &code);
        QVERIFY2(code == 0 && verify.contains(QLatin1String("jar verified.")), qPrintable(verify));
        QVERIFY(ReadZipEntry(package, "META-INF/MANIFEST.MF").contains("SHA-256-Digest"));
        // Every entry is still there, stored ones still stored.
        const QMap<QString, int> methodsAfter = ZipMethods(package);
        // -1 stands for an entry that vanished, and it can never equal a real method.
        for (auto it = methodsBefore.cbegin(); it != methodsBefore.cend(); ++it)
            QCOMPARE(methodsAfter.value(it.key(), -1), it.value());
        // The picture must still be stored, not deflated, after signing.
        QCOMPARE(methodsAfter.value("res/drawable/icon.png"), int(ZIP_CM_STORE));
        // No temporary file is left beside the package.
        QCOMPARE(
            QDir(QFileInfo(package).path()).entryList({".signing-*"}, QDir::Files | QDir::Hidden),
            QStringList());
    }

    // Every failure says so and leaves the package as it was.
    void reportsFailures_data()
    {
        QTest::addColumn<QString>("storePassword");
        QTest::addColumn<QString>("keyPassword");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("packageKind");
        const QString right = "pa ss \"word\" $1";
        QTest::newRow("wrong store password") << "wrong" << right << "release key"
                                              << "zip";
        QTest::newRow("wrong key password") << right << "wrong"
                                            << "release key"
                                            << "zip";
        QTest::newRow("unknown alias") << right << right << "other"
                                       << "zip";
        QTest::newRow("missing package") << right << right << "release key"
                                         << "missing";
        QTest::newRow("package is no zip") << right << right << "release key"
                                           << "text";
        QTest::newRow("missing key store") << right << right << "release key"
                                           << "no store";
    }

    void reportsFailures()
    {
        QFETCH(QString, storePassword);
        QFETCH(QString, keyPassword);
        QFETCH(QString, alias);
        QFETCH(QString, packageKind);
        QString package = NewPackage();
        // Each row gets a fresh package and then breaks it as the row asks: removed, or
        // overwritten with plain text.
        if (packageKind == QLatin1String("missing"))
            QFile::remove(package);
        else if (packageKind == QLatin1String("text"))
            WriteFile(package, "not a zip archive");
        // For a missing package this is empty, so the later comparison also proves that no file
        // was created.
        const QByteArray before = ReadFile(package);
        // none.key is never created, which gives a path to a store that does not exist.
        const QString store =
            packageKind == QLatin1String("no store") ? fTemp.filePath("none.key") : QString();

        const QString output = Sign(package, storePassword, keyPassword, alias, store);
        // Unlike Failed, only the exception marker is required here.
        QVERIFY2(ToolOutputReportsException(output), qPrintable(output));
        QCOMPARE(ReadFile(package), before);
        QCOMPARE(
            QDir(QFileInfo(package).path()).entryList({".signing-*"}, QDir::Files | QDir::Hidden),
            QStringList());
    }
};

QTEST_MAIN(TestJarSignerJar)
#include "tst_jarsignerjar.moc"
