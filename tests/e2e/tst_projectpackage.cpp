/*
 * Tests the export of a project as one zip package and its import into a folder of magazines.
 * WriteProjectPackage packs a project file and the files it names; ImportProjectPackage unpacks a
 * package into a folder named after it, rewrites the paths and reports any it cleared. The helpers
 * write projects through SaveProjectFile and build app assets through WritePageAssets, so that an
 * import can be compared with its source. Others write zips entry by entry through libzip, or
 * spoil their bytes, to produce packages that must be refused. Tests that share fRoot import side
 * by side into one fMagazines folder, while tests that check a folder is empty use a QTemporaryDir
 * of their own. headlessCommands runs the command-line program.
 */
#include "support_fixture.h"

#include "acquire/projectpackage.h"
#include "model/customcontent.h"
#include "model/embeddedinfo.h"
#include "model/imageinfopool.h"
#include "persist/projectfile.h"
#include "persist/user.h"
#include "publish/imagelist.h"
#include "publish/pageassets.h"
#include "toolchain/apperror.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Creates missing parent folders first; a failure to open fails the running test.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray PictureBytes(const QColor &colour)
{
    QImage image(32, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A project file of picture pages and optional object pictures and cover,
// written by the program itself.
QString WriteProject(const QString &path, const QStringList &pictures,
                     const QString &objectPicture = QString(), const QString &cover = QString())
{
    // The application name is set because a package import is expected to refuse a project without
    // a title.
    TUser user;
    user.ApplicationName = QStringLiteral("Tide Tables");
    user.coverPath = cover;
    TCustomContent custom;
    TImageInfoPool pool;
    for (const QString &picture : pictures) {
        auto *page = new TImageInfo;
        page->setResourceImage(picture);
        page->setResourceFile(picture);
        // When an object picture is given, every page gets one 10x10 picture object pointing at
        // that file.
        if (!objectPicture.isEmpty()) {
            auto object = std::make_unique<TImageEmbeddedInfo>();
            object->setResourceFile(objectPicture);
            object->setWidth(10);
            object->setHeight(10);
            page->embeddedInfos().Add(std::move(object), et_Image);
        }
        pool.put(page);
    }
    // The return value is empty on failure, so callers check it with isEmpty.
    if (!SaveProjectFile(path, user, custom, pool.list()))
        return QString();
    return path;
}

// A magazine of one page, one.png, in the folder: returns its project file
// <folder>/<name of the folder>.xml.
QString OnePageProject(const QString &folder, const QColor &colour)
{
    const QString picture = folder + QStringLiteral("/one.png");
    WriteFile(picture, PictureBytes(colour));
    return WriteProject(folder + QLatin1Char('/') + QFileInfo(folder).fileName() +
                            QStringLiteral(".xml"),
                        {picture});
}

// The app's page files and "images.xml" as the build writes them from the
// project, by file name.
QMap<QString, QByteArray> BuildAssets(const QString &project, const QString &folder)
{
    TUser user;
    TCustomContent custom;
    TImageInfoPool pool;
    LoadProjectFile(project, user, custom, pool);
    QDir().mkpath(folder);
    TPageAssetSettings settings;
    settings.ApplicationName = user.ApplicationName;
    // The settings carry only the application name taken from the project, so two builds differ
    // only if the loaded pages or files differ.
    WritePageAssets(pool, folder, QString(), settings);
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The keys are relative paths, so builds written to two different folders compare key by
        // key.
        files.insert(QDir(folder).relativeFilePath(path), ReadAll(path));
    }
    return files;
}

// Every file below the folder, relative to it.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    // Folders and hidden entries are listed too, and the list is sorted, so a leftover empty
    // folder or dot file makes a whole-list comparison fail.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct TRawEntry
{
    QByteArray name;
    QByteArray data;
};

// A zip whose entries are named exactly as given.
void WriteRawZip(const QString &path, const QList<TRawEntry> &entries)
{
    int error = 0;
    // ZIP_CREATE with ZIP_TRUNCATE replaces any existing file at the path.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(zip);
    for (const TRawEntry &entry : entries) {
        // A freep of 0 means libzip reads the caller's bytes without taking them, so entries must
        // stay alive until zip_close, which they do for the whole call.
        zip_source_t *source =
            zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        // ZIP_FL_ENC_RAW stores the name bytes as given, so names such as "../x" reach the archive
        // unchanged.
        const zip_int64_t index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        QVERIFY(index >= 0);
        // Entries are stored uncompressed so their data appears verbatim in the file, which
        // dm_FlippedByte relies on to find it.
        QCOMPARE(zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
    }
    QCOMPARE(zip_close(zip), 0);
}

// Answers yes to any question about replacing an existing magazine folder.
const auto kAlwaysYes = [](const QString &) { return true; };

// How a written package is spoilt afterwards.
enum TDamage
{
    dm_None,
    dm_Truncated,  // its end, with the directory of entries, cut off
    dm_FlippedByte // one byte of a stored entry's data changed
};

// dm_None rewrites the file unchanged.
void Damage(const QString &path, TDamage damage, const QByteArray &storedData)
{
    QByteArray bytes = ReadAll(path);
    if (damage == dm_Truncated)
        bytes.chop(40);
    if (damage == dm_FlippedByte) {
        // This relies on the data being stored uncompressed; with "wwww…" the byte at offset 1 is
        // 'w' (0x77), and XOR 0x20 turns it into 'W' (0x57), so the entry's checksum no longer
        // matches.
        const qsizetype at = bytes.indexOf(storedData);
        QVERIFY(at >= 0);
        bytes[at + 1] = char(bytes[at + 1] ^ 0x20);
    }
    WriteFile(path, bytes);
}

} // namespace

// Registered so QList<TRawEntry> can serve as a QTest data column.
Q_DECLARE_METATYPE(TRawEntry)

class TestProjectPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripBuildsTheSameApp();
    void sameNamedFilesFromTwoFoldersBothTravel();
    void hostileArchivesAreRefused_data();
    void hostileArchivesAreRefused();
    void filesOutsideThePackageAreLeftOut();
    void existingFolderIsReplacedOnlyWhenAgreed();
    void packageWithoutATitleIsRefused();
    void failedExportKeepsTheOldPackage();
    void headlessCommands();

private:
    QTemporaryDir fRoot;
    QString fMagazines;
};

