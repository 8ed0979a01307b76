/*
 * Checks WritePageAssets and WriteImageList, which copy a magazine's page files and embedded media
 * into the app's assets folder under numbered names and write images.xml, the page list. Pages are
 * built in a TImageInfoPool with the helpers below. Each case gets a fresh staging folder that
 * holds the PDF renderer's native library and script, as the template copy leaves them. The tests
 * compare copied file names and contents, and flatten images.xml into path=value lines so it can
 * be checked page by page. The cases also cover how createThumbnail picks thumbnails, the removal
 * of the renderer when no page is a PDF, copy failures that stop the run before the list is
 * written, PDF page links mapped to magazine positions, and ColorToArgb.
 */
#include "publish/pageassets.h"

#include "model/embeddedinfo.h"
#include "model/gifembeddedinfo.h"
#include "support_assetfixture.h"
#include "tests/acquire/support_pdffixture.h"
#include "toolchain/apperror.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace assetfixture;

namespace {

// Reads a whole file; a file that cannot be opened reads as empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates an object of type T on a 200 by 400 parent, hands it to the page's object list and
// returns a pointer for setting its fields. The parent size divides the written coordinates, so
// left 10 becomes 10/200 = 0.05.
template <typename T> T *addObject(TImageInfo &page, TEmbeddedType type)
{
    auto object = std::make_unique<T>();
    T *raw = object.get();
    raw->setParent_width(200);
    raw->setParent_height(400);
    // After the move the page holds the object, and raw stays usable while the page exists.
    page.embeddedInfos().Add(std::move(object), type);
    return raw;
}

// Adds a page to the pool. In these tests type 0 pages are copied as pictures (imageN) and type 1
// pages as their PDF file (pdffileN); index is the page number within the file.
TImageInfo *addPage(TImageInfoPool &pool, int type, const QString &image, const QString &file,
                    int index = 0)
{
    auto *page = new TImageInfo;
    page->setResourceType(type);
    page->setResourceImage(image);
    page->setResourceFile(file);
    page->setResourceIndex(index);
    pool.put(page);
    return page;
}

// Sorted names of the plain files directly in the folder; subfolders such as pdfjs are left out.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

// The lines of one page ("images/image") of the flattened page list.
QStringList pageLines(const QStringList &lines, int position)
{
    QStringList out;
    // Starts before the first page, so the first "@imageType=" line raises it to 0 and positions
    // count from 0 in list order.
    int seen = -1;
    for (const QString &line : lines) {
        // Each page opens with its imageType attribute, so that line marks the start of a new
        // page.
        if (line.startsWith(QLatin1String("images/image@imageType=")))
            ++seen;
        // Header lines start with "images@", not "images/image", so they are never included. The
        // prefix is cut off, leaving lines such as "@imageSource=image1.JPG" or
        // "/embeddeds/embedded@left=0.050000".
        if (seen == position && line.startsWith(QLatin1String("images/image")))
            out << line.mid(QStringLiteral("images/image").size());
    }
    return out;
}

} // namespace

class TestPageAssets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void writesEveryFileAndThePageList();
    void thumbnailSetting_data();
    void thumbnailSetting();
    void pictureMagazineDropsNativeLibs();
    void failedCopyStopsBeforeThePageList_data();
    void failedCopyStopsBeforeThePageList();
    void pageLinkTargets_data();
    void pageLinkTargets();
    void objectWithoutParentSizeStaysOnThePage();
    void colorToArgb_data();
    void colorToArgb();

private:
    // A path inside the test's temporary folder.
    QString file(const QString &name) const { return fDir.filePath(name); }
    // The assets folder of the current case's staging folder, with a trailing separator.
    QString assets() const { return fStaging + QStringLiteral("/assets/"); }
    // The settings used by every case; only the thumbnail choice varies.
    TPageAssetSettings settings(int createThumbnail = 0) const;

    // Holds the source files and every staging folder.
    QTemporaryDir fDir;
    // Set again by init() for each case and each row.
    QString fStaging;
    // A PDF built from the fixture's magazine document; fPdfB holds one empty page.
    QString fPdfA;
    QString fPdfB;
};

