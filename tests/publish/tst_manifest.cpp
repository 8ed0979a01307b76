/*
 * Checks the code that stamps an app's identity into the template's binary manifest and swaps in
 * its launcher pictures, using a template that initTestCase compiles once with aapt. Each case
 * copies that template into its own numbered staging folder, acts on the copy, then reads the
 * result back: raw bytes for the version code patch, aapt's badging dump for the rewritten
 * manifest, and decoded PNG data for the pictures. Failure rows expect a TError whose message
 * holds a known text, and they expect the staged files to stay as the copy left them. Cases that
 * go through the settings write into the shared UserSettings object, so later cases see those
 * values.
 */
#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/appresource.h"
#include "publish/manifest.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace androidfixture;

namespace {

// A template descriptor that knows the fixture's manifest.
class TFixtureResource : public TAppResource
{
public:
    // Copies the compiled template's string indexes and version code position into the
    // descriptor's fields, so the descriptor overload of RewriteManifest patches the same places
    // as the layout overload. The position is narrowed to qint32 here.
    explicit TFixtureResource(const TManifestLayout &layout)
        : TAppResource(QStringLiteral("Fixture"))
    {
        fPackageIndex = layout.packageIndex;
        fAppIndex = layout.appIndex;
        fShowIndex = layout.showIndex;
        fVersionNameIndex = layout.versionNameIndex;
        fVersionCodePosition = qint32(layout.versionCodePosition);
    }
};

} // namespace

// The manifest's identity and the launcher pictures, with the fixture
// template compiled by aapt and the results read back by aapt.
class TestManifest : public QObject
{
    Q_OBJECT

private:
    // Holds the compiled template, every staging copy and the private folders, and is removed with
    // the test object.
    QTemporaryDir fTemp;
    // Built once in initTestCase. Its folder is the untouched source of every staging copy, and
    // its layout gives the manifest's indexes and the version code position.
    TCompiledTemplate fTemplate;
    // Counts the staging copies so that each call gets a new folder name.
    int fCase = 0;

    // Returns a fresh copy of the template, such as staging3/ on the third call. The name ends in
    // a separator, so file names can be appended directly. A failed copy ends the whole run
    // through qFatal, because no case can go on without one.
    QString NewStaging()
    {
        const QString staging = fTemp.filePath(QStringLiteral("staging%1/").arg(++fCase));
        if (!CopyFolder(fTemplate.folder, staging))
            qFatal("the template cannot be copied");
        return staging;
    }

    // Builds check.apk from the compiled template's archive with only its manifest entry replaced
    // by the staged one, then returns aapt's badging text. The archive is made inside the staging
    // folder, so each case has its own.
    QString Badging(const QString &staging)
    {
        const QString apk = staging + "check.apk";
        QFile::copy(fTemp.filePath("fixture/compiled.apk"), apk);
        ReplaceZipEntry(apk, "AndroidManifest.xml", ReadFile(staging + "AndroidManifest.xml"));
        return Run("aapt", {"dump", "badging", apk});
    }

    // The place where the patched manifest is left; the rewrite cases expect it to still be there
    // afterwards.
    static QString PatchedCopy() { return GetPrivateTempFolder() + "AndroidManifest.xml"; }

private slots:
    void initTestCase()
    {
        REQUIRE_ANDROID_TOOLS();
        QVERIFY(fTemp.isValid());
        // Points the private folders into fTemp, so GetPrivateTempFolder and the patched copy stay
        // inside the test's own folder.
        UsePrivateFolders(fTemp.path());
        // Compiled once for all cases; each case copies it and never changes it.
        fTemplate = MakeCompiledTemplate(fTemp.filePath("fixture"));
        // The texts that the failure cases look for in TError messages; the %s and %d placeholders
        // are filled with paths and a code.
        SetMessageTableEntry(81, "The manifest of the app template cannot be copied.");
        SetMessageTableEntry(93, "File %s does not exist.");
        SetMessageTableEntry(120, "Application icon %s -> %s failed (%d).");
        SetMessageTableEntry(121, "Loading picture %s -> %s failed (%d).");
        SetMessageTableEntry(122, "Thumbnail icon %s -> %s failed (%d).");
    }

    // Reset before each case, because the "no java" row points the command at a path that does not
    // exist.
    void init() { SetJavaJarCommand(QStringLiteral("java")); }