void TestProjectPackage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(fRoot.isValid());
    fMagazines = fRoot.filePath(QStringLiteral("Magazines"));
}

void TestProjectPackage::roundTripBuildsTheSameApp()
{
    const QString source = fRoot.filePath(QStringLiteral("harbour-source"));
    QDir().mkpath(source);
    QString project;
    try {
        // A fixture that cannot be made (it throws) skips the test instead of failing it.
        project = MakeFixtureMagazine(source);
    } catch (const std::exception &e) {
        QSKIP(e.what());
    }
    const QMap<QString, QByteArray> before =
        BuildAssets(project, fRoot.filePath(QStringLiteral("assets-before")));
    QVERIFY(before.contains(QStringLiteral("images.xml")));

    const QString package = fRoot.filePath(QStringLiteral("out/harbour.amp"));
    QDir().mkpath(QFileInfo(package).absolutePath());
    WriteProjectPackage(package, project, TUser());
    // Moving the source away proves the imported magazine does not reach back.
    QVERIFY(QDir().rename(source, source + QStringLiteral("-gone")));

    // The folder takes the package's base name, so harbour.amp unpacks to Magazines/harbour.
    const TPackageImport imported = ImportProjectPackage(package, fMagazines, TUser(), kAlwaysYes);
    QCOMPARE(imported.folder, fMagazines + QStringLiteral("/harbour"));
    QVERIFY(QFileInfo::exists(imported.projectFile));
    // Only the web audio's address is no file; nothing else was left out.
    QVERIFY2(imported.clearedPaths.isEmpty(), qPrintable(imported.clearedPaths.join(", ")));
    // The imported project holds no path into the original source folder.
    QVERIFY(!ReadAll(imported.projectFile).contains(source.toUtf8()));

    const QMap<QString, QByteArray> after =
        BuildAssets(imported.projectFile, fRoot.filePath(QStringLiteral("assets-after")));
    // Same file names, the same images.xml and every file byte for byte, so the app built from the
    // import matches the original.
    QCOMPARE(after.keys(), before.keys());
    QCOMPARE(after.value(QStringLiteral("images.xml")), before.value(QStringLiteral("images.xml")));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    // The source folder is put back under its original name.
    QVERIFY(QDir().rename(source + QStringLiteral("-gone"), source));
}

