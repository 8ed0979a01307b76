// Copying and deleting folder trees where it matters: links, hidden files,
// names that clash, and what a failure leaves behind.
#include "support/unprivileged.h"
#include "toolchain/fileutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent folders first, because QFile::open does not create them. Data rows such as
// "sub/b.txt" or "a/b/.svn/x" depend on this.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as an empty array. A missing file therefore shows up as a
// content mismatch in the caller's QCOMPARE.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Every entry below the folder as relative paths, folders ending in "/".
QStringList listTree(const QString &folder)
{
    QStringList entries;
    // QDir::Hidden is needed so that dot-files such as ".config" and ".keep" are listed, because
    // the hidden-file rows expect them. NoDotAndDotDot keeps "." and ".." out.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The path is made relative to the listed folder, so "<folder>/sub/b.txt" becomes
        // "sub/b.txt". A folder gets "/" appended, so "sub" becomes "sub/", matching the notation
        // of the data rows.
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        entries << (it.fileInfo().isDir() ? relative + "/" : relative);
    }
    // Sorting makes the result independent of directory order. The expected lists in the data rows
    // are written already sorted, and "/" sorts before letters, so "raw/" comes before
    // "raw/a.mp3".
    entries.sort();
    return entries;
}

} // namespace

// Builds real trees in a fresh QTemporaryDir per test function and checks CopyFolder, DeleteFolder
// and the file-name helpers against them. Each QTemporaryDir removes its whole tree when it goes
// out of scope.
class TestFolderTree : public QObject
{
    Q_OBJECT

private slots:
    // Source and target trees given as "path" (file) or "path/" (folder) lists.
    void copyFolder_data()
    {
        // source and target are created before the copy. result is the sorted listing of the
        // target afterwards, in the same notation listTree produces.
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("into missing target") << QStringList{"a.txt", "sub/b.txt"} << QStringList{}
                                             << QStringList{"a.txt", "sub/", "sub/b.txt"};
        QTest::newRow("hidden files are copied")
            << QStringList{".config", "sub/.keep"} << QStringList{}
            << QStringList{".config", "sub/", "sub/.keep"};
        // Every entry named ".svn", whether a file or a folder with content, is left out. Worked:
        // "a/b/.svn/x" yields neither "a/b/.svn/" nor "x". "a/b/" still appears because it holds
        // c.txt.
        QTest::newRow("svn skipped at every level, as file or folder")
            << QStringList{".svn/entries", "a/.svn", "a/b/.svn/x", "a/b/c.txt"} << QStringList{}
            << QStringList{"a/", "a/b/", "a/b/c.txt"};
        // Worked: old.txt at the top survives beside new.txt. The target's "res" folder is
        // replaced as a whole, though, so stale.png and deep/ vanish and only res/icon.png
        // remains.
        QTest::newRow("top level merged, sub-folders replaced")
            << QStringList{"new.txt", "res/icon.png"}
            << QStringList{"old.txt", "res/stale.png", "res/deep/x.png"}
            << QStringList{"new.txt", "old.txt", "res/", "res/icon.png"};
        QTest::newRow("empty folders are copied")
            << QStringList{"lib/", "lib/armeabi/"} << QStringList{}
            << QStringList{"lib/", "lib/armeabi/"};
        // The target "raw" is a plain file containing "old". It must give way to a folder holding
        // a.mp3.
        QTest::newRow("a file in the way of a folder is replaced")
            << QStringList{"raw/a.mp3"} << QStringList{"raw"} << QStringList{"raw/", "raw/a.mp3"};
    }

    void copyFolder()
    {
        QFETCH(QStringList, source);
        QFETCH(QStringList, target);
        QFETCH(QStringList, result);
        QTemporaryDir dir;
        const QString from = dir.filePath("from");
        const QString to = dir.filePath("to");
        QDir().mkpath(from);
        // Entries ending in "/" become empty folders. Any other entry becomes a file whose content
        // is its own relative path, so the content check below can tell which source file landed
        // where.
        for (const QString &entry : source) {
            if (entry.endsWith('/'))
                QDir().mkpath(from + "/" + entry);
            else
                writeFile(from + "/" + entry, entry.toUtf8());
        }
        for (const QString &entry : target)
            writeFile(to + "/" + entry, "old");

        // The source is given with a trailing separator and the target without one. The other
        // tests pass the source without one.
        QVERIFY(CopyFolder(from + "/", to));
        QCOMPARE(listTree(to), result);
        // Only files are checked for content. Folders have none, and .svn entries are not copied.
        for (const QString &entry : source) {
            if (!entry.endsWith('/') && !entry.contains(".svn"))
                QCOMPARE(readFile(to + "/" + entry), entry.toUtf8());
        }
    }