void TestPageAssets::initTestCase()
{
    QVERIFY(fDir.isValid());
    QVERIFY(QDir().mkpath(file(QStringLiteral("tmp"))));
    UseTemporaryFolder(file(QStringLiteral("tmp")));
    // Loads the message texts that the failure rows expect.
    LoadTestMessages();

    fPdfA = file(QStringLiteral("Harbour.pdf"));
    QVERIFY(pdffixture::WritePdf(fPdfA, pdffixture::MagazineDocument()));
    pdffixture::TDocument other;
    other.pages = {pdffixture::TPage{}};
    fPdfB = file(QStringLiteral("other.pdf"));
    QVERIFY(pdffixture::WritePdf(fPdfB, other));
    // "sub" has to exist so that the path "sub/../Harbour.pdf" in the first case leads to fPdfA.
    QVERIFY(QDir().mkpath(file(QStringLiteral("sub"))));
    // Pictures for page images, rendered pages and an embedded picture, all 300x400.
    for (const char *name : {"page one.JPG", "rendered1.jpg", "rendered3.jpg", "photo.png"})
        QVERIFY(WritePicture(file(QLatin1String(name)), MakePicture(QSize(300, 400))));
    // Media files whose content is "media " followed by their own name, so a copy can be traced
    // back to its source, as in the video check.
    for (const char *name : {"wave.wav", "clip.mp4", "anim.gif", "deleted.wav"})
        QVERIFY(pdffixture::WriteFile(file(QLatin1String(name)), QByteArray("media ") + name));
}

void TestPageAssets::init()
{
    // A fresh staging folder as the template copy leaves it: assets to fill
    // and the PDF renderer's native libraries.
    fStaging = file(QStringLiteral("staging-") + QLatin1String(QTest::currentTestFunction()) +
                    QLatin1String(QTest::currentDataTag()));
    // The name joins the test function and the data tag, so each row starts in a folder of its
    // own. Removing first clears whatever an earlier run left, and lets the second init() call in
    // pictureMagazineDropsNativeLibs start over under the same name.
    QDir(fStaging).removeRecursively();
    QVERIFY(QDir().mkpath(fStaging + QStringLiteral("/assets")));
    QVERIFY(QDir().mkpath(fStaging + QStringLiteral("/lib/armeabi")));
    QVERIFY(pdffixture::WriteFile(fStaging + QStringLiteral("/lib/armeabi/librender.so"), "elf"));
    QVERIFY(QDir().mkpath(fStaging + QStringLiteral("/assets/pdfjs")));
    QVERIFY(pdffixture::WriteFile(fStaging + QStringLiteral("/assets/pdfjs/pdf.min.js"), "js"));
}

// createThumbnail defaults to 0, which writes a thumbnail for each page. The name and the text
// direction appear as header attributes of images.xml.
TPageAssetSettings TestPageAssets::settings(int createThumbnail) const
{
    TPageAssetSettings values;
    values.createThumbnail = createThumbnail;
    values.ApplicationName = QStringLiteral("Harbour Notes");
    values.textDirection = 1;
    return values;
}