void TestProjectPackage::sameNamedFilesFromTwoFoldersBothTravel()
{
    const QString red = fRoot.filePath(QStringLiteral("twins/a/page.png"));
    const QString blue = fRoot.filePath(QStringLiteral("twins/b/page.png"));
    WriteFile(red, PictureBytes(Qt::red));
    WriteFile(blue, PictureBytes(Qt::blue));
    // The same file twice travels once.
    const QString project =
        WriteProject(fRoot.filePath(QStringLiteral("twins/twins.xml")), {red, blue, red});
    QVERIFY(!project.isEmpty());
    const QString package = fRoot.filePath(QStringLiteral("twins/twins.amp"));
    WriteProjectPackage(package, project, TUser());

    const TPackageImport imported = ImportProjectPackage(package, fMagazines, TUser(), kAlwaysYes);
    // The two different page.png files get distinct names, the second becoming page_2.png, while
    // the repeated red file is packed only once.
    QCOMPARE(FilesBelow(imported.folder),
             QStringList({QStringLiteral("page.png"), QStringLiteral("page_2.png"),
                          QStringLiteral("twins.xml")}));
    TUser user;
    TCustomContent custom;
    TImageInfoPool pool;
    LoadProjectFile(imported.projectFile, user, custom, pool);
    QCOMPARE(pool.list().size(), 3);
    // Each of the three pages still shows the picture it had, in order, even though two pages now
    // share one file.
    QCOMPARE(ReadAll(pool.list().at(0)->resourceImage()), ReadAll(red));
    QCOMPARE(ReadAll(pool.list().at(1)->resourceImage()), ReadAll(blue));
    QCOMPARE(ReadAll(pool.list().at(2)->resourceImage()), ReadAll(red));
}

