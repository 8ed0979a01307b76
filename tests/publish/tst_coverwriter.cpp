/*
 * Tests WriteCoverConfig, which turns a TCoverConfig into a cover XML file in an assets folder
 * and, when a cover is enabled, stores the cover picture beside it as cover.png. Results are read
 * back through FlattenXml, which gives one line per value in document order; element paths are
 * joined with slashes and attributes are marked with @. Each test writes into its own folder,
 * created by init under the shared temporary folder. The tests cover value order and escaping, the
 * case without a cover, removal of CDATA markers and control characters, and a missing cover
 * picture.
 */
#include "publish/coverwriter.h"

#include "model/readerstrings.h"
#include "support_assetfixture.h"
#include "toolchain/apperror.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace assetfixture;

namespace {

// Fills every field. Each reader string is set to "T-" plus its element name, so its line in the
// output can be matched by element name.
TCoverConfig fullConfig(const QString &coverPath)
{
    TCoverConfig config;
    config.addCover = true;
    config.showAuthor = true;
    config.showBlog = false;
    config.showContact = true;
    config.coverPath = coverPath;
    config.lockOrientation = true;
    config.orientationType = 1;
    config.needAudio = false;
    // Each ReaderStrings entry pairs an XML element name with a pointer to the TCoverConfig member
    // that feeds it.
    for (const TReaderString &entry : ReaderStrings())
        config.*entry.coverField = QStringLiteral("T-") + QLatin1String(entry.element);
    // The quotes, angle brackets, ampersands and the literal <br> must come back unchanged after
    // flattening, so the writer has to escape them in the XML.
    config.author = QStringLiteral("Ann \"Harbour\" <Keeper>");
    config.website = QStringLiteral("https://example.org/?a=1&b=2");
    config.description = QStringLiteral("line one<br>line two");
    // A repeated key and an all-empty pair are both expected in the output, so custom pairs are
    // written as given, without merging or dropping any.
    config.customConfig.Add({QStringLiteral("theme"), QStringLiteral("dark & \"wide\"")});
    config.customConfig.Add({QStringLiteral("theme"), QStringLiteral("second")});
    config.customConfig.Add({QString(), QString()});
    config.blog_url = QStringLiteral("https://blog.example.org");
    config.contact_email = QStringLiteral("ann@example.org");
    return config;
}

} // namespace

class TestCoverWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void writesEveryValueInOrder();
    void noCoverWritesNoPicture();
    void cdataMarkersAreRemoved();
    void missingCoverStopsBeforeTheFile();

private:
    // Shared by all tests. Each test gets its own subfolder, so a file left by one test cannot
    // satisfy another test's checks.
    QTemporaryDir fDir;
    QString fAssets;
};

void TestCoverWriter::initTestCase()
{
    QVERIFY(fDir.isValid());
    // The messages are loaded once, before any test needs an error text.
    LoadTestMessages();
}

void TestCoverWriter::init()
{
    // The folder is named after the running test function, for example writesEveryValueInOrder.
    fAssets = fDir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(fAssets));
}