// A five-page magazine that covers every kind of source: a picture page with audio and nine
// objects, PDF pages with and without a rendered picture, the first PDF reached again by a second
// path, and a PDF page kept as a picture. The checks cover the copied files, their contents and
// every line of images.xml.
void TestPageAssets::writesEveryFileAndThePageList()
{
    TImageInfoPool pool(TImageInfoPool::po_OwnsRecords);
    // Position 0; file names count pages from 1, so its file keeps its upper-case extension as
    // image1.JPG.
    TImageInfo *first = addPage(pool, 0, file(QStringLiteral("page one.JPG")),
                                file(QStringLiteral("page one.JPG")));
    first->setAudioFile(file(QStringLiteral("wave.wav")));
    // Search text never reaches images.xml, and the final line count shows that no extra lines are
    // written.
    first->setSearchText(QStringLiteral("not part of the page list"));
    // Object 1. Its box on the 200x400 parent gives left 10/200 = 0.05, top 20/400 = 0.05, width
    // 100/200 = 0.5 and height 50/400 = 0.125.
    auto *text = addObject<TTextEmbeddedInfo>(*first, et_Text);
    text->setLeft(10);
    text->setTop(20);
    text->setWidth(100);
    text->setHeight(50);
    // Angle brackets, an ampersand and "]]>" must all come back unchanged after the XML round
    // trip.
    text->setText(QStringLiteral("Tide <times> ]]> & more"));
    text->setFontSize(8.5);
    // Colour 0x0000FF is written as ARGB -65536; see colorToArgb.
    text->setFontColor(0x0000FF);
    text->setBold(true);
    text->setFillBackground(true);
    // Written as 40; objects that do not set a transparency get 100.
    text->setTransparency(40);
    // Object 2, a page link. Its target "3" is written unchanged, because this page's file is a
    // picture and not a PDF.
    auto *link = addObject<TLinkEmbeddedInfo>(*first, et_Link);
    link->setLinkType(elk_page);
    link->setLinkDest(QStringLiteral("3"));
    // Object 3 has no file, so a default picture is written as embedded_image1_3.bmp, named after
    // the page number and the object number.
    addObject<TImageEmbeddedInfo>(*first, et_Image); // no file: the default picture
    auto *photo = addObject<TImageEmbeddedInfo>(*first, et_Image);
    photo->setResourceFile(file(QStringLiteral("photo.png")));
    // Object 4 is copied as embedded_image1_4.png. Its clickType 1 and description go into the
    // list, whereas an unset clickType gives -1 and an empty value.
    photo->setClickType(1);
    photo->setClickDesc(QStringLiteral("https://example.org/photo"));
    // Object 5, a web sound: nothing is copied, and the address is written as the value with
    // resourceType 1.
    auto *webAudio = addObject<TAudioEmbeddedInfo>(*first, et_Audio);
    webAudio->setResourceType(ert_FromWeb);
    webAudio->setResourceFile(QStringLiteral("https://example.org/sounds/waves.mp3"));
    addObject<TVideoEmbeddedInfo>(*first, et_Video)
        ->setResourceFile(file(QStringLiteral("clip.mp4")));
    addObject<TGifEmbeddedInfo>(*first, et_Gif)->setResourceFile(file(QStringLiteral("anim.gif")));
    // Object 8 is marked deleted, so it is neither copied nor listed.
    auto *deleted = addObject<TAudioEmbeddedInfo>(*first, et_Audio);
    deleted->setResourceFile(file(QStringLiteral("deleted.wav")));
    deleted->setIsDelete(true);
    // Object 9 names a file that does not exist. Nothing is copied, no error is raised, and the
    // list keeps the original path, as the line built from "gone" shows.
    addObject<TAudioEmbeddedInfo>(*first, et_Audio)
        ->setResourceFile(file(QStringLiteral("gone.wav")));

    // Position 1 is the first PDF's first page with a rendered picture: it becomes pdffile1.pdf
    // and gets thumbnail2.
    addPage(pool, 1, file(QStringLiteral("rendered1.jpg")), fPdfA, 0);
    // Position 2 is a second PDF without a rendered picture: it becomes pdffile2.pdf and gets no
    // thumbnail.
    addPage(pool, 1, QString(), fPdfB, 0);
    // The first file again, named another way: still one copy in the app.
    addPage(pool, 1, file(QStringLiteral("missing render.jpg")),
            file(QStringLiteral("sub/../Harbour.pdf")), 1);
    // The third page of the first file, kept as a picture: it keeps its links.
    addPage(pool, 0, file(QStringLiteral("rendered3.jpg")), fPdfA, 2);

    // "pub-123" becomes the publishId header attribute.
    WritePageAssets(pool, assets(), QStringLiteral("pub-123"), settings());

    // imageN, audioN and thumbnailN count pages from 1; embedded_<kind>N_M adds the object number,
    // also counted from 1; pdffileN counts the distinct PDF files. Only pages 1, 2 and 5 have a
    // picture that exists, so only they get a thumbnail pair.
    QCOMPARE(filesIn(assets()),
             QStringList(
                 {QStringLiteral("audio1.wav"), QStringLiteral("embedded_gif1_7.gif"),
                  QStringLiteral("embedded_image1_3.bmp"), QStringLiteral("embedded_image1_4.png"),
                  QStringLiteral("embedded_video1_6.mp4"), QStringLiteral("image1.JPG"),
                  QStringLiteral("image5.jpg"), QStringLiteral("images.xml"),
                  QStringLiteral("pdffile1.pdf"), QStringLiteral("pdffile2.pdf"),
                  QStringLiteral("thumbnail1.png"), QStringLiteral("thumbnail1_large.jpg"),
                  QStringLiteral("thumbnail2.png"), QStringLiteral("thumbnail2_large.jpg"),
                  QStringLiteral("thumbnail5.png"), QStringLiteral("thumbnail5_large.jpg")}));
    // fPdfA is copied once even though three pages use it.
    QCOMPARE(readAll(assets() + QStringLiteral("pdffile1.pdf")), readAll(fPdfA));
    QCOMPARE(readAll(assets() + QStringLiteral("pdffile2.pdf")), readAll(fPdfB));
    QCOMPARE(readAll(assets() + QStringLiteral("image1.JPG")),
             readAll(file(QStringLiteral("page one.JPG"))));
    QCOMPARE(readAll(assets() + QStringLiteral("embedded_video1_6.mp4")),
             QByteArray("media clip.mp4"));
    // A magazine with PDF pages keeps the renderer's library and script.
    QVERIFY(QFileInfo::exists(fStaging + QStringLiteral("/lib/armeabi/librender.so")));
    QVERIFY(QFileInfo::exists(assets() + QStringLiteral("pdfjs/pdf.min.js")));
    // The editor's records keep their own paths.
    QCOMPARE(photo->resourceFile(), file(QStringLiteral("photo.png")));
    QVERIFY(first->fileInApk().isEmpty());

    // FlattenXml turns each attribute and each text into a "path@name=value" or "path=value" line,
    // in document order.
    const QStringList lines = FlattenXml(assets() + QStringLiteral("images.xml"));
    // The header holds the publish id, the application name, whether thumbnails are shown (true
    // for createThumbnail 0) and the text direction.
    QCOMPARE(lines.mid(0, 4), QStringList({QStringLiteral("images@publishId=pub-123"),
                                           QStringLiteral("images@ApplicationName=Harbour Notes"),
                                           QStringLiteral("images@showThumbnail=true"),
                                           QStringLiteral("images@textDirection=1")}));
    // The missing file is listed under its full source path.
    const QString gone = file(QStringLiteral("gone.wav"));
    // Objects appear in the order they were added, without the deleted one. Each starts with
    // embeddedType, then its box and transparency, then type-specific attributes, with its main
    // value as the element text. Text is type 1, link 0, image 2, audio 3, video 4 and gif 5.
    QCOMPARE(pageLines(lines, 0),
             QStringList({"@imageType=0",
                          "@imageIndex=0",
                          "@imageSource=image1.JPG",
                          "@thumbnailSource=thumbnail1.png",
                          "@imageAudio=audio1.wav",
                          "/embeddeds/embedded@embeddedType=1",
                          "/embeddeds/embedded@left=0.050000",
                          "/embeddeds/embedded@top=0.050000",
                          "/embeddeds/embedded@width=0.500000",
                          "/embeddeds/embedded@height=0.125000",
                          "/embeddeds/embedded@transparency=40",
                          "/embeddeds/embedded@fontType=0",
                          "/embeddeds/embedded@fontSize=8.50",
                          "/embeddeds/embedded@fontColor=-65536",
                          "/embeddeds/embedded@bold=True",
                          "/embeddeds/embedded@italic=False",
                          "/embeddeds/embedded@underline=False",
                          "/embeddeds/embedded@fillBackground=True",
                          "/embeddeds/embedded@backgroundColor=-1",
                          "/embeddeds/embedded=Tide <times> ]]> & more",
                          "/embeddeds/embedded@embeddedType=0",
                          "/embeddeds/embedded@left=0.000000",
                          "/embeddeds/embedded@top=0.000000",
                          "/embeddeds/embedded@width=0.000000",
                          "/embeddeds/embedded@height=0.000000",
                          "/embeddeds/embedded@transparency=100",
                          "/embeddeds/embedded@linkType=0",
                          "/embeddeds/embedded=3",
                          "/embeddeds/embedded@embeddedType=2",
                          "/embeddeds/embedded@left=0.000000",
                          "/embeddeds/embedded@top=0.000000",
                          "/embeddeds/embedded@width=0.000000",
                          "/embeddeds/embedded@height=0.000000",
                          "/embeddeds/embedded@transparency=100",
                          "/embeddeds/embedded@imageSource=embedded_image1_3.bmp",
                          "/embeddeds/embedded@clickType=-1",
                          "/embeddeds/embedded=",
                          "/embeddeds/embedded@embeddedType=2",
                          "/embeddeds/embedded@left=0.000000",
                          "/embeddeds/embedded@top=0.000000",
                          "/embeddeds/embedded@width=0.000000",
                          "/embeddeds/embedded@height=0.000000",
                          "/embeddeds/embedded@transparency=100",
                          "/embeddeds/embedded@imageSource=embedded_image1_4.png",
                          "/embeddeds/embedded@clickType=1",
                          "/embeddeds/embedded=https://example.org/photo",
                          "/embeddeds/embedded@embeddedType=3",
                          "/embeddeds/embedded@left=0.000000",
                          "/embeddeds/embedded@top=0.000000",
                          "/embeddeds/embedded@width=0.000000",
                          "/embeddeds/embedded@height=0.000000",
                          "/embeddeds/embedded@transparency=100",
                          "/embeddeds/embedded@resourceType=1",
                          "/embeddeds/embedded=https://example.org/sounds/waves.mp3",
                          "/embeddeds/embedded@embeddedType=4",
                          "/embeddeds/embedded@left=0.000000",
                          "/embeddeds/embedded@top=0.000000",
                          "/embeddeds/embedded@width=0.000000",
                          "/embeddeds/embedded@height=0.000000",
                          "/embeddeds/embedded@transparency=100",
                          "/embeddeds/embedded@resourceType=0",
                          "/embeddeds/embedded=embedded_video1_6.mp4",
                          "/embeddeds/embedded@embeddedType=5",
                          "/embeddeds/embedded@left=0.000000",
                          "/embeddeds/embedded@top=0.000000",
                          "/embeddeds/embedded@width=0.000000",
                          "/embeddeds/embedded@height=0.000000",
                          "/embeddeds/embedded@transparency=100",
                          "/embeddeds/embedded=embedded_gif1_7.gif",
                          "/embeddeds/embedded@embeddedType=3",
                          "/embeddeds/embedded@left=0.000000",
                          "/embeddeds/embedded@top=0.000000",
                          "/embeddeds/embedded@width=0.000000",
                          "/embeddeds/embedded@height=0.000000",
                          "/embeddeds/embedded@transparency=100",
                          "/embeddeds/embedded@resourceType=0",
                          "/embeddeds/embedded=" + gone}));
    // The PDF's jump to its page 3 lands on the magazine page showing it
    // (position 4); its web link passes through.
    const QStringList linkAttributes = {"@embeddedType=0", "@left=0.100000",   "@top=0.100000",
                                        "@width=0.400000", "@height=0.100000", "@transparency=100",
                                        "@linkType=0"};
    // This PDF page's own links come from the PDF file, and their page targets are mapped to
    // magazine positions.
    QStringList second = {"@imageType=1", "@imageIndex=0", "@imageSource=pdffile1.pdf",
                          "@thumbnailSource=thumbnail2.png", "@imageAudio="};
    for (const QString &a : linkAttributes)
        second << "/embeddeds/embedded" + a;
    second << "/embeddeds/embedded=4";
    for (const char *a : {"@embeddedType=0", "@left=0.100000", "@top=0.250000", "@width=0.500000",
                          "@height=0.050000", "@transparency=100", "@linkType=1"})
        second << QStringLiteral("/embeddeds/embedded") + QLatin1String(a);
    second << "/embeddeds/embedded=https://example.org/harbour?a=1&b=2";
    QCOMPARE(pageLines(lines, 1), second);
    // A PDF page without a rendered picture gets an empty thumbnailSource.
    QCOMPARE(pageLines(lines, 2),
             QStringList({"@imageType=1", "@imageIndex=0", "@imageSource=pdffile2.pdf",
                          "@thumbnailSource=", "@imageAudio="}));
    // The first PDF, reached by the other path, is the same pdffile1.pdf, here showing page index
    // 1 and with no thumbnail, because its rendered picture does not exist.
    QCOMPARE(pageLines(lines, 3),
             QStringList({"@imageType=1", "@imageIndex=1", "@imageSource=pdffile1.pdf",
                          "@thumbnailSource=", "@imageAudio="}));
    // A picture page whose source is fPdfA: its picture is copied as image5.jpg, and that PDF
    // page's link comes along with its target mapped to position 1.
    QCOMPARE(
        pageLines(lines, 4),
        QStringList({"@imageType=0", "@imageIndex=2", "@imageSource=image5.jpg",
                     "@thumbnailSource=thumbnail5.png", "@imageAudio=",
                     "/embeddeds/embedded@embeddedType=0", "/embeddeds/embedded@left=0.000000",
                     "/embeddeds/embedded@top=0.900000", "/embeddeds/embedded@width=1.000000",
                     "/embeddeds/embedded@height=0.100000", "/embeddeds/embedded@transparency=100",
                     "/embeddeds/embedded@linkType=0", "/embeddeds/embedded=1"}));
    // Four header lines, five attributes each for positions 2 and 3, and 13 lines for position 4;
    // no other lines are in the list.
    QCOMPARE(lines.size(), 4 + pageLines(lines, 0).size() + second.size() + 5 + 5 + 13);
}