void TestProjectPackage::hostileArchivesAreRefused_data()
{
    QDir().mkpath(fRoot.filePath(QStringLiteral("plain")));
    // A project with no pages, so each row's verdict depends only on the crafted entry.
    const QString project = WriteProject(fRoot.filePath(QStringLiteral("plain/plain.xml")), {});
    QVERIFY(!project.isEmpty());
    const QByteArray projectBytes = ReadAll(project);

    QTest::addColumn<QList<TRawEntry>>("entries");
    // The text the error message must contain; offending entry names appear in quotes.
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("damage");
    // Pairs the valid project with one extra entry under the given name.
    const auto with = [&](const QByteArray &name) {
        return QList<TRawEntry>{{"magazine.xml", projectBytes}, {name, "stolen"}};
    };
    QTest::newRow("parent folder") << with("../x") << QStringLiteral("\"../x\"") << int(dm_None);
    QTest::newRow("absolute path")
        << with("/etc/x") << QStringLiteral("\"/etc/x\"") << int(dm_None);
    QTest::newRow("folder part") << with("a/b") << QStringLiteral("\"a/b\"") << int(dm_None);
    QTest::newRow("backslash folder") << with("a\\b") << QStringLiteral("\"a\\b\"") << int(dm_None);
    QTest::newRow("drive letter") << with("C:x") << QStringLiteral("\"C:x\"") << int(dm_None);
    QTest::newRow("folder entry") << with("pics/") << QStringLiteral("\"pics/\"") << int(dm_None);
    QTest::newRow("character a file name cannot hold")
        << with("tide?.png") << QStringLiteral("\"tide?.png\"") << int(dm_None);
    QTest::newRow("trailing dot") << with("tide.") << QStringLiteral("\"tide.\"") << int(dm_None);
    // "p.png" and "P.png" differ only in letter case, and the second one must be refused as the
    // same name.
    QTest::newRow("same name twice")
        << QList<TRawEntry>{{"magazine.xml", projectBytes}, {"p.png", "1"}, {"P.png", "2"}}
        << QStringLiteral("\"P.png\"") << int(dm_None);
    QTest::newRow("empty project file") << QList<TRawEntry>{{"magazine.xml", ""}, {"p.png", "1"}}
                                        << QStringLiteral("magazine.xml") << int(dm_None);
    QTest::newRow("no project file")
        << QList<TRawEntry>{{"p.png", "1"}} << QStringLiteral("no magazine file") << int(dm_None);
    // The entry's 4000 repeated bytes make the data easy to find for dm_FlippedByte; dm_Truncated
    // cuts the end of the same archive.
    const QList<TRawEntry> sound = {{"magazine.xml", projectBytes},
                                    {"sound.wav", QByteArray(4000, 'w') + "end of sound"}};
    QTest::newRow("truncated zip") << sound << QStringLiteral("damaged") << int(dm_Truncated);
    QTest::newRow("damaged entry")
        << sound << QStringLiteral("\"sound.wav\"") << int(dm_FlippedByte);
}

void TestProjectPackage::hostileArchivesAreRefused()
{
    QFETCH(QList<TRawEntry>, entries);
    QFETCH(QString, named);
    QFETCH(int, damage);
    // A private root, so the leftover check below sees nothing from other tests.
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("in/hostile.amp"));
    QDir().mkpath(root.filePath(QStringLiteral("in")));
    WriteRawZip(package, entries);
    Damage(package, TDamage(damage), entries.last().data);
    const QString magazines = root.filePath(QStringLiteral("home/Magazines"));

    try {
        ImportProjectPackage(package, magazines, TUser(), kAlwaysYes);
        QFAIL("the package was unpacked");
    } catch (const TError &error) {
        QVERIFY2(error.message().contains(named), qPrintable(error.message()));
        // The error must name the package as well as the bad entry.
        QVERIFY2(error.message().contains(package), qPrintable(error.message()));
    }
    // Nothing in the magazines folder, nothing beside or above it.
    QCOMPARE(FilesBelow(magazines), QStringList());
    // home and home/Magazines are removed from the list because it does not matter whether those
    // folders were created; nothing else may exist beyond the package.
    QStringList left = FilesBelow(root.path());
    left.removeAll(QStringLiteral("home"));
    left.removeAll(QStringLiteral("home/Magazines"));
    QCOMPARE(left, QStringList({QStringLiteral("in"), QStringLiteral("in/hostile.amp")}));
    // The absolute-path row must not have written its entry to that place.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/etc/x")) ||
            ReadAll(QStringLiteral("/etc/x")) != "stolen");
}