    // The code lands at the template's position, least significant byte
    // first; nothing else changes and the template stays as it was.
    void patchesVersionCode_data()
    {
        QTest::addColumn<qint32>("versionCode");
        QTest::addColumn<QByteArray>("bytes");
        // 1000 is 0x03E8, so its low byte E8 comes first, then 03, then two zero bytes.
        QTest::newRow("1000") << qint32(1000) << QByteArray("\xe8\x03\x00\x00", 4);
        QTest::newRow("largest") << qint32(0x7fffffff) << QByteArray("\xff\xff\xff\x7f", 4);
        QTest::newRow("one") << qint32(1) << QByteArray("\x01\x00\x00\x00", 4);
    }

    // The patch lands in a copy in the private temp folder. The test compares three slices of that
    // copy with the template: the four bytes at the position, everything before them and
    // everything after them.
    void patchesVersionCode()
    {
        QFETCH(qint32, versionCode);
        QFETCH(QByteArray, bytes);
        const QByteArray original = ReadFile(fTemplate.folder + "AndroidManifest.xml");
        const qint64 position = fTemplate.layout.versionCodePosition;

        const QString folder = PatchVersionCode(fTemplate.folder, position, versionCode);
        // The returned folder is the private temp folder, not the template folder.
        QCOMPARE(folder, GetPrivateTempFolder());
        const QByteArray patched = ReadFile(folder + "AndroidManifest.xml");
        QCOMPARE(patched.mid(position, 4), bytes);
        QCOMPARE(patched.left(position), original.left(position));
        QCOMPARE(patched.mid(position + 4), original.mid(position + 4));
        QCOMPARE(ReadFile(fTemplate.folder + "AndroidManifest.xml"), original);
    }

    void patchVersionCodeFailures_data()
    {
        QTest::addColumn<bool>("templateHasManifest");
        QTest::addColumn<QString>("where");
        // This row uses position 8, which lies inside the real manifest, so the missing file is
        // the only cause of failure.
        QTest::newRow("no manifest in the template") << false << "inside";
        QTest::newRow("position at the end") << true << "end";
        QTest::newRow("last bytes cut off") << true << "three before the end";
        QTest::newRow("negative position") << true << "negative";
    }

    // Every row must return an empty folder name and must not throw. The patch needs four bytes
    // from the position, so "end" (size) and "three before the end" (size - 3) both run past the
    // last byte, and -4 lies before the first byte.
    void patchVersionCodeFailures()
    {
        QFETCH(bool, templateHasManifest);
        QFETCH(QString, where);
        const qint64 size = ReadFile(fTemplate.folder + "AndroidManifest.xml").size();
        const QMap<QString, qint64> positions = {
            {"inside", 8}, {"end", size}, {"three before the end", size - 3}, {"negative", -4}};
        // The "empty/" folder is never created, so there is no manifest in it.
        const QString folder = templateHasManifest ? fTemplate.folder : fTemp.filePath("empty/");
        QCOMPARE(PatchVersionCode(folder, positions.value(where), 1000), QString());
    }

    void rewritesManifest_data()
    {
        QTest::addColumn<bool>("fromSettings");
        QTest::newRow("given values") << false;
        QTest::newRow("settings and template descriptor") << true;
    }

    // Both rows must give the same badging. One passes the identity directly with the layout. The
    // other writes the identity into UserSettings and passes the fixture descriptor, so that
    // overload must read all five values from the settings.
    void rewritesManifest()
    {
        QFETCH(bool, fromSettings);
        const QString staging = NewStaging();
        TManifestIdentity identity;
        identity.packagePrefix = "com.korvane .magazine "; // the blanks must go
        identity.packageName = "harbournotes";
        identity.applicationName = QStringLiteral("Harbour Notes – Kiel");
        identity.versionName = "1.7 beta";
        identity.versionCode = 1000;
        if (fromSettings) {
            // UserSettings is shared by all cases, and the values set here remain for the cases
            // that follow.
            TUser &settings = UserSettings();
            settings.PackagePrefix = identity.packagePrefix;
            settings.packageName = identity.packageName;
            settings.ApplicationName = identity.applicationName;
            settings.VersionName = identity.versionName;
            settings.VersionCode = identity.versionCode;
            RewriteManifest(TFixtureResource(fTemplate.layout), fTemplate.folder, staging);
        } else {
            RewriteManifest(fTemplate.layout, identity, fTemplate.folder, staging);
        }

        // aapt reads the staged manifest from inside a copy of the compiled archive, so the check
        // covers the rewritten binary file itself.
        const QString badging = Badging(staging);
        // The prefix loses its blanks and is joined to the package name with a dot: "com.korvane
        // .magazine " and "harbournotes" give "com.korvane.magazine.harbournotes". The version
        // name keeps its inner blank.
        QVERIFY2(
            badging.contains(QStringLiteral("package: name='com.korvane.magazine.harbournotes' "
                                            "versionCode='1000' versionName='1.7 beta'")),
            qPrintable(badging));
        // The name, including its non-ASCII dash, must come through both as the application label
        // and as the plain label line.
        QVERIFY(badging.contains(QStringLiteral("application-label:'Harbour Notes – Kiel'")));
        QVERIFY(badging.contains(QStringLiteral("label='Harbour Notes – Kiel'")));
        // The patched copy stays in the working folder for the next build to overwrite.
        QVERIFY(QFile::exists(PatchedCopy()));
    }

