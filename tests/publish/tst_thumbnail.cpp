/*
 * Tests ResampleHermite, MakeThumbnail and ReducedDecodeSize on pictures made by MakePicture or
 * built pixel by pixel, with files kept in one temporary folder. Resampling cases check exact
 * output size, flat colour, averaging of fine detail, edge position and alpha handling. File cases
 * write a picture, call MakeThumbnail and compare the 40x50 PNG and the larger JPEG with
 * references made from the file as written, within stated colour tolerances. Failure cases must
 * make MakeThumbnail return false and leave no thumbnail behind.
 */
#include "publish/hermiteresample.h"
#include "publish/thumbnail.h"

#include "support_assetfixture.h"

#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace assetfixture;

namespace {

// The largest difference of one colour channel between two pictures of the
// same size.
int largestDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Only red, green and blue are compared, never alpha, so the result lies from 0 to
            // 255.
            worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                              qAbs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The mean difference of the colour channels: JPEG coding moves single
// pixels of fine detail far, the picture as a whole hardly.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    // Dividing by three channels per pixel keeps the result on the same 0 to 255 scale as
    // largestDifference.
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

class TestThumbnail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(fDir.isValid()); }
    void resampleGivesExactSize_data();
    void resampleGivesExactSize();
    void resampleKeepsFlatColourAndAverages();
    void resampleKeepsEdgesInPlace();
    void transparentPixelsDoNotBleed();
    void thumbnailOfPictureFiles_data();
    void thumbnailOfPictureFiles();
    void reducedDecodeMatchesFullDecode();
    void reducedDecodeSize_data();
    void reducedDecodeSize();
    void noThumbnailWithoutAPicture_data();
    void noThumbnailWithoutAPicture();

private:
    // Holds sources and thumbnails for every case; several cases reuse fixed names and remove old
    // targets first.
    QTemporaryDir fDir;
};

void TestThumbnail::resampleGivesExactSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    // Sizes go both down and up, including 1x1 and 500x1 sources, and each must come out exactly
    // 40x50 whatever its aspect ratio.
    QTest::newRow("page to thumbnail") << QSize(600, 800) << QSize(40, 50);
    QTest::newRow("landscape squeezed") << QSize(800, 300) << QSize(40, 50);
    QTest::newRow("enlarged") << QSize(7, 3) << QSize(40, 50);
    QTest::newRow("single pixel") << QSize(1, 1) << QSize(40, 50);
    QTest::newRow("one row") << QSize(500, 1) << QSize(40, 50);
    QTest::newRow("same size") << QSize(40, 50) << QSize(40, 50);
}

void TestThumbnail::resampleGivesExactSize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    const QImage result = ResampleHermite(MakePicture(source), target);
    QCOMPARE(result.size(), target);
    // An opaque source must give a result without an alpha channel.
    QVERIFY(!result.hasAlphaChannel());
}

void TestThumbnail::resampleKeepsFlatColourAndAverages()
{
    // 333x517 does not divide evenly into 40x50, so output pixels mix uneven fractions of source
    // pixels; a flat colour must still come out exactly, with no rounding drift.
    QImage flat(333, 517, QImage::Format_RGB32);
    flat.fill(QColor(12, 130, 250));
    const QImage small = ResampleHermite(flat, QSize(40, 50));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x)
            QCOMPARE(small.pixel(x, y), QColor(12, 130, 250).rgb());

    // Fine black and white stripes become an even grey, not a moire of
    // whichever stripes a sampler happened to hit.
    QImage stripes(400, 500, QImage::Format_RGB32);
    // (x / 2) % 2 gives two black then two white columns; at 10 source columns per output column
    // each covers 2.5 periods, so the red is expected within 12 of the 128 midpoint.
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 500; ++y)
            stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage grey = ResampleHermite(stripes, QSize(40, 50));
    for (int x = 0; x < 40; ++x)
        QVERIFY2(qAbs(qRed(grey.pixel(x, 25)) - 128) <= 12,
                 qPrintable(QString::number(qRed(grey.pixel(x, 25)))));
}