void TestProjectPackage::filesOutsideThePackageAreLeftOut()
{
    // A package made by hand whose project names a file of the importer's
    // machine: a page, an object picture and the cover.
    const QString secret = fRoot.filePath(QStringLiteral("private/secret.png"));
    WriteFile(secret, PictureBytes(Qt::green));
    const QString page = fRoot.filePath(QStringLiteral("handmade/page.png"));
    WriteFile(page, PictureBytes(Qt::yellow));
    // The project names the outside file as a second page, as the object picture of both pages and
    // as the cover, but the package holds only thief.xml and page.png.
    const QString project = WriteProject(fRoot.filePath(QStringLiteral("handmade/thief.xml")),
                                         {page, secret}, secret, secret);
    QVERIFY(!project.isEmpty());
    const QString package = fRoot.filePath(QStringLiteral("handmade/thief.amp"));
    WriteRawZip(package, {{"thief.xml", ReadAll(project)}, {"page.png", ReadAll(page)}});

    const TPackageImport imported = ImportProjectPackage(package, fMagazines, TUser(), kAlwaysYes);
    // The outside path is reported once, though the project uses it in several places.
    QCOMPARE(imported.clearedPaths, QStringList{secret});
    QVERIFY(!ReadAll(imported.projectFile).contains("secret"));

    TUser user;
    TCustomContent custom;
    TImageInfoPool pool;
    LoadProjectFile(imported.projectFile, user, custom, pool);
    // The page whose picture was cleared is dropped, and the cover is emptied, leaving the single
    // packed page.
    QCOMPARE(pool.list().size(), 1);
    QVERIFY(user.coverPath.isEmpty());
    const QMap<QString, QByteArray> assets =
        BuildAssets(imported.projectFile, fRoot.filePath(QStringLiteral("thief-assets")));
    QVERIFY(!assets.isEmpty());
    // No built asset may carry the outside file's bytes.
    for (auto it = assets.cbegin(); it != assets.cend(); ++it)
        QVERIFY2(it.value() != ReadAll(secret), qPrintable(it.key()));
}

void TestProjectPackage::existingFolderIsReplacedOnlyWhenAgreed()
{
    const QString project = OnePageProject(fRoot.filePath(QStringLiteral("again")), Qt::gray);
    const QString package = fRoot.filePath(QStringLiteral("again/again.amp"));
    WriteProjectPackage(package, project, TUser());
    const TPackageImport first = ImportProjectPackage(package, fMagazines, TUser(), kAlwaysYes);
    const QString marker = first.folder + QStringLiteral("/notes.txt");
    WriteFile(marker, "mine");

    QString asked;
    // Declining gives an empty projectFile, the question names the existing folder, and the
    // folder's contents stay untouched.
    const TPackageImport declined =
        ImportProjectPackage(package, fMagazines, TUser(), [&](const QString &question) {
            asked = question;
            return false;
        });
    QVERIFY(declined.projectFile.isEmpty());
    QVERIFY(asked.contains(first.folder));
    QVERIFY(QFileInfo::exists(marker));

    const TPackageImport replaced = ImportProjectPackage(package, fMagazines, TUser(), kAlwaysYes);
    QCOMPARE(replaced.projectFile, first.projectFile);
    // The folder is replaced as a whole rather than merged, so a file the package does not hold
    // disappears.
    QVERIFY(!QFileInfo::exists(marker));
    // No staging or set-aside folder stays beside the magazines.
    for (const QString &name :
         QDir(fMagazines).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QVERIFY2(!name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1String(".old-")),
                 qPrintable(name));
}

void TestProjectPackage::packageWithoutATitleIsRefused()
{
    QTemporaryDir root;
    // A file named only ".amp" has an empty base name, so there is no folder name to unpack into.
    const QString package = root.filePath(QStringLiteral(".amp"));
    WriteRawZip(package, {{"magazine.xml", "<project/>"}});
    const QString magazines = root.filePath(QStringLiteral("Magazines"));
    QVERIFY_THROWS_EXCEPTION(TError, ImportProjectPackage(package, magazines, TUser(), kAlwaysYes));
    // The refusal comes before the magazines folder is even created.
    QVERIFY(!QFileInfo::exists(magazines));
}