// 0 gives a thumbnail for each page and shows thumbnails, 1 shows thumbnails but copies none per
// page, and 2 shows none.
void TestPageAssets::thumbnailSetting_data()
{
    QTest::addColumn<int>("createThumbnail");
    QTest::addColumn<QString>("showThumbnail");
    QTest::addColumn<QString>("thumbnailSource");
    QTest::newRow("one per page") << 0 << QStringLiteral("true")
                                  << QStringLiteral("thumbnail1.png");
    QTest::newRow("one icon for all") << 1 << QStringLiteral("true") << QString();
    QTest::newRow("none") << 2 << QStringLiteral("false") << QString();
}

void TestPageAssets::thumbnailSetting()
{
    QFETCH(int, createThumbnail);
    QFETCH(QString, showThumbnail);
    QFETCH(QString, thumbnailSource);
    TImageInfoPool pool;
    addPage(pool, 0, file(QStringLiteral("photo.png")), file(QStringLiteral("photo.png")));
    // An empty publish id still writes the attribute, as the last check shows.
    WritePageAssets(pool, assets(), QString(), settings(createThumbnail));
    const QStringList lines = FlattenXml(assets() + QStringLiteral("images.xml"));
    QVERIFY(lines.contains(QStringLiteral("images@showThumbnail=") + showThumbnail));
    QVERIFY(lines.contains(QStringLiteral("images/image@thumbnailSource=") + thumbnailSource));
    // Both thumbnail files exist exactly when the list names one.
    QCOMPARE(QFileInfo::exists(assets() + QStringLiteral("thumbnail1.png")),
             !thumbnailSource.isEmpty());
    // The reader's overview takes the larger thumbnail beside the small one.
    QCOMPARE(QFileInfo::exists(assets() + QStringLiteral("thumbnail1_large.jpg")),
             !thumbnailSource.isEmpty());
    QVERIFY(lines.contains(QStringLiteral("images@publishId=")));
}

