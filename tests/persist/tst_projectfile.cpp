/*
 * Tests saving and loading a magazine project as XML. SaveProjectFile writes a TUser's settings, a
 * TCustomContent's properties and the pages with their embedded objects. LoadProjectFile reads
 * them back into a TUser, TCustomContent and TImageInfoPool, and throws TError on input it cannot
 * accept. The tests work in a temporary folder that is also used as HOME. They create real files
 * on disk, because the loader drops pages whose picture is missing and looks for stored paths in
 * the project's folder. The cases cover byte-exact round trips, the written layout, boolean and
 * integer parsing, loads that stop, partial loads, progress reporting and path resolution.
 */
#include "model/customcontent.h"
#include "model/embeddedinfo.h"
#include "model/gifembeddedinfo.h"
#include "model/imageinfopool.h"
#include "persist/projectfile.h"
#include "persist/user.h"
#include "toolchain/apperror.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array if the file cannot be opened, so a failed read shows up as a mismatch in
// the comparison that uses it.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Truncate makes sure that rewriting hand.xml with a shorter text never leaves the tail of an
// earlier, longer one.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Creates the parent folders first, because tests put pictures in subfolders such as pages/ and
// current/elsewhere-only/. A small filled image is enough to give the loader a real picture file.
void MakePicture(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 10, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path));
}

// Two frames of 2 x 2 pixels, encoded with a clear code before each pixel.
QByteArray TwoFrameGif()
{
    return QByteArray::fromHex(
        "47494638396102000200f10000ff00000000ffffffff00000021f90400050000002c000000000200020000"
        "0204044110050021f90400050000002c00000000020002000002040cc33005003b");
}

// A project file with the given config, cover and images content.
QByteArray ProjectText(const QByteArray &config, const QByteArray &cover, const QByteArray &images)
{
    // The config, cover and images pieces are pasted in unchanged, so tests can inject malformed
    // or missing children. An empty cover argument gives a project with no cover element at all.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><config>" + config + "</config>" +
           cover + "<images>" + images + "</images></project>\n";
}