void TestThumbnail::resampleKeepsEdgesInPlace()
{
    // Left half black, right half white: the thumbnail changes colour in the
    // middle, not shifted to one side.
    QImage halves(400, 500, QImage::Format_RGB32);
    halves.fill(Qt::white);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 200; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 0));
    const QImage small = ResampleHermite(halves, QSize(40, 50));
    // At 10 source columns per output column the edge falls between outputs 19 and 20; 0 to 18
    // stay pure black, 21 to 39 pure white, and the two beside the edge must sum to 255, so the
    // blend sits evenly about the middle.
    QCOMPARE(qRed(small.pixel(0, 25)), 0);
    QCOMPARE(qRed(small.pixel(18, 25)), 0);
    QCOMPARE(qRed(small.pixel(21, 25)), 255);
    QCOMPARE(qRed(small.pixel(39, 25)), 255);
    QCOMPARE(qRed(small.pixel(19, 25)) + qRed(small.pixel(20, 25)), 255);
}

void TestThumbnail::transparentPixelsDoNotBleed()
{
    // Opaque green next to fully transparent red: the filtered edge may fade
    // out but must never turn reddish.
    QImage picture(200, 100, QImage::Format_ARGB32);
    // The transparent pixels still carry full red, so a filter that mixed colour without weighting
    // by alpha would show red in the fading columns.
    picture.fill(qRgba(255, 0, 0, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, qRgba(0, 200, 0, 255));
    const QImage small =
        ResampleHermite(picture, QSize(40, 50)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(small.hasAlphaChannel());
    // Column 0 lies wholly in the green half and column 39 wholly in the transparent half.
    QCOMPARE(qAlpha(small.pixel(0, 20)), 255);
    QCOMPARE(qAlpha(small.pixel(39, 20)), 0);
    for (int x = 0; x < 40; ++x) {
        const QRgb p = small.pixel(x, 20);
        if (qAlpha(p) > 0)
            QVERIFY2(qRed(p) == 0, qPrintable(QStringLiteral("x=%1").arg(x)));
    }
}

void TestThumbnail::thumbnailOfPictureFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("large");
    // Expected large sizes keep the width at 240 or less, 2000x2800 giving 240x336 and 800x600
    // giving 240x180; pictures within the limits, like 30x20 and 120x90, keep their size, and the
    // 300x6000 strip stops at 240x480.
    QTest::newRow("large jpeg") << QStringLiteral("page.jpg") << QSize(2000, 2800)
                                << QSize(240, 336);
    QTest::newRow("odd-sized jpeg")
        << QStringLiteral("odd.JPEG") << QSize(1001, 1403) << QSize(240, 336);
    QTest::newRow("small jpeg not enlarged")
        << QStringLiteral("small.jpg") << QSize(30, 20) << QSize(30, 20);
    QTest::newRow("png") << QStringLiteral("page.png") << QSize(600, 800) << QSize(240, 320);
    QTest::newRow("bmp") << QStringLiteral("page.bmp") << QSize(120, 90) << QSize(120, 90);
    QTest::newRow("jpeg named png")
        << QStringLiteral("disguised.png") << QSize(800, 600) << QSize(240, 180);
    QTest::newRow("tall strip capped")
        << QStringLiteral("strip.png") << QSize(300, 6000) << QSize(240, 480);
}

void TestThumbnail::thumbnailOfPictureFiles()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QSize, large);
    const QString source = fDir.filePath(name);
    const QImage picture = MakePicture(size);
    if (name.startsWith(QLatin1String("disguised"))) {
        // disguised.png holds JPEG data under a .png name, so MakeThumbnail must read it by
        // content, not suffix.
        QImageWriter writer(source, "jpeg");
        QVERIFY(writer.write(picture));
    } else {
        QVERIFY(WritePicture(source, picture, 95));
    }
    const QString target = fDir.filePath(QStringLiteral("thumbnail1.png"));
    const QString largeTarget = fDir.filePath(QStringLiteral("thumbnail1_large.jpg"));
    QFile::remove(target);
    QFile::remove(largeTarget);
    QVERIFY(MakeThumbnail(source, target, largeTarget));

    // The larger one keeps the picture's proportions and looks like it.
    QImageReader largeReader(largeTarget);
    // The large thumbnail is JPEG whatever the source format, the small one PNG.
    QCOMPARE(largeReader.format(), QByteArray("jpeg"));
    const QImage largeThumbnail = largeReader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(largeThumbnail.size(), large);
    // The reference is Qt's smooth scaling of the decoded source to the same size, so the
    // comparison is of overall look, with a mean tolerance of 10.
    const QImage largeExpected =
        QImage(source)
            .convertToFormat(QImage::Format_RGB32)
            .scaled(large, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(meanDifference(largeThumbnail, largeExpected) <= 10,
             qPrintable(QString::number(meanDifference(largeThumbnail, largeExpected))));

    QImageReader reader(target);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage thumbnail = reader.read();
    QCOMPARE(thumbnail.size(), QSize(40, 50));
    // The same filter on the picture as it was written gives the same
    // thumbnail, up to the loss of the JPEG coding and its scaled decode.
    const QImage expected = ResampleHermite(QImage(source), QSize(40, 50));
    QVERIFY2(largestDifference(thumbnail, expected) <= 24,
             qPrintable(QString::number(largestDifference(thumbnail, expected))));
}