void TestPageAssets::pictureMagazineDropsNativeLibs()
{
    // Pictures rendered from a PDF still need no PDF renderer in the app.
    TImageInfoPool pool;
    addPage(pool, 0, file(QStringLiteral("rendered1.jpg")), fPdfA, 0);
    WritePageAssets(pool, assets(), QString(), settings());
    // Only picture pages remain, so the lib folder and pdfjs are removed, while the page list is
    // still written.
    QVERIFY(!QFileInfo::exists(fStaging + QStringLiteral("/lib")));
    QVERIFY(!QFileInfo::exists(assets() + QStringLiteral("pdfjs")));
    QVERIFY(QFileInfo::exists(assets() + QStringLiteral("images.xml")));

    // A magazine without pages has nothing to show either.
    init();
    TImageInfoPool empty;
    WritePageAssets(empty, assets(), QString(), settings());
    QVERIFY(!QFileInfo::exists(fStaging + QStringLiteral("/lib")));
    QVERIFY(!QFileInfo::exists(assets() + QStringLiteral("pdfjs")));
    // Only the four header lines remain.
    QCOMPARE(FlattenXml(assets() + QStringLiteral("images.xml")).size(), 4);
}

// Each row breaks one copy. The message column is the expected text, with %1 as the source, %2 as
// the target and %3 as the error code.
void TestPageAssets::failedCopyStopsBeforeThePageList_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("message");
    QTest::newRow("page picture missing") << "page-missing"
                                          << "missing: %1";
    QTest::newRow("page picture not copied") << "image2.jpg"
                                             << "94 failed: %1 -> %2 (%3)";
    QTest::newRow("pdf missing") << "pdf-missing"
                                 << "missing: %1";
    QTest::newRow("pdf not copied") << "pdffile1.pdf"
                                    << "119 failed: %1 -> %2 (%3)";
    QTest::newRow("page audio not copied") << "audio2.wav"
                                           << "125 failed: %1 -> %2 (%3)";
    QTest::newRow("object picture not copied") << "embedded_image2_1.png"
                                               << "94 failed: %1 -> %2 (%3)";
    QTest::newRow("object video not copied") << "embedded_video2_2.mp4"
                                             << "136 failed: %1 -> %2 (%3)";
    QTest::newRow("object gif not copied") << "embedded_gif2_3.gif"
                                           << "139 failed: %1 -> %2 (%3)";
}