// The default booleans hold one valid value for each of the six cover flags. Tests replace the
// first part to vary one flag, or the second part to leave out international or custom.
QByteArray CoverText(const QByteArray &booleans = "<addCover>True</addCover>"
                                                  "<showAuthor>True</showAuthor>"
                                                  "<showBlog>False</showBlog>"
                                                  "<showContact>False</showContact>"
                                                  "<lockOrientation>False</lockOrientation>"
                                                  "<needAudio>false</needAudio>",
                     const QByteArray &rest = "<international/><custom/>")
{
    return "<cover>" + booleans + rest + "</cover>";
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private:
    // Removed with everything in it when the test object is destroyed. Every file the tests create
    // lies below it.
    QTemporaryDir fDir;
    // The temporary folder with a trailing slash, so path() can append file names directly.
    QString fFolder;

    QString path(const QString &name) const { return fFolder + name; }

    // A magazine with every kind of object and non-default settings.
    void FillMagazine(TUser &user, TCustomContent &custom, TImageInfoPool &pool,
                      const QString &folder)
    {
        // The ampersand and angle brackets check that the name is escaped on save and read back
        // unchanged.
        user.ApplicationName = "Sea & <Sky>";
        user.VersionCode = 12;
        user.VersionName = "2.1";
        user.packageName = "seasky";
        user.PackagePrefix = "com.korvane.magazine";
        user.loadingIcon = folder + "load.png";
        user.createThumbnail = 2;
        user.magazineType = 1;
        user.admobPublishId = "pub-123";
        user.textDirection = 1;
        user.addCover = false;
        user.showBlog = true;
        user.coverPath = folder + "cover.png";
        user.lockOrientation = true;
        user.orientationType = 1;
        user.needAudio = true;
        user.in_Start = "Los";
        user.in_DelBookMark = "Weg?";
        user.author = "Ann";
        // The "<br>" here is plain text that must be escaped, not markup.
        user.description = "one<br>two";
        user.blog_url = "https://blog.example.org";
        user.contact_email = "ann@example.org";
        custom.Add({"issue", "4"});
        // An empty key, plus an ampersand and double quotes in the value, test the escaping of
        // attribute values.
        custom.Add({"", "empty key & \"quote\""});

        auto *page = new TImageInfo;
        page->setResourceImage(folder + "p1.png");
        page->setResourceFile(folder + "p1.png");
        page->setAudioFile(folder + "p1.wav");
        // The CR LF pair must survive, since the round trip compares the saved files byte for
        // byte.
        page->setSearchText("harbour\r\nlights");
        auto link = std::make_unique<TLinkEmbeddedInfo>();
        link->setLinkType(elk_page);
        link->setLinkDest("3");
        // These values test the two-decimal cut. 12.3456 is written as 12.34, 0.005 and 1e-7 as
        // 0.00, and 99.999 as 99.99.
        link->setLeft(12.3456);
        link->setTop(0.005);
        link->setWidth(1e-7);
        link->setHeight(99.999);
        link->setParent_width(400);
        link->setParent_height(560);
        page->embeddedInfos().Add(std::move(link), et_Link);
        auto text = std::make_unique<TTextEmbeddedInfo>();
        // The text contains the CDATA end marker "]]>" and must still read back unchanged.
        text->setText("a ]]> b");
        text->setFontType(2);
        text->setFontSize(8.5);
        // 0x000000FF is written as fontColor="255".
        text->setFontColor(0x000000FF);
        text->setBold(true);
        text->setUnderline(true);
        text->setBackgroundColor(16777215);
        text->setTransparency(40);
        page->embeddedInfos().Add(std::move(text), et_Text);
        // This link is deleted below. Its destination "gone" must not appear anywhere in the saved
        // file.
        auto deleted = std::make_unique<TLinkEmbeddedInfo>();
        deleted->setLinkDest("gone");
        page->embeddedInfos().Add(std::move(deleted), et_Link);
        auto picture = std::make_unique<TImageEmbeddedInfo>();
        picture->setResourceFile(folder + "buoy.png");
        picture->setClickType(1);
        picture->setClickDesc("https://example.org");
        page->embeddedInfos().Add(std::move(picture), et_Image);
        // An image object with no file and no click type set. It is saved with an empty
        // imageSource and clickType -1.
        page->embeddedInfos().Add(std::make_unique<TImageEmbeddedInfo>(), et_Image);
        auto webAudio = std::make_unique<TAudioEmbeddedInfo>();
        // A from-web audio keeps its URL as stored; it is not looked for in the project folder
        // after a move.
        webAudio->setResourceType(ert_FromWeb);
        webAudio->setResourceFile("https://example.org/a.mp3");
        page->embeddedInfos().Add(std::move(webAudio), et_Audio);
        auto video = std::make_unique<TVideoEmbeddedInfo>();
        video->setResourceFile(folder + "clip.mp4");
        page->embeddedInfos().Add(std::move(video), et_Video);
        auto gif = std::make_unique<TGifEmbeddedInfo>();
        gif->setResourceFile(folder + "flag.gif");
        gif->setInterval(150);
        gif->stopTimer();
        page->embeddedInfos().Add(std::move(gif), et_Gif);
        // Once index 2 is removed, seven objects remain: link, text, picture, empty image, web
        // audio, video and gif, at indexes 0 to 6.
        page->embeddedInfos().Delete(2); // not the last: only flagged
        pool.put(page);

        // A page of type irt_Pdf. It is written with imageType="1" and read back with resource
        // index 4.
        auto *pdfPage = new TImageInfo;
        pdfPage->setResourceType(irt_Pdf);
        pdfPage->setResourceImage(folder + "p2.png");
        pdfPage->setResourceFile(folder + "doc.pdf");
        pdfPage->setResourceIndex(4);
        pool.put(pdfPage);
    }

    // Creates every file FillMagazine refers to except load.png, so that pages are kept on load
    // and each file can be found again after a move. Only the gif's contents matter: it must hold
    // two frames.
    void MakeFiles(const QString &folder)
    {
        MakePicture(folder + "p1.png");
        MakePicture(folder + "p2.png");
        MakePicture(folder + "buoy.png");
        MakePicture(folder + "cover.png");
        WriteAll(folder + "p1.wav", "RIFF");
        WriteAll(folder + "clip.mp4", "film");
        WriteAll(folder + "doc.pdf", "%PDF-1.4");
        WriteAll(folder + "flag.gif", TwoFrameGif());
    }

    // Loads a hand-written project text and returns what the pool got.
    void Load(const QByteArray &text, TUser &user, TCustomContent &custom, TImageInfoPool &pool)
    {
        // Always writes hand.xml in the temporary folder, which loadStops expects to find in the
        // error message.
        const QString file = path("hand.xml");
        WriteAll(file, text);
        LoadProjectFile(file, user, custom, pool);
    }

    // Writes page.png on each call so the page is never dropped as missing. It returns an image
    // element that points at that file, with the given attributes and children.
    QByteArray PageImage(const QByteArray &attributes, const QByteArray &children = "")
    {
        MakePicture(path("page.png"));
        return "<image imageShow=\"" + path("page.png").toUtf8() + "\" " + attributes + ">" +
               children + "</image>";
    }

private slots:
    void initTestCase()
    {
        // Test mode and a temporary HOME keep any standard-path files written during the tests out
        // of the real user's folders.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", fDir.path().toLocal8Bit());
        fFolder = fDir.path() + "/";
    }

    void roundTripGivesTheSameBytes()
    {
        const QString folder = path("trip/");
        QDir().mkpath(folder);
        MakeFiles(folder);
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        FillMagazine(user, custom, pool, folder);
        // The first save writes a.xml from the objects built in memory.
        QVERIFY(SaveProjectFile(folder + "a.xml", user, custom, pool.list()));

        TUser loaded;
        TCustomContent loadedCustom;
        TImageInfoPool loadedPool;
        const TProjectLoadResult result =
            LoadProjectFile(folder + "a.xml", loaded, loadedCustom, loadedPool);
        QVERIFY(result.hasCover);
        // Saving what was loaded must give identical bytes. Values that were cut or normalised on
        // the first save therefore have to be stable when saved a second time.
        QVERIFY(SaveProjectFile(folder + "b.xml", loaded, loadedCustom, loadedPool.list()));
        QCOMPARE(ReadAll(folder + "b.xml"), ReadAll(folder + "a.xml"));

        // The values themselves, where the file changes them on the way.
        QCOMPARE(loaded.ApplicationName, QString("Sea & <Sky>"));
        QCOMPARE(loaded.VersionCode, 12);
        QCOMPARE(loaded.textDirection, 1);
        QCOMPARE(loaded.addCover, false);
        QCOMPARE(loaded.needAudio, true);
        QCOMPARE(loaded.in_DelBookMark, QString("Weg?"));
        QCOMPARE(loadedCustom.Count(), 2);
        QCOMPARE(loadedCustom.customList().at(1).value, QString("empty key & \"quote\""));
        QCOMPARE(loadedPool.list().size(), 2);
        const TImageInfo *page = loadedPool.list().first();
        QCOMPARE(page->searchText(), QString("harbour\r\nlights"));
        const TEmbeddedInfos &infos = page->embeddedInfos();
        QCOMPARE(infos.Count(), 7); // the flagged object is gone
        const auto *link = static_cast<const TLinkEmbeddedInfo *>(infos.getEmbeddedInfo(0));
        QCOMPARE(link->left(), 12.34); // cut, not rounded
        // 0.005 and 1e-7 both become 0 once cut to two decimals.
        QCOMPARE(link->top(), 0.0);
        QCOMPARE(link->width(), 0.0);
        QCOMPARE(link->height(), 99.99);
        QCOMPARE(link->linkType(), elk_page);
        const auto *text = static_cast<const TTextEmbeddedInfo *>(infos.getEmbeddedInfo(1));
        QCOMPARE(text->text(), QString("a ]]> b"));
        QCOMPARE(text->fontSize(), 8.5);
        QCOMPARE(text->fontColor(), quint32(0xFF));
        QCOMPARE(text->transparency(), 40);
        // Index 2 is now the picture, because the deleted link no longer takes a slot.
        QCOMPARE(infos.getEmbeddedType(2), int(et_Image));
        const auto *noClick = static_cast<const TImageEmbeddedInfo *>(infos.getEmbeddedInfo(3));
        // -1 is what the image without a click type was saved with.
        QCOMPARE(noClick->clickType(), qint8(-1));
        const auto *gif = static_cast<const TGifEmbeddedInfo *>(infos.getEmbeddedInfo(6));
        QCOMPARE(gif->interval(), 150);
        // The two frames match the two-frame GIF that MakeFiles writes.
        QCOMPARE(gif->frameCount(), 2);
        const TImageInfo *pdfPage = loadedPool.list().at(1);
        QCOMPARE(pdfPage->resourceType(), int(irt_Pdf));
        QCOMPARE(pdfPage->resourceIndex(), 4);
    }

    // Texts a user types or a PDF yields survive a save and load, line
    // breaks included; what XML cannot hold is left out, so the file loads.
    void textsSurviveSaveAndLoad_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("CR LF") << "first\r\nsecond\r\n"
                               << "first\r\nsecond\r\n";
        QTest::newRow("form feed") << "end of page\fnext page"
                                   << "end of pagenext page";
        // NUL, ESC and U+FFFF are not allowed in XML 1.0, so only "abc" comes back.
        QTest::newRow("control characters")
            << QString("a") + QChar(0) + "b" + QChar(0x1b) + QChar(0xFFFF) + "c"
            << "abc";
    }

    // The same text goes into the application name, author, a custom key and value, the page
    // search text, a text object and a link destination. Each of these writers must filter it the
    // same way.
    void textsSurviveSaveAndLoad()
    {
        QFETCH(QString, typed);
        QFETCH(QString, loaded);
        const QString folder = path("texts/");
        QDir().mkpath(folder);
        MakePicture(folder + "p.png");
        TUser user;
        user.ApplicationName = typed;
        user.author = typed;
        TCustomContent custom;
        custom.Add({typed, typed});
        TImageInfoPool pool;
        auto *page = new TImageInfo;
        page->setResourceImage(folder + "p.png");
        page->setSearchText(typed);
        auto text = std::make_unique<TTextEmbeddedInfo>();
        text->setText(typed);
        page->embeddedInfos().Add(std::move(text), et_Text);
        auto link = std::make_unique<TLinkEmbeddedInfo>();
        link->setLinkDest(typed);
        page->embeddedInfos().Add(std::move(link), et_Link);
        pool.put(page);
        QVERIFY(SaveProjectFile(folder + "t.xml", user, custom, pool.list()));

        TUser readUser;
        TCustomContent readCustom;
        TImageInfoPool readPool;
        // The result is not checked, but a file that fails to parse would throw TError here and
        // fail the test.
        LoadProjectFile(folder + "t.xml", readUser, readCustom, readPool);
        QCOMPARE(readUser.ApplicationName, loaded);
        QCOMPARE(readUser.author, loaded);
        QCOMPARE(readCustom.customList().at(0).key, loaded);
        QCOMPARE(readCustom.customList().at(0).value, loaded);
        QCOMPARE(readPool.list().size(), 1);
        const TImageInfo *readPage = readPool.list().first();
        QCOMPARE(readPage->searchText(), loaded);
        const TEmbeddedInfos &infos = readPage->embeddedInfos();
        QCOMPARE(static_cast<const TTextEmbeddedInfo *>(infos.getEmbeddedInfo(0))->text(), loaded);
        QCOMPARE(static_cast<const TLinkEmbeddedInfo *>(infos.getEmbeddedInfo(1))->linkDest(),
                 loaded);
    }

    void writtenFormat()
    {
        const QString folder = path("format/");
        QDir().mkpath(folder);
        MakeFiles(folder);
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        FillMagazine(user, custom, pool, folder);
        QVERIFY(SaveProjectFile(folder + "f.xml", user, custom, pool.list()));
        const QByteArray text = ReadAll(folder + "f.xml");
        // The declaration must be the very first bytes, with "utf-8" in lower case.
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
        // Each piece may appear anywhere in the file. Cover flags are written as True or False,
        // except needAudio as lower-case true. Coordinates use two decimals, and the image object
        // without a click type gives clickType -1 with empty CDATA.
        const char *const expected[] = {
            "<needAudio><![CDATA[true]]></needAudio>",
            "<addCover><![CDATA[False]]></addCover>",
            "<lockOrientation><![CDATA[True]]></lockOrientation>",
            "<textDirection><![CDATA[1]]></textDirection>",
            "<property key=\"issue\" value=\"4\"/>",
            "<embedded embeddedType=\"0\" parent_width=\"400.00\" parent_height=\"560.00\" "
            "left=\"12.34\" top=\"0.00\" width=\"0.00\" height=\"99.99\" transparency=\"100\" "
            "linkType=\"0\"><![CDATA[3]]></embedded>",
            "fontType=\"2\" fontSize=\"8.50\" fontColor=\"255\" bold=\"True\" italic=\"False\" "
            "underline=\"True\" fillBackground=\"False\" backgroundColor=\"16777215\"",
            "imageSource=\"\" clickType=\"-1\"><![CDATA[]]></embedded>",
            "resourceType=\"1\"><![CDATA[https://example.org/a.mp3]]></embedded>",
            "interval=\"150\">",
            "imageType=\"1\"",
        };
        // QVERIFY2 prints the piece that was not found.
        for (const char *piece : expected)
            QVERIFY2(text.contains(piece), piece);
        // The deleted link's destination must be left out completely, not just marked as deleted.
        QVERIFY(!text.contains("gone"));
        // Children of the root and of "cover" in their fixed order.
        QVERIFY(text.indexOf("<config>") < text.indexOf("<cover>"));
        QVERIFY(text.indexOf("<cover>") < text.indexOf("<images>"));
        QVERIFY(text.indexOf("<international>") < text.indexOf("<author>"));
        QVERIFY(text.indexOf("<custom>") < text.indexOf("<blogurl>"));
        QVERIFY(text.indexOf("<start>") < text.indexOf("<needtitle>"));
    }

    // Accepted forms are True or False in any letter case, and integers where any non-zero value,
    // -3 included, is true. Empty text or another word stops the load.
    void booleans_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("value");
        QTest::newRow("True") << QByteArray("True") << true << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << true << true;
        QTest::newRow("false") << QByteArray("false") << true << false;
        QTest::newRow("1") << QByteArray("1") << true << true;
        QTest::newRow("0") << QByteArray("0") << true << false;
        QTest::newRow("-3") << QByteArray("-3") << true << true;
        QTest::newRow("empty") << QByteArray("") << false << false;
        QTest::newRow("word") << QByteArray("yes") << false << false;
    }

    void booleans()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, loads);
        QFETCH(bool, value);
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        // Only showBlog varies. The other five flags keep valid values, so a throw can only come
        // from the tested text.
        const QByteArray cover = CoverText("<addCover>True</addCover><showAuthor>True</showAuthor>"
                                           "<showBlog>" +
                                           text +
                                           "</showBlog>"
                                           "<showContact>False</showContact>"
                                           "<lockOrientation>False</lockOrientation>"
                                           "<needAudio>false</needAudio>");
        // An empty config is accepted, so only the cover decides whether the load succeeds.
        const QByteArray project = ProjectText("", cover, "");
        if (!loads) {
            QVERIFY_THROWS_EXCEPTION(TError, Load(project, user, custom, pool));
            return;
        }
        Load(project, user, custom, pool);
        QCOMPARE(user.showBlog, value);
    }

    // Rows show field-specific fallbacks. On letters or empty text, VersionCode becomes 1 and
    // CreateThumbnail 0. textDirection becomes 0 when empty but stops the load on letters. A value
    // past int's range always stops the load.
    void integers_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("value");
        QTest::newRow("version code")
            << QByteArray("VersionCode") << QByteArray("41") << true << 41;
        QTest::newRow("version code, letters")
            << QByteArray("VersionCode") << QByteArray("abc") << true << 1;
        QTest::newRow("version code, empty")
            << QByteArray("VersionCode") << QByteArray("") << true << 1;
        QTest::newRow("thumbnail, letters")
            << QByteArray("CreateThumbnail") << QByteArray("x") << true << 0;
        QTest::newRow("magazine type, negative")
            << QByteArray("magazineType") << QByteArray("-1") << true << -1;
        QTest::newRow("direction, empty")
            << QByteArray("textDirection") << QByteArray("") << true << 0;
        QTest::newRow("direction, letters")
            << QByteArray("textDirection") << QByteArray("rtl") << false << 0;
        // Too large to hold: never silently the default.
        QTest::newRow("version code beyond the range")
            << QByteArray("VersionCode") << QByteArray("2147483648") << false << 0;
        // Twenty nines is past even the 64-bit range, so this row covers text that no integer type
        // can hold.
        QTest::newRow("version code far beyond the range")
            << QByteArray("VersionCode") << QByteArray("99999999999999999999") << false << 0;
    }

    void integers()
    {
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, text);
        QFETCH(bool, loads);
        QFETCH(int, value);
        TUser user;
        // Each field starts at a value no row expects, so a row passes only if the load really set
        // the field.
        user.VersionCode = 99;
        user.createThumbnail = 5;
        user.magazineType = 5;
        user.textDirection = 5;
        TCustomContent custom;
        TImageInfoPool pool;
        const QByteArray project =
            ProjectText("<" + element + ">" + text + "</" + element + ">", "", "");
        if (!loads) {
            QVERIFY_THROWS_EXCEPTION(TError, Load(project, user, custom, pool));
            return;
        }
        Load(project, user, custom, pool);
        // The hash maps each element name to the field it fills, so one row layout serves all four
        // fields.
        const QHash<QByteArray, int> fields = {{"VersionCode", user.VersionCode},
                                               {"CreateThumbnail", user.createThumbnail},
                                               {"magazineType", user.magazineType},
                                               {"textDirection", user.textDirection}};
        QCOMPARE(fields.value(element), value);
    }

    // Every row must end in a TError whose message names the file. The rows cover malformed XML, a
    // wrong root, a missing config or images element, an incomplete cover, objects missing
    // required attributes or holding non-numbers, and 70,000 nested image elements.
    void loadStops_data()
    {
        QTest::addColumn<QByteArray>("content");
        // %1 is replaced in each row with the attributes of a single embedded object.
        const QByteArray page = "<image imageShow=\"x\" imageType=\"0\" imageIndex=\"0\">"
                                "<embeddeds><embedded %1/></embeddeds></image>";
        QTest::newRow("not XML") << QByteArray("<project><config>");
        QTest::newRow("other root") << QByteArray("<Configs><config/><images/></Configs>");
        QTest::newRow("no config") << QByteArray("<project><images/></project>");
        QTest::newRow("no images") << QByteArray("<project><config/></project>");
        // A cover with both child lists but none of the six flags.
        QTest::newRow("cover without a flag")
            << ProjectText("", "<cover><international/><custom/></cover>", "");
        QTest::newRow("cover without international")
            << ProjectText("",
                           CoverText(QByteArray("<addCover>1</addCover><showAuthor>1</showAuthor>"
                                                "<showBlog>1</showBlog><showContact>1</showContact>"
                                                "<lockOrientation>1</lockOrientation>"
                                                "<needAudio>1</needAudio>"),
                                     "<custom/>"),
                           "");
        QTest::newRow("cover without custom")
            << ProjectText("",
                           CoverText(QByteArray("<addCover>1</addCover><showAuthor>1</showAuthor>"
                                                "<showBlog>1</showBlog><showContact>1</showContact>"
                                                "<lockOrientation>1</lockOrientation>"
                                                "<needAudio>1</needAudio>"),
                                     "<international/>"),
                           "");
        QTest::newRow("object without kind")
            << ProjectText("", "", QByteArray(page).replace("%1", "left=\"1\""));
        QTest::newRow("link without link type")
            << ProjectText("", "", QByteArray(page).replace("%1", "embeddedType=\"0\""));
        // fontColor must be a number, so "red" stops the load even though every other text
        // attribute is present.
        QTest::newRow("text with a bad colour") << ProjectText(
            "", "",
            QByteArray(page).replace("%1", "embeddedType=\"1\" fontType=\"0\" fontColor=\"red\" "
                                           "bold=\"True\" italic=\"True\" underline=\"True\" "
                                           "fillBackground=\"True\" backgroundColor=\"0\""));
        QTest::newRow("bad transparency")
            << ProjectText("", "",
                           QByteArray(page).replace(
                               "%1", "embeddedType=\"0\" linkType=\"1\" transparency=\"half\""));
        // Deep nesting must end in TError, like any other bad input, rather than ending the
        // process.
        QTest::newRow("nested 70,000 levels") << ProjectText(
            "", "", QByteArray("<image>").repeated(70000) + QByteArray("</image>").repeated(70000));
    }

    void loadStops()
    {
        QFETCH(QByteArray, content);
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        try {
            Load(content, user, custom, pool);
            QFAIL("the load went through");
        } catch (const TError &error) {
            // The message must include the full path of the file that failed.
            QVERIFY(error.message().contains(path("hand.xml")));
        }
    }

    void missingFileStopsTheLoad()
    {
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        // A path that does not exist throws instead of giving an empty project.
        QVERIFY_THROWS_EXCEPTION(TError, LoadProjectFile(path("nowhere.xml"), user, custom, pool));
    }

    // A load that stops is not rolled back. Config values and pages read before the bad object
    // stay in the outputs.
    void whatWasReadBeforeAStopStays()
    {
        TUser user;
        TCustomContent custom;
        custom.Add({"kept", "1"});
        TImageInfoPool pool;
        const QByteArray good = PageImage("imageType=\"0\" imageIndex=\"0\"");
        // embeddedType="x" is not a number, so reading the second page throws.
        const QByteArray bad =
            PageImage("imageType=\"0\"", "<embeddeds><embedded embeddedType=\"x\"/></embeddeds>");
        const QByteArray project =
            ProjectText("<ApplicationName>Read</ApplicationName>", "", good + bad);
        QVERIFY_THROWS_EXCEPTION(TError, Load(project, user, custom, pool));
        QCOMPARE(user.ApplicationName, QString("Read"));
        // Only the first page reached the pool; the second stopped partway through.
        QCOMPARE(pool.list().size(), 1);
        // Without a "cover" the custom list keeps its rows.
        QCOMPARE(custom.Count(), 1);
    }

    // Without imageType the page is read as type 0. The PDF source, index, audio file and search
    // text are all dropped, even though the audio file exists, and only the picture is kept.
    void pageWithoutTypeStillLoads()
    {
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        WriteAll(path("a.wav"), "RIFF");
        const QByteArray page = PageImage("imageSource=\"/x.pdf\" imageIndex=\"3\" imageAudio=\"" +
                                              path("a.wav").toUtf8() + "\"",
                                          "<searchText>words</searchText><embeddeds/>");
        Load(ProjectText("", "", page), user, custom, pool);
        QCOMPARE(pool.list().size(), 1);
        const TImageInfo *info = pool.list().first();
        QCOMPARE(info->resourceType(), 0);
        QCOMPARE(info->resourceFile(), QString());
        QCOMPARE(info->resourceIndex(), 0);
        QCOMPARE(info->audioFile(), QString());
        QCOMPARE(info->searchText(), QString());
        QCOMPARE(info->resourceImage(), path("page.png"));
    }

    void objectsOfUnknownKindAreSkipped()
    {
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        // The object of type 9 is skipped without an error, so the link and image after it land at
        // indexes 0 and 1.
        const QByteArray page = PageImage(
            "imageType=\"0\" imageIndex=\"0\"",
            "<embeddeds><embedded embeddedType=\"9\"/>"
            "<embedded embeddedType=\"0\" linkType=\"1\"><![CDATA[https://a.example]]></embedded>"
            "<embedded embeddedType=\"2\" imageSource=\"\" clickType=\"-1\"/></embeddeds>");
        Load(ProjectText("", "", page), user, custom, pool);
        const TEmbeddedInfos &infos = pool.list().first()->embeddedInfos();
        QCOMPARE(infos.Count(), 2);
        QCOMPARE(infos.getEmbeddedType(0), int(et_Link));
        QCOMPARE(infos.getEmbeddedType(1), int(et_Image));
    }

    void pagesWithoutPictureAreDropped()
    {
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        // Counts the progress callbacks, one for each image element.
        int calls = 0;
        // Three pages: an existing picture, a missing one, and the older form with the path in
        // CDATA.
        const QByteArray images =
            PageImage("imageType=\"0\" imageIndex=\"0\"") +
            "<image imageShow=\"/nowhere/gone.png\" imageType=\"0\" imageIndex=\"0\"/>" +
            // Older files keep the picture path as the element's text.
            "<image imageType=\"0\" imageIndex=\"0\"><![CDATA[" + path("page.png").toUtf8() +
            "]]></image>";
        WriteAll(path("hand.xml"), ProjectText("", "", images));
        const TProjectLoadResult result =
            LoadProjectFile(path("hand.xml"), user, custom, pool, [&](int position, int count) {
                QCOMPARE(position, ++calls);
                QCOMPARE(count, 3);
            });
        QCOMPARE(calls, 3);
        QCOMPARE(pool.list().size(), 2);
        // The third page, read from CDATA, becomes the second page in the pool.
        QCOMPARE(pool.list().at(1)->resourceImage(), path("page.png"));
        // The caller learns which page went and what was looked for.
        QCOMPARE(result.missingPages.size(), 1);
        QCOMPARE(result.missingPages.first().position, 2);
        // The position counts image elements from 1. The picture is where the file was looked for
        // in the project folder, not the stored /nowhere path.
        QCOMPARE(result.missingPages.first().picture, path("gone.png"));
    }

    void movedProjectFindsItsFiles()
    {
        const QString before = path("before/");
        const QString after = path("after/");
        QDir().mkpath(before);
        MakeFiles(before);
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        FillMagazine(user, custom, pool, before);
        QVERIFY(SaveProjectFile(before + "m.xml", user, custom, pool.list()));
        // Renaming the folder makes every stored absolute path stale, so the loader must find each
        // file beside the moved project file.
        QVERIFY(QDir().rename(before, after));

        TUser loaded;
        TCustomContent loadedCustom;
        TImageInfoPool loadedPool;
        LoadProjectFile(after + "m.xml", loaded, loadedCustom, loadedPool);
        // Both pages are kept because their pictures are found in the new folder.
        QCOMPARE(loadedPool.list().size(), 2);
        QCOMPARE(loaded.coverPath, after + "cover.png");
        const TImageInfo *page = loadedPool.list().first();
        QCOMPARE(page->resourceImage(), after + "p1.png");
        QCOMPARE(page->resourceFile(), after + "p1.png");
        QCOMPARE(page->audioFile(), after + "p1.wav");
        const TEmbeddedInfos &infos = page->embeddedInfos();
        QCOMPARE(static_cast<const TImageEmbeddedInfo *>(infos.getEmbeddedInfo(2))->resourceFile(),
                 after + "buoy.png");
        QCOMPARE(static_cast<const TMediaEmbeddedInfo *>(infos.getEmbeddedInfo(4))->resourceFile(),
                 QString("https://example.org/a.mp3"));
        QCOMPARE(static_cast<const TMediaEmbeddedInfo *>(infos.getEmbeddedInfo(5))->resourceFile(),
                 after + "clip.mp4");
        const auto *gif = static_cast<const TGifEmbeddedInfo *>(infos.getEmbeddedInfo(6));
        QCOMPARE(gif->resourceFile(), after + "flag.gif");
        QCOMPARE(gif->frameCount(), 2);
        QCOMPARE(loadedPool.list().at(1)->resourceFile(), after + "doc.pdf");
        // Icons are not looked for: they are not part of a moved magazine.
        QCOMPARE(loaded.loadingIcon, before + "load.png");
    }

    // When the gif file is missing, its stored frame paths are kept and each is resolved like any
    // other path. frame0.png is found in the project folder, and frame1.png, which exists nowhere,
    // still maps to that folder.
    void gifWithoutFileKeepsStoredFrames()
    {
        TUser user;
        TCustomContent custom;
        TImageInfoPool pool;
        MakePicture(path("frame0.png"));
        const QByteArray page = PageImage(
            "imageType=\"0\" imageIndex=\"0\"",
            "<embeddeds><embedded embeddedType=\"5\" resourceFile=\"/gone/anim.gif\" "
            "interval=\"80\"><frames><frame><![CDATA[/gone/frame0.png]]></frame>"
            "<frame><![CDATA[/gone/frame1.png]]></frame></frames></embedded></embeddeds>");
        Load(ProjectText("", "", page), user, custom, pool);
        const auto *gif = static_cast<const TGifEmbeddedInfo *>(
            pool.list().first()->embeddedInfos().getEmbeddedInfo(0));
        QCOMPARE(gif->interval(), 80);
        QCOMPARE(gif->frames(), QStringList({path("frame0.png"), path("frame1.png")}));
    }

    // Each row pairs a stored path with where ResolveProjectPath should point, using fFolder as
    // the project folder. Missing files, including paths written with backslashes, resolve to
    // their bare name in that folder.
    void resolve_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("existing") << path("page.png") << path("page.png");
        QTest::newRow("missing") << "/old/place/page.png" << path("page.png");
        QTest::newRow("written on another system") << "C:\\Old\\Mags\\page.png" << path("page.png");
        QTest::newRow("bare name") << "page.png" << path("page.png");
        // Relative paths belong to the project's folder, wherever the
        // program was started.
        QTest::newRow("relative, below the project folder")
            << "pages/page.png" << path("pages/page.png");
        // This file exists only under current/, the working directory during the call. It must not
        // be found there, so the bare name in the project folder is returned instead.
        QTest::newRow("relative, only below the current folder")
            << "elsewhere-only/page.png" << path("page.png");
    }

    // Copies of the picture under current/ mean that a lookup relative to the working directory
    // would give a different answer from the project folder.
    void resolve()
    {
        QFETCH(QString, stored);
        QFETCH(QString, resolved);
        MakePicture(path("page.png"));
        MakePicture(path("pages/page.png"));
        MakePicture(path("current/pages/page.png"));
        MakePicture(path("current/elsewhere-only/page.png"));
        const QString current = QDir::currentPath();
        // The working directory is moved to current/ and restored right after the call, before
        // QCOMPARE can leave the function early.
        QVERIFY(QDir::setCurrent(path("current")));
        const QString result = ResolveProjectPath(stored, fFolder);
        QDir::setCurrent(current);
        QCOMPARE(result, resolved);
    }

    void failedWriteThrows()
    {
        TUser user;
        TCustomContent custom;
        // A folder with the target's name makes opening the file for writing fail.
        QDir().mkpath(path("taken.xml"));
        QVERIFY_THROWS_EXCEPTION(TError, SaveProjectFile(path("taken.xml"), user, custom, {}));
        // The failed save must leave the folder in place rather than replacing it.
        QVERIFY(QFileInfo(path("taken.xml")).isDir());
    }
};

QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
