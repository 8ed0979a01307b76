/*
 * Tests ConvertToPng. Readable pictures are rewritten as PNG over any older target. Bytes that no
 * decoder reads are copied unchanged. A source that is the same file as the target, even under
 * another spelling of its path, is left untouched. A missing source throws a TError, while a
 * target that cannot be written gives false.
 */
#include "publish/pngconvert.h"

#include "support_assetfixture.h"
#include "toolchain/apperror.h"

#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace assetfixture;

namespace {

// Returns an empty array when the file cannot be opened, so a missing target never matches the
// expected bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPngConvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsPictures_data();
    void convertsPictures();
    void unreadableFileArrivesByteForByte();
    void sameFileIsLeftAlone_data();
    void sameFileIsLeftAlone();
    void missingSourceRaises();
    void unwritableTargetFails();

private:
    QTemporaryDir fDir;
};

void TestPngConvert::initTestCase()
{
    QVERIFY(fDir.isValid());
    // Loads the message texts, so that the error at the missing-source test reads "missing: "
    // followed by the path.
    LoadTestMessages();
}

void TestPngConvert::convertsPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("jpeg") << QStringLiteral("cover.jpg");
    QTest::newRow("bmp") << QStringLiteral("cover.bmp");
    QTest::newRow("png") << QStringLiteral("cover-source.png");
    QTest::newRow("upper-case extension") << QStringLiteral("COVER.JPG");
}

void TestPngConvert::convertsPictures()
{
    QFETCH(QString, name);
    const QString source = fDir.filePath(name);
    // The source is 64x48, while the older target is 8x8. The size check at the end shows the
    // target was replaced.
    QVERIFY(WritePicture(source, MakePicture(QSize(64, 48)), 95));
    const QString target = fDir.filePath(QStringLiteral("cover.png"));
    // An older target is replaced, not appended to or kept.
    QVERIFY(WritePicture(target, MakePicture(QSize(8, 8))));
    QVERIFY(ConvertToPng(source, target));
    QImageReader reader(target);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(64, 48));
}

void TestPngConvert::unreadableFileArrivesByteForByte()
{
    const QString source = fDir.filePath(QStringLiteral("cover.heic"));
    // The explicit length keeps the embedded NUL and the bytes after it, which a C-string
    // constructor would cut off.
    QByteArray bytes("not a picture any decoder reads\0\x01\x02", 35);
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString target = fDir.filePath(QStringLiteral("copied.png"));
    QVERIFY(ConvertToPng(source, target));
    QCOMPARE(readAll(target), bytes);
}

void TestPngConvert::sameFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("same path") << QStringLiteral("same.png");
    // This spelling names the same file through a detour. The sub folder is created so that the
    // path resolves.
    QTest::newRow("through another folder") << QStringLiteral("sub/../same.png");
}

void TestPngConvert::sameFileIsLeftAlone()
{
    QFETCH(QString, spelling);
    QVERIFY(QDir(fDir.path()).mkpath(QStringLiteral("sub")));
    const QString target = fDir.filePath(QStringLiteral("same.png"));
    // A JPEG under a PNG name: converting it would change its bytes.
    QImageWriter writer(target, "jpeg");
    QVERIFY(writer.write(MakePicture(QSize(20, 20))));
    const QByteArray before = readAll(target);
    // Must still report success, with the JPEG bytes left exactly as they were.
    QVERIFY(ConvertToPng(fDir.filePath(spelling), target));
    QCOMPARE(readAll(target), before);
}

void TestPngConvert::missingSourceRaises()
{
    const QString missing = fDir.filePath(QStringLiteral("nowhere.jpg"));
    try {
        ConvertToPng(missing, fDir.filePath(QStringLiteral("never.png")));
        QFAIL("no error");
    } catch (const TError &error) {
        QCOMPARE(error.message(), QStringLiteral("missing: ") + missing);
    }
    // The error leaves no target file behind.
    QVERIFY(!QFile::exists(fDir.filePath(QStringLiteral("never.png"))));
}

void TestPngConvert::unwritableTargetFails()
{
    const QString source = fDir.filePath(QStringLiteral("fine.jpg"));
    QVERIFY(WritePicture(source, MakePicture(QSize(10, 10))));
    // A target folder that does not exist gives false, not an exception.
    QVERIFY(!ConvertToPng(source, fDir.filePath(QStringLiteral("no/such/folder/cover.png"))));
}

QTEST_GUILESS_MAIN(TestPngConvert)
#include "tst_pngconvert.moc"