// Position 0 is a PDF page; position 1 is a picture page with audio, an image, a video and a GIF.
// The rows' names follow from this layout: embedded_video2_2.mp4 is page 2, object 2.
void TestPageAssets::failedCopyStopsBeforeThePageList()
{
    QFETCH(QString, broken);
    QFETCH(QString, message);
    TImageInfoPool pool;
    // In the "pdf-missing" row this PDF path does not exist.
    addPage(pool, 1, QString(),
            broken == QLatin1String("pdf-missing") ? file(QStringLiteral("absent.pdf")) : fPdfA);
    const QString picture = broken == QLatin1String("page-missing")
                                ? file(QStringLiteral("absent.jpg"))
                                : file(QStringLiteral("rendered1.jpg"));
    TImageInfo *page = addPage(pool, 0, picture, picture);
    page->setAudioFile(file(QStringLiteral("wave.wav")));
    addObject<TImageEmbeddedInfo>(*page, et_Image)
        ->setResourceFile(file(QStringLiteral("photo.png")));
    addObject<TVideoEmbeddedInfo>(*page, et_Video)
        ->setResourceFile(file(QStringLiteral("clip.mp4")));
    addObject<TGifEmbeddedInfo>(*page, et_Gif)->setResourceFile(file(QStringLiteral("anim.gif")));

    // A folder where the copy should go cannot be replaced by a file.
    QString source;
    QString target;
    // Rows that name a file with a dot break that copy; the two rows without a dot name a missing
    // source instead.
    if (broken.contains(QLatin1Char('.'))) {
        target = assets() + broken;
        // Creating target/inside leaves a folder that is not empty where the copy has to write its
        // file.
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
        const QMap<QString, QString> sources = {
            {"image2.jpg", picture},
            {"pdffile1.pdf", fPdfA},
            {"audio2.wav", file(QStringLiteral("wave.wav"))},
            {"embedded_image2_1.png", file(QStringLiteral("photo.png"))},
            {"embedded_video2_2.mp4", file(QStringLiteral("clip.mp4"))},
            {"embedded_gif2_3.gif", file(QStringLiteral("anim.gif"))}};
        // The source that the message must name for this target.
        source = sources.value(broken);
    } else {
        source =
            broken == QLatin1String("pdf-missing") ? file(QStringLiteral("absent.pdf")) : picture;
    }

    try {
        WritePageAssets(pool, assets(), QString(), settings());
        QFAIL("no error");
    } catch (const TError &error) {
        // The system's error code differs between systems; that there is one
        // is what counts.
        QString actual = error.message();
        // Only a trailing positive code in brackets is turned into "(code)", so a message without
        // such a code keeps its text and fails the comparison.
        actual.replace(QRegularExpression(QStringLiteral("\\([1-9][0-9]*\\)$")),
                       QStringLiteral("(code)"));
        // Copy failures name the source, the target and the code; missing files name only the
        // source.
        QCOMPARE(actual, message.contains(QLatin1String("%2"))
                             ? message.arg(source, target, QStringLiteral("code"))
                             : message.arg(source));
    }
    // The writer stopped before the page list, so images.xml was never written.
    QVERIFY(!QFileInfo::exists(assets() + QStringLiteral("images.xml")));
}