void TestThumbnail::reducedDecodeMatchesFullDecode()
{
    // The scaled decode is a speed-up only: the thumbnail must look like
    // the one made from the whole picture.
    const QString source = fDir.filePath(QStringLiteral("big.jpg"));
    // At 2400x3200 the source is big enough for a scaled decode, while the reference filters the
    // whole decoded file; the two may differ by at most 12 in any channel.
    QVERIFY(WritePicture(source, MakePicture(QSize(2400, 3200)), 90));
    const QString target = fDir.filePath(QStringLiteral("big-thumbnail.png"));
    QVERIFY(MakeThumbnail(source, target));
    const QImage full = ResampleHermite(QImage(source), QSize(40, 50));
    const QImage thumbnail(target);
    QVERIFY2(largestDifference(thumbnail.convertToFormat(QImage::Format_RGB32), full) <= 12,
             qPrintable(QString::number(largestDifference(thumbnail, full))));
}

void TestThumbnail::reducedDecodeSize_data()
{
    QTest::addColumn<QSize>("full");
    QTest::addColumn<QSize>("reduced");
    // Each row fits the smallest n/8 scale that keeps both sides at least twice 40x50, rounded up:
    // 600x800 at 1/8 is 75x100, under 80 wide, so 1/4 gives 150x200; 100x120 at 7/8 gives 87.5
    // rounded to 88 by 105; 60x70 is already under 80x100 and is decoded whole.
    QTest::newRow("A4 page at 240 dpi") << QSize(2000, 2800) << QSize(250, 350);
    QTest::newRow("sizes round up") << QSize(2001, 2801) << QSize(251, 351);
    QTest::newRow("one eighth too small") << QSize(600, 800) << QSize(150, 200);
    QTest::newRow("wide picture limited by height") << QSize(4000, 600) << QSize(1000, 150);
    QTest::newRow("seven eighths") << QSize(100, 120) << QSize(88, 105);
    QTest::newRow("small picture decoded whole") << QSize(60, 70) << QSize(60, 70);
}

void TestThumbnail::reducedDecodeSize()
{
    QFETCH(QSize, full);
    QFETCH(QSize, reduced);
    QCOMPARE(ReducedDecodeSize(full, QSize(40, 50)), reduced);
}

void TestThumbnail::noThumbnailWithoutAPicture_data()
{
    QTest::addColumn<QByteArray>("sourceBytes");
    QTest::addColumn<bool>("targetIsFolder");
    // An empty byte array means no source file at all; "picture" is a marker for writing a real
    // 100x100 picture.
    QTest::newRow("missing source") << QByteArray() << false;
    QTest::newRow("not a picture") << QByteArray("this is no picture") << false;
    QTest::newRow("truncated jpeg") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10) << false;
    QTest::newRow("target cannot be written") << QByteArray("picture") << true;
}

void TestThumbnail::noThumbnailWithoutAPicture()
{
    QFETCH(QByteArray, sourceBytes);
    QFETCH(bool, targetIsFolder);
    const QString source = fDir.filePath(QStringLiteral("source.jpg"));
    // source.jpg is shared by all rows, so it is removed first to keep the missing-source row
    // missing.
    QFile::remove(source);
    if (sourceBytes == "picture")
        QVERIFY(WritePicture(source, MakePicture(QSize(100, 100))));
    else if (!sourceBytes.isEmpty()) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sourceBytes);
    }
    const QString target = fDir.filePath(QStringLiteral("no-thumbnail.png"));
    // A folder at the target path leaves a readable source but no writable target; the later
    // existence check then applies only when the target is no folder.
    if (targetIsFolder)
        QVERIFY(QDir().mkpath(target));
    QVERIFY(!MakeThumbnail(source, target));
    QVERIFY(targetIsFolder || !QFile::exists(target));
}

QTEST_GUILESS_MAIN(TestThumbnail)
#include "tst_thumbnail.moc"
