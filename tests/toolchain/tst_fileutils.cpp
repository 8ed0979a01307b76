/*
 * Tests the toolchain/fileutils helpers: natural ordering of names, file titles and image kinds,
 * stripping characters a file name may not hold, folder copy and delete, and counting files by
 * extension. Each file-system test builds its own tree in a fresh QTemporaryDir with writeFile,
 * then checks the result with readFile and existence checks. The link tests check that
 * DeleteFolder removes links without following them. The protected-entry test checks that
 * DeleteFolder stops with false when an entry cannot be removed, running the delete as "nobody"
 * when the test runs as root.
 */
#include "support/unprivileged.h"
#include "toolchain/fileutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <unistd.h>

class TestFileUtils : public QObject
{
    Q_OBJECT

private:
    // Missing parent folders are created first, so a call can name a deep path such as
    // "source/sub/.svn/entries" directly.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // The open result is not checked: a missing file reads as an empty array, which then fails
        // to match the expected content.
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private slots:
    void compareNatural_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("caseless");
        QTest::addColumn<int>("order");

        // "page2" sorts before "page10" because digit runs compare by value, not character by
        // character.
        QTest::newRow("numbers by value") << "page2"
                                          << "page10" << false << -1;
        QTest::newRow("leading zeros") << "page02"
                                       << "page3" << false << -1;
        // These digit runs are too long for a 64-bit integer, yet the shorter, smaller run must
        // still sort first.
        QTest::newRow("longer than any integer") << "p99999999999999999999999"
                                                 << "p100000000000000000000000" << false << -1;
        QTest::newRow("text before digits") << "java-8"
                                            << "java-17" << false << -1;
        // When case counts, "Page1" sorts before "page1"; in the next row case is ignored, so 3
        // against 10 decides.
        QTest::newRow("case counts") << "Page1"
                                     << "page1" << false << -1;
        QTest::newRow("case ignored") << "Page3"
                                      << "page10" << true << -1;
        QTest::newRow("prefix first") << "page"
                                      << "page1" << true << -1;
        QTest::newRow("equal") << "a1b"
                               << "a1b" << true << 0;
    }

    void compareNatural()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, caseless);
        QFETCH(int, order);
        const Qt::CaseSensitivity sensitivity = caseless ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // qBound clamps any result to -1, 0 or 1, so only the sign is checked; the swapped call
        // checks that the order reverses, and that equal strings give 0 both ways.
        QCOMPARE(qBound(-1, CompareNatural(a, b, sensitivity), 1), order);
        QCOMPARE(qBound(-1, CompareNatural(b, a, sensitivity), 1), -order);
    }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("pageImage");
        // Only the last extension is dropped, so "report.final.pdf" gives "report.final".
        QTest::newRow("two dots") << "/a/report.final.pdf"
                                  << "report.final" << false << false;
        // Extensions match regardless of case; jpg and jpeg count as page images, while bmp and
        // tiff are images but not page images.
        QTest::newRow("upper case jpg") << "/a/P1.JPG"
                                        << "P1" << true << true;
        QTest::newRow("bmp") << "x.bmp"
                             << "x" << true << false;
        // "x.jp" is not an image even though it starts like jpg, so the whole extension must
        // match.
        QTest::newRow("partial extension") << "x.jp"
                                           << "x" << false << false;
        QTest::newRow("tiff") << "scan.tiff"
                              << "scan" << true << false;
        QTest::newRow("jpeg") << "p.jpeg"
                              << "p" << true << true;
        QTest::newRow("no extension") << "/a/README"
                                      << "README" << false << false;
        // A dot in a folder name does not give an extension to a file that has none.
        QTest::newRow("dot in folder") << "/a.b/c"
                                       << "c" << false << false;
    }

    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(bool, image);
        QFETCH(bool, pageImage);
        QCOMPARE(ExtractFileTitle(path), title);
        QCOMPARE(IsImageFile(path), image);
        QCOMPARE(IsPageImageFile(path), pageImage);
    }

    void invalidCharacters()
    {
        QCOMPARE(RemoveInvalidFileNameChars("a/b\\c:d*e?f\"g<h>i|j"), QString("abcdefghij"));
        QCOMPARE(RemoveInvalidFileNameChars("My Tour 2.0"), QString("My Tour 2.0"));
    }

    void copyReplacesSubfoldersAndSkipsSvn()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source");
        const QString target = dir.filePath("target");
        writeFile(source + "/top.txt", "new top");
        writeFile(source + "/sub/inner.txt", "new inner");
        writeFile(source + "/.svn/entries", "x");
        writeFile(source + "/sub/.svn/entries", "x");
        QDir().mkpath(source + "/empty");
        writeFile(target + "/top.txt", "old top");
        writeFile(target + "/other.txt", "stays");
        // The top-level other.txt, which the source lacks, survives, but the subfolder sub is
        // replaced as a whole, so stale.txt is gone.
        writeFile(target + "/sub/stale.txt", "goes");

        QVERIFY(CopyFolder(source, target));
        QCOMPARE(readFile(target + "/top.txt"), QByteArray("new top"));
        QCOMPARE(readFile(target + "/other.txt"), QByteArray("stays"));
        QCOMPARE(readFile(target + "/sub/inner.txt"), QByteArray("new inner"));
        QVERIFY(!QFile::exists(target + "/sub/stale.txt"));
        // .svn folders are not copied at any depth.
        QVERIFY(!QFile::exists(target + "/.svn"));
        QVERIFY(!QFile::exists(target + "/sub/.svn"));
        // An empty source folder is still created in the target.
        QVERIFY(QDir(target + "/empty").exists());
    }

    void copyOfMissingSourceCreatesTarget()
    {
        QTemporaryDir dir;
        // A missing source is not a failure; the target is created along with all its parents.
        QVERIFY(CopyFolder(dir.filePath("missing"), dir.filePath("made/deep")));
        QVERIFY(QDir(dir.filePath("made/deep")).exists());
    }

    void deleteFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("tree");
        writeFile(folder + "/a/b/c.txt", "x");
        writeFile(folder + "/.hidden", "x");
        QVERIFY(DeleteFolder(folder));
        QVERIFY(!QFileInfo::exists(folder));
        // Deleting a folder that no longer exists returns false, and so does an empty path.
        QVERIFY(!DeleteFolder(folder));
        QVERIFY(!DeleteFolder(QString()));
    }

    // A link planted where a folder is expected, or inside it, is removed as
    // a link; what it points to stays.
    void deleteNeverFollowsLinks_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain path") << "";
        QTest::newRow("trailing separator") << "/";
    }

    void deleteNeverFollowsLinks()
    {
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        writeFile(dir.filePath("victim/keep.txt"), "x");
        QVERIFY(QFile::link(dir.filePath("victim"), dir.filePath("link")));
        // When the link itself is given as the folder, with or without a trailing separator,
        // DeleteFolder returns false and the linked folder's contents remain.
        QVERIFY(!DeleteFolder(dir.filePath("link") + suffix));
        QVERIFY(QFile::exists(dir.filePath("victim/keep.txt")));

        writeFile(dir.filePath("tree/a.txt"), "x");
        QVERIFY(QFile::link(dir.filePath("victim"), dir.filePath("tree/inner")));
        // A link inside the tree is removed as an entry and the whole tree goes, yet
        // victim/keep.txt is untouched.
        QVERIFY(DeleteFolder(dir.filePath("tree") + suffix));
        QVERIFY(!QFileInfo::exists(dir.filePath("tree")));
        QVERIFY(QFile::exists(dir.filePath("victim/keep.txt")));
    }

    void copyFailureNamesFileAndReason()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("source/a.txt"), "x");
        // Root may write anywhere, but not below a file.
        writeFile(dir.filePath("file"), "a file where a folder must go");
        const QString target = dir.filePath("file/target");
        QString failure;
        // The failure text is the target's native path, a colon and a space, then the system
        // message for ENOTDIR.
        QVERIFY(!CopyFolder(dir.filePath("source"), target, &failure));
        QCOMPARE(failure, QDir::toNativeSeparators(target) + ": " + strerror(ENOTDIR));
    }

    void deleteStopsAtProtectedEntry()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("tree");
        writeFile(folder + "/locked/file.txt", "x");
        // Without write permission on locked, file.txt cannot be unlinked, so DeleteFolder must
        // return false and leave the file in place.
        QFile::setPermissions(folder + "/locked", QFile::ReadOwner | QFile::ExeOwner);
        {
            // The inner scope closes before the checks below, so root's ids are back before
            // permissions are restored.
            const TAsUnprivilegedUser user(dir.path());
            QVERIFY2(user.error().isEmpty(), qPrintable(user.error()));
            QVERIFY(!DeleteFolder(folder));
        }
        QVERIFY(QFile::exists(folder + "/locked/file.txt"));
        // Restoring the owner's write permission lets the temporary folder be removed at the end
        // of the test.
        QFile::setPermissions(folder + "/locked",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void countingFiles()
    {
        QTemporaryDir dir;
        // A missing folder counts as empty.
        QVERIFY(IsFolderEmpty(dir.filePath("missing")));
        QVERIFY(IsFolderEmpty(dir.path()));
        // A folder named sub.jpg neither makes the folder non-empty nor adds to the jpg count
        // checked below.
        QDir().mkpath(dir.filePath("sub.jpg"));
        QVERIFY(IsFolderEmpty(dir.path()));
        writeFile(dir.filePath("a.jpg"), "x");
        writeFile(dir.filePath("b.JPG"), "x");
        writeFile(dir.filePath("c.png"), "x");
        QVERIFY(!IsFolderEmpty(dir.path()));
        // Both a.jpg and b.JPG count, so the extension match ignores case.
        QCOMPARE(CountFilesWithExt(dir.path(), "jpg"), 2);
        // The extension is accepted with or without a leading dot.
        QCOMPARE(CountFilesWithExt(dir.path(), ".png"), 1);
        QCOMPARE(CountFilesWithExt(dir.path(), ".gif"), 0);
    }
};

QTEST_GUILESS_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