void TestPageAssets::pageLinkTargets_data()
{
    QTest::addColumn<QString>("resourceFile");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written"); // empty: the writer refuses
    const QString pdf = QStringLiteral("/m/Harbour.pdf");
    QTest::newRow("shown page") << pdf << 0 << QStringLiteral("2") << QStringLiteral("1");
    QTest::newRow("page not in the magazine")
        << pdf << 0 << QStringLiteral("9") << QStringLiteral("-1");
    QTest::newRow("other file's page")
        << QStringLiteral("/m/other.pdf") << 0 << QStringLiteral("2") << QStringLiteral("-1");
    // Page 1 of other.pdf is the third page itself, at position 2.
    QTest::newRow("own page") << QStringLiteral("/m/other.pdf") << 0 << QStringLiteral("1")
                              << QStringLiteral("2");
    // "LOUD.PDF" is still treated as a PDF: its page 2 is looked up and, since it is not in the
    // magazine, gives -1.
    QTest::newRow("upper-case extension")
        << QStringLiteral("/m/LOUD.PDF") << 0 << QStringLiteral("2") << QStringLiteral("-1");
    // A page link with a non-numeric value on a PDF page makes the writer throw, while a picture
    // page passes the same value through unchanged.
    QTest::newRow("not a number") << pdf << 0 << QStringLiteral("two") << QString();
    // Web links (type 1) keep their value as it is.
    QTest::newRow("web address kept") << pdf << 1 << QStringLiteral("https://a.b/?c=1&d=2")
                                      << QStringLiteral("https://a.b/?c=1&d=2");
    QTest::newRow("picture page passes through")
        << QStringLiteral("/m/picture.jpg") << 0 << QStringLiteral("two") << QStringLiteral("two");
}

