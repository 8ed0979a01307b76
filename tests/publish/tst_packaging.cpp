/*
 * Checks ZipStagingFolder, which packs a staging folder into an archive placed inside that same
 * folder and named after the destination path. The tests read the archive back with libzip and
 * compare each entry's compression method. The manifest, classes.dex and the files under assets/
 * are deflated; everything else is stored, directory entries included. Other cases cover an
 * archive left from an earlier run, a missing staging folder and a path given without its trailing
 * separator.
 */
#include "support_androidfixture.h"

#include "publish/packaging.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace androidfixture;

// The staging folder packed into a zip archive, read back with libzip.
class TestPackaging : public QObject
{
    Q_OBJECT

private:
    // Holds every case folder and output path, and is removed with the test object.
    QTemporaryDir fTemp;
    int fCase = 0;

    // Returns a new folder that already exists, such as case2/ on the second call, with a trailing
    // separator so names can be appended directly.
    QString NewFolder()
    {
        const QString folder = fTemp.filePath(QStringLiteral("case%1/").arg(++fCase));
        QDir().mkpath(folder);
        return folder;
    }

    // The files of a built app, by the folders that decide their compression.
    static void FillStaging(const QString &staging)
    {
        WriteFile(staging + "AndroidManifest.xml", QByteArray(2000, 'm'));
        WriteFile(staging + "classes.dex", QByteArray(4000, 'd'));
        WriteFile(staging + "resources.arsc", QByteArray(3000, 'r'));
        WriteFile(staging + "assets/images.xml", QByteArray("<images/>").repeated(100));
        WriteFile(staging + "assets/pages/page1.jpg", QByteArray(5000, 'j'));
        WriteFile(staging + "assets/.hidden", "kept");
        WriteFile(staging + "res/drawable/icon.png", MakePng(16, 16, 0x00ff00));
        WriteFile(staging + "res/layout/main.xml", QByteArray(800, 'x'));
        WriteFile(staging + "lib/armeabi-v7a/libreader.so", QByteArray(6000, 's'));
        // Empty folders, to show that they still appear as directory entries.
        QDir().mkpath(staging + "res/raw/empty");
        QDir().mkpath(staging + "assets/empty");
    }

private slots:
    void initTestCase() { QVERIFY(fTemp.isValid()); }

    void packsStagingFolder()
    {
        const QString staging = NewFolder() + "staging/";
        FillStaging(staging);
        const QString destination = fTemp.filePath("out/new/My magazine.apk");

        // The destination supplies only a name and a folder. The archive goes into the staging
        // folder as "My magazine.apk", out/new is created, and no file is written at the
        // destination itself.
        const QString archive = ZipStagingFolder(staging, destination);
        QCOMPARE(archive, staging + "My magazine.apk");
        QVERIFY(QDir(fTemp.filePath("out/new")).exists());
        QVERIFY(!QFile::exists(destination));

        const QMap<QString, int> methods = ZipMethods(archive);
        // Directory entries end in "/" and are always stored. Under assets/ the files are
        // deflated, hidden ones included. Files under res/ and lib/, resources.arsc and the PNG
        // are stored.
        const QMap<QString, int> expected = {
            {"AndroidManifest.xml", ZIP_CM_DEFLATE},
            {"classes.dex", ZIP_CM_DEFLATE},
            {"resources.arsc", ZIP_CM_STORE},
            {"assets/", ZIP_CM_STORE},
            {"assets/.hidden", ZIP_CM_DEFLATE},
            {"assets/empty/", ZIP_CM_STORE},
            {"assets/images.xml", ZIP_CM_DEFLATE},
            {"assets/pages/", ZIP_CM_STORE},
            {"assets/pages/page1.jpg", ZIP_CM_DEFLATE},
            {"lib/", ZIP_CM_STORE},
            {"lib/armeabi-v7a/", ZIP_CM_STORE},
            {"lib/armeabi-v7a/libreader.so", ZIP_CM_STORE},
            {"res/", ZIP_CM_STORE},
            {"res/drawable/", ZIP_CM_STORE},
            {"res/drawable/icon.png", ZIP_CM_STORE},
            {"res/layout/", ZIP_CM_STORE},
            {"res/layout/main.xml", ZIP_CM_STORE},
            {"res/raw/", ZIP_CM_STORE},
            {"res/raw/empty/", ZIP_CM_STORE},
        };
        QCOMPARE(methods, expected);
        // Both a deflated entry and a stored entry must read back unchanged.
        QCOMPARE(ReadZipEntry(archive, "assets/pages/page1.jpg"), QByteArray(5000, 'j'));
        QCOMPARE(ReadZipEntry(archive, "res/drawable/icon.png"),
                 ReadFile(staging + "res/drawable/icon.png"));
    }

    // Only a folder named exactly "assets" is compressed.
    void assetsFolderNameIsExact()
    {
        const QString staging = NewFolder();
        WriteFile(staging + "Assets/a.txt", QByteArray(1000, 'a'));
        WriteFile(staging + "assets2/b.txt", QByteArray(1000, 'b'));
        // "Assets" differs only in case and "assets2" merely starts with the name, so both files
        // are stored. The default of -1 makes a missing entry fail as well.
        const QMap<QString, int> methods = ZipMethods(ZipStagingFolder(staging, staging + "x.apk"));
        QCOMPARE(methods.value("Assets/a.txt", -1), int(ZIP_CM_STORE));
        QCOMPARE(methods.value("assets2/b.txt", -1), int(ZIP_CM_STORE));
    }

    // The archive lies in the folder it packs: an earlier one is replaced,
    // and neither it nor a left-over temporary file becomes an entry.
    void archiveNeverContainsItself()
    {
        const QString staging = NewFolder();
        WriteFile(staging + "AndroidManifest.xml", "m");
        // An archive already present under the destination's name.
        WriteFile(staging + "app.apk", "left from an earlier build");
        WriteFile(staging + "app.apk.Ab12Cd", "left from an interrupted write");
        WriteFile(staging + "app.apk.txt", "an ordinary file");
        const QString archive = ZipStagingFolder(staging, fTemp.filePath("dest/app.apk"));
        // Only the manifest and app.apk.txt are packed; app.apk.txt shows that a file whose name
        // merely starts with the archive's name is kept.
        QCOMPARE(ZipMethods(archive).keys(), QStringList({"AndroidManifest.xml", "app.apk.txt"}));
        // Packing again finds the first archive and still leaves it out.
        QCOMPARE(ZipMethods(ZipStagingFolder(staging, fTemp.filePath("dest/app.apk"))).keys(),
                 QStringList({"AndroidManifest.xml", "app.apk.txt"}));
    }

    void missingStagingFolder()
    {
        const QString destination = fTemp.filePath("missing-dest/sub/app.apk");
        // A missing staging folder gives an empty path, yet the destination folder, two levels
        // deep, is still created.
        QCOMPARE(ZipStagingFolder(fTemp.filePath("no-such-folder"), destination), QString());
        QVERIFY(QDir(fTemp.filePath("missing-dest/sub")).exists());
    }

    void withoutTrailingSeparator()
    {
        const QString staging = NewFolder();
        WriteFile(staging + "classes.dex", "d");
        // chopped(1) drops the trailing "/", and the archive path comes out the same as with it.
        const QString archive = ZipStagingFolder(staging.chopped(1), fTemp.filePath("app.apk"));
        QCOMPARE(archive, staging + "app.apk");
        QCOMPARE(ZipMethods(archive).keys(), QStringList{"classes.dex"});
    }
};

QTEST_MAIN(TestPackaging)
#include "tst_packaging.moc"