void TestCoverWriter::writesEveryValueInOrder()
{
    const QString cover = fDir.filePath(QStringLiteral("my cover.jpg"));
    // The source is a JPEG named with a blank. The output below is still named cover.png and must
    // be a PNG of the same 90 by 120 size.
    QVERIFY(WritePicture(cover, MakePicture(QSize(90, 120))));
    const QString file = QDir(fAssets).filePath(QStringLiteral("cover.xml"));
    WriteCoverConfig(fullConfig(cover), file);

    // The expected order is fixed: the flags come first and coverImage is always the name
    // cover.png, never the source path.
    QStringList expected = {QStringLiteral("configs/addCover=true"),
                            QStringLiteral("configs/showAuthor=true"),
                            QStringLiteral("configs/showBlog=false"),
                            QStringLiteral("configs/showContact=true"),
                            QStringLiteral("configs/coverImage=cover.png"),
                            QStringLiteral("configs/lockOrientation=true"),
                            QStringLiteral("configs/orientationType=1"),
                            QStringLiteral("configs/needAudio=false")};
    // The 22 element names are listed here independently of ReaderStrings, so changing its members
    // or their order fails this test.
    for (const char *element :
         {"start",     "ok",       "cancel",      "return",       "cover",    "author",
          "blog",      "contact",  "website",     "description",  "bookmark", "addbookmark",
          "firstpage", "lastpage", "bitmapoom",   "nextnotready", "error",    "inputnumber",
          "nosdcard",  "nonumber", "delbookmark", "needtitle"})
        expected << QStringLiteral("configs/international/%1=T-%1").arg(QLatin1String(element));
    expected << QStringLiteral("configs/author=Ann \"Harbour\" <Keeper>")
             << QStringLiteral("configs/website=https://example.org/?a=1&b=2")
             << QStringLiteral("configs/description=line one<br>line two")
             << QStringLiteral("configs/custom/property@key=theme")
             << QStringLiteral("configs/custom/property@value=dark & \"wide\"")
             << QStringLiteral("configs/custom/property@key=theme")
             << QStringLiteral("configs/custom/property@value=second")
             << QStringLiteral("configs/custom/property@key=")
             << QStringLiteral("configs/custom/property@value=")
             << QStringLiteral("configs/blogurl=https://blog.example.org")
             << QStringLiteral("configs/contactemail=ann@example.org");
    // Comparing the full list checks order, count and the unescaped values at once.
    QCOMPARE(FlattenXml(file), expected);

    QImageReader png(QDir(fAssets).filePath(QStringLiteral("cover.png")));
    QCOMPARE(png.format(), QByteArray("png"));
    QCOMPARE(png.size(), QSize(90, 120));
}

void TestCoverWriter::noCoverWritesNoPicture()
{
    // The cover path points to a file that does not exist. This passes only because addCover is
    // false, so the picture is never read.
    TCoverConfig config; // all defaults: no cover, empty texts, no custom pairs
    config.coverPath = fDir.filePath(QStringLiteral("does not matter.png"));
    const QString file = QDir(fAssets).filePath(QStringLiteral("cover.xml"));
    WriteCoverConfig(config, file);

    QVERIFY(!QFile::exists(QDir(fAssets).filePath(QStringLiteral("cover.png"))));
    const QStringList lines = FlattenXml(file);
    QVERIFY(lines.contains(QStringLiteral("configs/addCover=false")));
    // The coverImage entry is written even when no cover is added.
    QVERIFY(lines.contains(QStringLiteral("configs/coverImage=cover.png")));
    // Empty texts are still written as elements with empty values, not left out.
    QVERIFY(lines.contains(QStringLiteral("configs/international/needtitle=")));
    QVERIFY(lines.contains(QStringLiteral("configs/contactemail=")));
    // With no custom pairs, no property element may appear at all.
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QLatin1String("property")));

    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray xml = in.readAll();
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    // Either serialization of an empty custom element is accepted.
    QVERIFY(QRegularExpression(QStringLiteral("<custom\\s*/>|<custom>\\s*</custom>"))
                .match(QString::fromUtf8(xml))
                .hasMatch());
}

void TestCoverWriter::cdataMarkersAreRemoved()
{
    TCoverConfig config;
    // This traces to "abcde": the closing marker "]]>", the lowercase "<![cdata[", the uppercase
    // "<![CDATA[" and the control character U+0007 are all removed. The removal therefore ignores
    // case and also drops control characters.
    config.description = QStringLiteral("a]]>b<![cdata[c<![CDATA[d\u0007e");
    config.in_Start = QStringLiteral("Go]]>");
    const QString file = QDir(fAssets).filePath(QStringLiteral("cover.xml"));
    WriteCoverConfig(config, file);
    const QStringList lines = FlattenXml(file);
    QVERIFY2(lines.contains(QStringLiteral("configs/description=abcde")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    // The same removal applies to the reader strings, not just to description.
    QVERIFY(lines.contains(QStringLiteral("configs/international/start=Go")));
}

void TestCoverWriter::missingCoverStopsBeforeTheFile()
{
    TCoverConfig config;
    config.addCover = true;
    config.coverPath = fDir.filePath(QStringLiteral("gone.png"));
    const QString file = QDir(fAssets).filePath(QStringLiteral("cover.xml"));
    try {
        WriteCoverConfig(config, file);
        QFAIL("no error");
    } catch (const TError &error) {
        // The error text is the prefix "missing: " followed by the exact cover path.
        QCOMPARE(error.message(), QStringLiteral("missing: ") + config.coverPath);
    }
    // The missing cover is detected before cover.xml is created, so no file is written.
    QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(TestCoverWriter)
#include "tst_coverwriter.moc"