    void copyFailsOnUnreadableFile()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("from");
        writeFile(from + "/a.txt", "x");
        writeFile(from + "/b.txt", "x");
        // The empty permission set clears read access for owner, group and others.
        QFile::setPermissions(from + "/b.txt", QFileDevice::Permissions());
        // The object lives until the function returns, and its error text is printed if it could
        // not be set up. The probe below then confirms that b.txt really cannot be read before
        // CopyFolder's false is trusted. a.txt stays readable.
        const TAsUnprivilegedUser user(dir.path());
        QVERIFY2(user.error().isEmpty(), qPrintable(user.error()));
        QFile probe(from + "/b.txt");
        QVERIFY(!probe.open(QIODevice::ReadOnly));
        QVERIFY(!CopyFolder(from, dir.filePath("to")));
    }

    // A folder standing where a file goes cannot be replaced by a file: the
    // copy stops there, and what was copied before stays.
    void copyStopsAtFolderInPlaceOfFile()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("from");
        const QString to = dir.filePath("to");
        writeFile(from + "/page.jpg", "new");
        // The target holds a non-empty folder named page.jpg where the source has a file of that
        // name.
        writeFile(to + "/page.jpg/inside.txt", "x");
        QVERIFY(!CopyFolder(from, to));
        // The folder survives the failed copy; it is not removed to make room for the file.
        QVERIFY(QFileInfo(to + "/page.jpg").isDir());
    }

    void copyIntoUncreatableTargetFails()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("from/a.txt"), "x");
        writeFile(dir.filePath("blocker"), "a file, not a folder");
        // "blocker" is a file, so no folder can be created beneath it. CopyFolder has to report
        // false.
        QVERIFY(!CopyFolder(dir.filePath("from"), dir.filePath("blocker/to")));
    }

    // Deleting a tree must never reach through a link into the folder it
    // points to.
    void deleteRemovesLinksNotTheirTargets()
    {
        QTemporaryDir dir;
        const QString outside = dir.filePath("outside");
        writeFile(outside + "/precious.txt", "keep");
        const QString tree = dir.filePath("tree");
        writeFile(tree + "/a.txt", "x");
        // Three symbolic links: to a folder, to a file, and to a path that does not exist.
        QVERIFY(QFile::link(outside, tree + "/linked-folder"));
        QVERIFY(QFile::link(outside + "/precious.txt", tree + "/linked-file"));
        QVERIFY(QFile::link(dir.filePath("nowhere"), tree + "/dangling"));

        // The trailing separator is accepted. The other delete calls pass paths without one.
        QVERIFY(DeleteFolder(tree + "/"));
        // The tree is gone entirely, including the dangling link, which a plain existence check on
        // its target would not see.
        QVERIFY(!QFileInfo::exists(tree));
        // The file behind both links still holds its content.
        QCOMPARE(readFile(outside + "/precious.txt"), QByteArray("keep"));
    }

    void deleteOfFileOrLinkIsRefused()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("file.txt"), "x");
        // A plain file is refused and left in place.
        QVERIFY(!DeleteFolder(dir.filePath("file.txt")));
        QVERIFY(QFile::exists(dir.filePath("file.txt")));
        QDir().mkpath(dir.filePath("real"));
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("link")));
        // A link to a folder is refused as well, and the folder it points to stays.
        QVERIFY(!DeleteFolder(dir.filePath("link")));
        QVERIFY(QDir(dir.filePath("real")).exists());
    }

    void copyAfterDeleteGivesSameTree()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("from");
        writeFile(from + "/res/drawable/icon.png", "png");
        writeFile(from + "/res/raw/a.mp3", "mp3");
        writeFile(from + "/AndroidManifest.xml", "xml");
        // Neither "staging" nor "copy" exists yet, so CopyFolder must create both levels.
        const QString to = dir.filePath("staging/copy");
        QVERIFY(CopyFolder(from, to));
        QCOMPARE(listTree(to), listTree(from));
        QVERIFY(DeleteFolder(dir.filePath("staging")));
        QVERIFY(!QFileInfo::exists(dir.filePath("staging")));
        // Worked: res/, res/drawable/, res/drawable/icon.png, res/raw/, res/raw/a.mp3 and
        // AndroidManifest.xml make six entries. This shows that deleting the copy's parent left
        // the source whole.
        QCOMPARE(listTree(from).size(), 6);
    }

    void countingAndEmptiness_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("empty");
        // Worked: "jpg" given without the dot still matches, counting Tour1.jpg and Tour2.jpg but
        // not Tour.pdf, so the count is 2. A folder with files is not empty.
        QTest::newRow("pages") << QStringList{"Tour1.jpg", "Tour2.jpg", "Tour.pdf"} << "jpg" << 2
                               << false;
        QTest::newRow("hidden file counts") << QStringList{".x.jpg"} << ".jpg" << 1 << false;
        // b.xjpg ends in the letters "jpg", yet its extension is ".xjpg", so neither file counts.
        QTest::newRow("longer extension is not it")
            << QStringList{"a.jpeg", "b.xjpg"} << ".jpg" << 0 << false;
        // The only file sits in a subfolder. Counting does not descend into subfolders, and a
        // folder holding only a subfolder counts as empty.
        QTest::newRow("folders only") << QStringList{"sub/a.jpg"} << ".jpg" << 0 << true;
    }

    void countingAndEmptiness()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, ext);
        QFETCH(int, count);
        QFETCH(bool, empty);
        QTemporaryDir dir;
        for (const QString &file : files)
            writeFile(dir.filePath(file), "x");
        QCOMPARE(CountFilesWithExt(dir.path() + "/", ext), count);
        QCOMPARE(IsFolderEmpty(dir.path() + "/"), empty);
    }

    void extensions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case") << "/p/Cover.PNG"
                                    << ".png"
                                    << "Cover";
        // A name that is only a dot and letters is read as all extension, leaving an empty title.
        QTest::newRow("hidden file") << "/p/.jpg"
                                     << ".jpg"
                                     << "";
        // A trailing dot gives the extension "." alone.
        QTest::newRow("trailing dot") << "/p/name."
                                      << "."
                                      << "name";
        // A dot in a folder name is ignored; only the last path component is examined.
        QTest::newRow("folder with dot") << "/p.v2/name"
                                         << ""
                                         << "name";
        // Only the last dot splits the name, so "a.b.c" gives ".c" and the title "a.b".
        QTest::newRow("no folder") << "a.b.c"
                                   << ".c"
                                   << "a.b";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void extensions()
    {
        QFETCH(QString, path);
        QFETCH(QString, ext);
        QFETCH(QString, title);
        QCOMPARE(LowerFileExt(path), ext);
        QCOMPARE(ExtractFileTitle(path), title);
    }

    void imageLists_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("page");
        // Page images, which also count as images.
        for (const char *ext : {".jpg", ".gif", ".png", ".jpeg"})
            QTest::newRow(ext) << QString(ext) << true << true;
        // Images that are not page images.
        for (const char *ext : {".jpe", ".jif", ".tif", ".tiff", ".fax", ".g3n", ".bmp", ".ico",
                                ".pcx", ".dib", ".rle"})
            QTest::newRow(ext) << QString(ext) << true << false;
        // Neither kind. The empty extension gets the row name "none".
        for (const char *ext : {".pdf", ".webp", ".svg", ""})
            QTest::newRow(ext[0] ? ext : "none") << QString(ext) << false << false;
    }

    void imageLists()
    {
        QFETCH(QString, ext);
        QFETCH(bool, image);
        QFETCH(bool, page);
        QCOMPARE(IsImageFile("/pics/page" + ext), image);
        // The page check gets the upper-case extension, so IsPageImageFile must ignore case. For
        // the empty row the path is "/pics/page", with no extension at all.
        QCOMPARE(IsPageImageFile("/pics/page" + ext.toUpper()), page);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