void TestProjectPackage::failedExportKeepsTheOldPackage()
{
    const QString project = OnePageProject(fRoot.filePath(QStringLiteral("keep")), Qt::cyan);
    const QString package = fRoot.filePath(QStringLiteral("keep/keep.amp"));
    WriteFile(package, "the previous package");
    // A folder in the project file's place cannot be packed.
    QVERIFY_THROWS_EXCEPTION(
        TError, WriteProjectPackage(package, fRoot.filePath(QStringLiteral("keep")), TUser()));
    QCOMPARE(ReadAll(package), QByteArray("the previous package"));

    WriteProjectPackage(package, project, TUser());
    // A zip file begins with the letters "PK".
    QVERIFY(ReadAll(package).startsWith("PK"));

    const QString nowhere = fRoot.filePath(QStringLiteral("keep/missing/keep.amp"));
    try {
        WriteProjectPackage(nowhere, project, TUser());
        QFAIL("a package was reported written into a missing folder");
    } catch (const TError &error) {
        QVERIFY2(error.message().contains(nowhere), qPrintable(error.message()));
    }
    // The failed write must not create the missing folder.
    QVERIFY(!QFileInfo::exists(fRoot.filePath(QStringLiteral("keep/missing"))));
}

void TestProjectPackage::headlessCommands()
{
    const QString project = OnePageProject(fRoot.filePath(QStringLiteral("cli")), Qt::magenta);
    const QString picture = fRoot.filePath(QStringLiteral("cli/one.png"));
    const QString package = fRoot.filePath(QStringLiteral("cli/shared.amp"));
    const QString into = fRoot.filePath(QStringLiteral("cli/unpacked"));
    const auto run = [](const QStringList &arguments, QString *out = nullptr,
                        QString *err = nullptr) {
        QProcess cli;
        cli.start(QStringLiteral(VELLUMET_BINARY_DIR "/bin/vellumet-cli"), arguments);
        // A run that does not finish within 60 seconds returns -1 instead of an exit code; the
        // captured output is trimmed.
        if (!cli.waitForFinished(60000))
            return -1;
        if (out)
            *out = QString::fromUtf8(cli.readAllStandardOutput()).trimmed();
        if (err)
            *err = QString::fromUtf8(cli.readAllStandardError()).trimmed();
        return cli.exitCode();
    };
    QString out;
    QString err;
    QCOMPARE(run({QStringLiteral("export-package"), QStringLiteral("--project"), project,
                  QStringLiteral("--out"), package},
                 &out),
             0);
    // export-package prints the path of the package it wrote.
    QCOMPARE(out, package);
    const QStringList import = {QStringLiteral("import-package"), QStringLiteral("--package"),
                                package, QStringLiteral("--into"), into};
    QCOMPARE(run(import, &out), 0);
    // Import prints the project's new path: the folder takes the package's name, "shared", and the
    // project keeps its own file name, "cli.xml".
    QCOMPARE(out, into + QStringLiteral("/shared/cli.xml"));
    QCOMPARE(ReadAll(into + QStringLiteral("/shared/one.png")), ReadAll(picture));
    // A second import replaces the folder only when told to.
    QCOMPARE(run(import, &out, &err), 1);
    QVERIFY2(err.contains(QLatin1String("--replace")), qPrintable(err));
    QCOMPARE(run(import + QStringList{QStringLiteral("--replace")}, &out), 0);

    const QString hostile = fRoot.filePath(QStringLiteral("cli/hostile.amp"));
    WriteRawZip(hostile, {{"cli.xml", ReadAll(project)}, {"../escape.png", "x"}});
    QCOMPARE(run({QStringLiteral("import-package"), QStringLiteral("--package"), hostile,
                  QStringLiteral("--into"), into},
                 &out, &err),
             1);
    QVERIFY2(err.contains(QLatin1String("\"../escape.png\"")), qPrintable(err));
    // A refused package creates no folder for itself, and "../escape.png" writes nothing beside
    // the target folder.
    QVERIFY(!QFileInfo::exists(into + QStringLiteral("/hostile")));
    QVERIFY(!QFileInfo::exists(fRoot.filePath(QStringLiteral("cli/escape.png"))));
}

// A full application object is created, not the GUI-less one the other test uses.
QTEST_MAIN(TestProjectPackage)
#include "tst_projectpackage.moc"