    void rewriteManifestFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // Each row breaks one input: no template manifest, a string index far past the string
        // pool, or a Java command that cannot be started. The second column holds a text that the
        // TError message must contain.
        QTest::newRow("template without manifest")
            << "no manifest"
            << "The manifest of the app template cannot be copied.";
        // The rewrite reports the failure of the Java step, and its message is expected to contain
        // "Exception". In the next row the message names the missing command path, "no-java".
        QTest::newRow("string index outside the pool") << "bad index"
                                                       << "Exception";
        QTest::newRow("no Java") << "no java"
                                 << "no-java";
    }

    void rewriteManifestFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        const QString staging = NewStaging();
        // Read before the rewrite, so the final check can show that a failed rewrite leaves the
        // staged manifest unchanged.
        const QByteArray before = ReadFile(staging + "AndroidManifest.xml");
        TManifestLayout layout = fTemplate.layout;
        QString templateFolder = fTemplate.folder;
        // Only one input is broken per row; the other two stay as the template gives them.
        if (failure == "no manifest")
            templateFolder = fTemp.filePath("empty/");
        else if (failure == "bad index")
            layout.versionNameIndex = 5000;
        else
            SetJavaJarCommand(fTemp.filePath("no-java"));
        // Only the package parts are set, so the failure comes from the broken input and not from
        // the identity.
        TManifestIdentity identity;
        identity.packagePrefix = "a";
        identity.packageName = "b";
        try {
            RewriteManifest(layout, identity, templateFolder, staging);
            // Reached only when no TError was thrown.
            QFAIL("no error");
        } catch (const TError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QCOMPARE(ReadFile(staging + "AndroidManifest.xml"), before);
    }

    // Blanks anywhere in the prefix are dropped before the two parts are joined with a single dot,
    // and a prefix without blanks gives the same result.
    void packageName()
    {
        QCOMPARE(ManifestPackageName(" com. korvane ", "app"), QStringLiteral("com.korvane.app"));
        QCOMPARE(ManifestPackageName("com.korvane", "app"), QStringLiteral("com.korvane.app"));
    }

    // Which of the template's pictures are replaced, and by what.
    void copiesIcons_data()
    {
        QTest::addColumn<QString>("loading");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<int>("createThumbnail");
        QTest::addColumn<QStringList>("replaced");
        // The three sources come in different formats. With createThumbnail 1 the thumbnail
        // picture is replaced; with 0 or 2 it is kept.
        QTest::newRow("all three")
            << "load.jpg"
            << "icon.bmp"
            << "thumb.png" << 1 << QStringList{"load.png", "icon.png", "thumbnail.png"};
        QTest::newRow("thumbnail not used (0)")
            << "load.jpg"
            << "icon.bmp"
            << "thumb.png" << 0 << QStringList{"load.png", "icon.png"};
        QTest::newRow("thumbnails of the pages (2)") << ""
                                                     << "icon.bmp"
                                                     << "thumb.png" << 2 << QStringList{"icon.png"};
        // Paths that are empty or contain only blanks count as no choice, so the template keeps
        // all three pictures.
        QTest::newRow("blank paths") << "   "
                                     << ""
                                     << " " << 1 << QStringList{};
    }

    // Each replaced picture must be PNG data, whatever the source format, and must keep its source
    // size. For example, icon.bmp at 72x72 gives a 72x72 icon.png. Every other picture must stay
    // byte for byte as the template had it.
    void copiesIcons()
    {
        QFETCH(QString, loading);
        QFETCH(QString, application);
        QFETCH(QString, thumbnail);
        QFETCH(int, createThumbnail);
        QFETCH(QStringList, replaced);
        const QString pictures = fTemp.filePath("pictures/");
        QDir().mkpath(pictures);
        const QMap<QString, QSize> sizes = {{"load.jpg", QSize(90, 160)},
                                            {"icon.bmp", QSize(72, 72)},
                                            {"thumb.png", QSize(40, 30)}};
        // Writes the three sources at distinct sizes, so the size check can tell which source
        // ended up in which file.
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            QImage image(it.value(), QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(pictures + it.key()));
        }
        // Blank or empty names are passed on unchanged, so CopyIcons receives the blanks rather
        // than the path of the pictures folder.
        auto path = [&](const QString &name) {
            return name.trimmed().isEmpty() ? name : pictures + name;
        };
        const QString staging = NewStaging();
        const QString drawable = staging + "res/drawable/";
        // A snapshot of the template pictures, used to compare the untouched ones.
        QMap<QString, QByteArray> before;
        for (const QString &name : {"load.png", "icon.png", "thumbnail.png"})
            before[name] = ReadFile(drawable + name);

        TIconChoice icons;
        icons.loadingIcon = path(loading);
        icons.applicationIcon = path(application);
        icons.thumbnailIcon = path(thumbnail);
        icons.createThumbnail = createThumbnail;
        CopyIcons(icons, staging);

        // Maps each template picture to its row's source name, so the expected size can be looked
        // up.
        const QMap<QString, QString> sources = {
            {"load.png", loading}, {"icon.png", application}, {"thumbnail.png", thumbnail}};
        for (const QString &name : {"load.png", "icon.png", "thumbnail.png"}) {
            const QByteArray now = ReadFile(drawable + name);
            if (!replaced.contains(name)) {
                QCOMPARE(now, before[name]);
                continue;
            }
            QVERIFY2(now.startsWith("\x89PNG"), qPrintable(name));
            // Not resized: the picture keeps its own size.
            QCOMPARE(QImage::fromData(now, "PNG").size(), sizes.value(sources.value(name)));
        }
    }

    void copyIconsFailures_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        // One row names a chosen picture that does not exist; in each of the others, one of the
        // three targets is a folder instead of a file.
        QTest::newRow("missing picture") << "missing"
                                         << "does not exist";
        QTest::newRow("loading picture not writable") << "load.png"
                                                      << "Loading picture";
        QTest::newRow("application icon not writable") << "icon.png"
                                                       << "Application icon";
        QTest::newRow("thumbnail icon not writable") << "thumbnail.png"
                                                     << "Thumbnail icon";
    }

    // All three choices point at one valid PNG, and each row breaks just one thing, so the error
    // must name that one step.
    void copyIconsFailures()
    {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        const QString picture = fTemp.filePath("pictures/good.png");
        WriteFile(picture, MakePng(20, 20, 0x112233));
        const QString staging = NewStaging();
        TIconChoice icons;
        // createThumbnail 1 makes the thumbnail a target, so the thumbnail row has something to
        // fail on.
        icons.loadingIcon = icons.applicationIcon = icons.thumbnailIcon = picture;
        icons.createThumbnail = 1;
        if (failing == "missing") {
            icons.applicationIcon = fTemp.filePath("pictures/none.png");
        } else {
            // A folder where the picture should go cannot be written as a file.
            QFile::remove(staging + "res/drawable/" + failing);
            // The child folder x keeps the target a folder that is not empty.
            QDir().mkpath(staging + "res/drawable/" + failing + "/x");
        }
        try {
            CopyIcons(icons, staging);
            QFAIL("no error");
        } catch (const TError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            // Write failures must name the target path. For the missing picture only the message
            // text is checked.
            if (failing != "missing")
                QVERIFY(error.message().contains(staging + "res/drawable/" + failing));
        }
    }

    // The wizard's choice reaches the pictures through the settings.
    void copiesIconsFromSettings()
    {
        const QString picture = fTemp.filePath("pictures/settings.png");
        WriteFile(picture, MakePng(50, 50, 0x445566));
        const QString staging = NewStaging();
        // Kept to show that createThumbnail 2 leaves the thumbnail untouched.
        const QByteArray thumbnail = ReadFile(staging + "res/drawable/thumbnail.png");
        TUser &settings = UserSettings();
        // An empty loading icon counts as no choice, so load.png stays as the copy left it.
        settings.loadingIcon = QString();
        settings.applicationIcon = picture;
        settings.thumbnailIcon = picture;
        settings.createThumbnail = 2;
        // The overload without a choice reads the pictures from UserSettings, and the 50x50
        // picture becomes icon.png.
        CopyIcons(staging);
        QCOMPARE(QImage(staging + "res/drawable/icon.png").size(), QSize(50, 50));
        QCOMPARE(ReadFile(staging + "res/drawable/thumbnail.png"), thumbnail);
    }
};

QTEST_MAIN(TestManifest)
#include "tst_manifest.moc"