void TestPageAssets::pageLinkTargets()
{
    QFETCH(QString, resourceFile);
    QFETCH(int, linkType);
    QFETCH(QString, value);
    QFETCH(QString, written);
    // Magazine: page 1 of the file at position 0, page 2 at position 1.
    TImageInfoPool pool;
    addPage(pool, 1, QString(), QStringLiteral("/m/Harbour.pdf"), 0);
    addPage(pool, 1, QString(), QStringLiteral("/m/Harbour.pdf"), 1);
    addPage(pool, 0, QString(), resourceFile, 0);
    // One link, placed by its first field, 2, on the page that is read back below.
    const TLinkResponseList links = {{2, 0.5, 0.5, 0.25, 0.25, linkType, value}};
    const QString list = assets() + QStringLiteral("images.xml");
    try {
        // The list is written from the given link list; the /m/ files do not exist on disk.
        WriteImageList(pool.list(), list, links, QString(), settings());
        QVERIFY2(!written.isEmpty(), "the link should have been refused");
    } catch (const TError &error) {
        // A refused link must name the bad value and leave no list behind.
        QVERIFY2(written.isEmpty(), qPrintable(error.message()));
        QVERIFY(error.message().contains(value));
        QVERIFY(!QFileInfo::exists(list));
        return;
    }
    const QStringList lines = pageLines(FlattenXml(list), 2);
    // The link's value is the page's last line.
    QCOMPARE(lines.last(), QStringLiteral("/embeddeds/embedded=") + written);
    QVERIFY(lines.contains(QStringLiteral("/embeddeds/embedded@linkType=%1").arg(linkType)));
}

void TestPageAssets::objectWithoutParentSizeStaysOnThePage()
{
    TImageInfoPool pool;
    TImageInfo *page = addPage(pool, 0, QString(), QString());
    auto *link = addObject<TLinkEmbeddedInfo>(*page, et_Link);
    // A parent size of 0 gives coordinates of 0 instead of a ratio, so left 10 and width 20 both
    // come out as 0.000000.
    link->setParent_width(0);
    link->setParent_height(0);
    link->setLeft(10);
    link->setWidth(20);
    const QString list = assets() + QStringLiteral("images.xml");
    WriteImageList(pool.list(), list, {}, QString(), settings());
    const QStringList lines = pageLines(FlattenXml(list), 0);
    QVERIFY(lines.contains(QStringLiteral("/embeddeds/embedded@left=0.000000")));
    QVERIFY(lines.contains(QStringLiteral("/embeddeds/embedded@width=0.000000")));
}

// The low byte is read as red, the next byte as green and the third as blue, and alpha is set to
// FF; the result is read as signed. 0x0000FF gives 0xFFFF0000, which is -65536, and black gives
// 0xFF000000, which is -16777216.
void TestPageAssets::colorToArgb_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<qint32>("argb");
    QTest::newRow("red") << quint32(0x0000FF) << qint32(-65536);
    QTest::newRow("green") << quint32(0x00FF00) << qint32(-16711936);
    QTest::newRow("blue") << quint32(0xFF0000) << qint32(-16776961);
    QTest::newRow("white") << quint32(0xFFFFFF) << qint32(-1);
    QTest::newRow("black") << quint32(0) << qint32(-16777216);
    // The top byte of the input is dropped, so 0xFF0000FF gives the same result as red.
    QTest::newRow("system colour bits ignored") << quint32(0xFF0000FF) << qint32(-65536);
}

void TestPageAssets::colorToArgb()
{
    QFETCH(quint32, color);
    QFETCH(qint32, argb);
    QCOMPARE(ColorToArgb(color), argb);
}

// Runs the cases under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPageAssets)
#include "tst_pageassets.moc"
