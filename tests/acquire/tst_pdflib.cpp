/*
 * Tests the PDF library's file-based entry points: the password and page-count checks, and two XML
 * request and response exchanges. Each link or search test writes a request file by hand with the
 * helpers in the anonymous namespace. It then calls PDF_ParsePageLinks or PDF_ParseSearchText,
 * reads the answer back through readXml and pagesOf, and compares it element by element.
 * initTestCase must run first, because it creates the plain and the password-locked sample PDFs
 * that several later tests name in their requests. Request and response files reuse the same
 * names, so each test overwrites what an earlier one left.
 */
#include "acquire/pdflib.h"

#include "support_pdffixture.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace pdffixture;

namespace {

// One link expected in a response, in the order the response must list them. Coordinates are
// fractions of the page, and linkType is 0 for the page links and 1 for the web addresses seen in
// these tests.
struct TLinkRow
{
    int pageIndex;
    double left, top, width, height;
    int linkType;
    QString value;
};

// Returns an empty document when the file can't be opened, and the parse result is ignored.
// Callers then find no pages and fail on counts instead of reading garbage.
QDomDocument readXml(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument doc;
    doc.setContent(&file);
    return doc;
}

// Collects every child element of the root whatever its tag, so any stray element in a response is
// counted and breaks the size checks.
QList<QDomElement> pagesOf(const QDomDocument &doc)
{
    QList<QDomElement> pages;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        pages.append(e);
    return pages;
}

// Writes a link request by hand, so the library's side of the file contract
// is tested on its own.
void writeLinkRequest(const QString &path, const QList<std::tuple<int, QString, int>> &pages)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<pages>\n";
    // toHtmlEscaped turns quotes, ampersands and angle brackets into entities, so a file name
    // holding them still forms one valid attribute.
    for (const auto &[pageIndex, pdfFile, pdfIndex] : pages)
        xml += QStringLiteral("<page pageIndex=\"%1\" pdfFile=\"%2\" pdfIndex=\"%3\"/>\n")
                   .arg(pageIndex)
                   .arg(pdfFile.toHtmlEscaped())
                   .arg(pdfIndex)
                   .toUtf8();
    xml += "</pages>\n";
    QVERIFY(WriteFile(path, xml));
}

// Like writeLinkRequest, but each row's typed text becomes the element content. There is no
// pageIndex here, since the search response numbers its pages by position.
void writeSearchRequest(const QString &path, const QList<std::tuple<QString, QString, int>> &pages)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<pages>";
    for (const auto &[text, pdfFile, pdfIndex] : pages)
        xml += QStringLiteral("<page pdfFile=\"%1\" pdfIndex=\"%2\">%3</page>")
                   .arg(pdfFile.toHtmlEscaped())
                   .arg(pdfIndex)
                   .arg(text.toHtmlEscaped())
                   .toUtf8();
    xml += "</pages>\n";
    QVERIFY(WriteFile(path, xml));
}

} // namespace

class TestPdfLib : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordAndPageCount_data();
    void passwordAndPageCount();
    void linksOfRequestedPages();
    void linksFollowPageRotation();
    void linksLeadingElsewhereAreLeftOut();
    void linkNumbersIgnoreTheLocale();
    void unreadableLinkRequestLeavesNoResponse_data();
    void unreadableLinkRequestLeavesNoResponse();
    void searchTextJoinsTypedAndPdfText();
    void searchTextKeepsAwkwardCharactersReadable();
    void unreadableSearchRequestWritesNothing();

private:
    QTemporaryDir fDir;
    QString fMagazine;
    QString fLocked;
    QString path(const QString &name) const { return fDir.filePath(name); }
};

void TestPdfLib::initTestCase()
{
    QVERIFY(fDir.isValid());
    fMagazine = path(QStringLiteral("harbour notes.pdf"));
    QVERIFY(WritePdf(fMagazine, MagazineDocument()));
    // The locked copy gets separate user and owner passwords, so tests can tell opening as user
    // from opening as owner.
    TDocument locked = MagazineDocument();
    locked.userPassword = "secret";
    locked.ownerPassword = "boss";
    fLocked = path(QStringLiteral("locked.pdf"));
    QVERIFY(WritePdf(fLocked, locked));
}

void TestPdfLib::passwordAndPageCount_data()
{
    // Rows run each case through both checks. pageCount is -1 whenever the file does not open, and
    // 3 whenever it does.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("pageCount");

    const QByteArray plain = MakePdf(MagazineDocument());
    TDocument lockedDoc = MagazineDocument();
    lockedDoc.userPassword = "secret";
    lockedDoc.ownerPassword = "boss";
    const QByteArray locked = MakePdf(lockedDoc);
    TDocument ownerOnlyDoc = MagazineDocument();
    ownerOnlyDoc.ownerPassword = "boss";
    const QByteArray ownerOnly = MakePdf(ownerOnlyDoc);

    QTest::newRow("plain, no password") << plain << QString() << true << 3;
    QTest::newRow("plain, needless password") << plain << QStringLiteral("x") << true << 3;
    QTest::newRow("locked, no password") << locked << QString() << false << -1;
    // A null password and an empty one must both fail on the locked file.
    QTest::newRow("locked, empty password") << locked << QString("") << false << -1;
    // "Secret" differs from the user password only in case, so this row checks that passwords are
    // compared exactly.
    QTest::newRow("locked, wrong password") << locked << QStringLiteral("Secret") << false << -1;
    QTest::newRow("locked, user password") << locked << QStringLiteral("secret") << true << 3;
    QTest::newRow("locked, owner password") << locked << QStringLiteral("boss") << true << 3;
    // With only an owner password set, the file opens with no password given.
    QTest::newRow("restricted, opens without") << ownerOnly << QString() << true << 3;
    QTest::newRow("not a pdf") << QByteArray("GIF89a not a pdf at all") << QString() << false << -1;
    QTest::newRow("empty file") << QByteArray() << QString() << false << -1;
    // The first 15 bytes keep the start of the PDF but none of its body.
    QTest::newRow("header only") << plain.left(15) << QString() << false << -1;
    // "<missing>" is a marker: for this row the test writes no file at all.
    QTest::newRow("no such file") << QByteArray("<missing>") << QString() << false << -1;
}

void TestPdfLib::passwordAndPageCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, password);
    QFETCH(bool, opens);
    QFETCH(int, pageCount);

    const QString file = path(QStringLiteral("check.pdf"));
    // Every row uses the same file name, so the previous row's file is removed first; otherwise
    // the missing-file row would find it.
    QFile::remove(file);
    if (bytes != "<missing>")
        QVERIFY(WriteFile(file, bytes));
    QCOMPARE(PDF_CheckPassword(file, password), opens);
    QCOMPARE(PDF_GetPageCount(file, password), pageCount);
}

void TestPdfLib::linksOfRequestedPages()
{
    const QString request = path(QStringLiteral("request.xml"));
    const QString response = path(QStringLiteral("response.xml"));
    // Two magazine positions show pages of the same file; others name a page
    // without links, a page beyond the end, a locked file and a missing one.
    writeLinkRequest(request, {{0, fMagazine, 0},
                               {2, fMagazine, 1},
                               {3, fLocked, 0},
                               {4, path(QStringLiteral("gone.pdf")), 0},
                               {5, fMagazine, 2},
                               {6, fMagazine, 3},
                               {7, fMagazine, 0}});
    QVERIFY(PDF_ParsePageLinks(request, response));

    // Expected rows follow request order. Positions 0 and 7 both read sample page 0 and each gets
    // its two links, and position 5 reads page 2. Positions 2, 3, 4 and 6 contribute nothing and
    // don't stop the run. Each row carries the request's pageIndex, not the PDF page number.
    const QList<TLinkRow> expected = {
        {0, 0.1, 0.1, 0.4, 0.1, 0, QStringLiteral("3")},
        {0, 0.1, 0.25, 0.5, 0.05, 1, QStringLiteral("https://example.org/harbour?a=1&b=2")},
        {5, 0.0, 0.9, 1.0, 0.1, 0, QStringLiteral("1")},
        {7, 0.1, 0.1, 0.4, 0.1, 0, QStringLiteral("3")},
        {7, 0.1, 0.25, 0.5, 0.05, 1, QStringLiteral("https://example.org/harbour?a=1&b=2")}};
    const QDomDocument doc = readXml(response);
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("pages"));
    const QList<QDomElement> pages = pagesOf(doc);
    QCOMPARE(pages.size(), expected.size());
    for (int i = 0; i < pages.size(); ++i) {
        const QDomElement &e = pages[i];
        const TLinkRow &row = expected[i];
        QCOMPARE(e.tagName(), QStringLiteral("page"));
        QCOMPARE(e.attribute(QStringLiteral("pageIndex")).toInt(), row.pageIndex);
        QCOMPARE(e.attribute(QStringLiteral("linkType")).toInt(), row.linkType);
        QCOMPARE(e.text(), row.value);
        // Coordinates travel as text, so they are compared with a tolerance of 1e-6, and a miss
        // names the link and the side.
        const double values[] = {row.left, row.top, row.width, row.height};
        const char *names[] = {"left", "top", "width", "height"};
        for (int k = 0; k < 4; ++k) {
            const double actual = e.attribute(QLatin1String(names[k])).toDouble();
            if (qAbs(actual - values[k]) > 1e-6)
                QFAIL(qPrintable(QStringLiteral("link %1 %2: %3 instead of %4")
                                     .arg(i)
                                     .arg(QLatin1String(names[k]))
                                     .arg(actual)
                                     .arg(values[k])));
        }
    }
}

void TestPdfLib::linksFollowPageRotation()
{
    // The app shows a page turned as the document says; a link drawn near the
    // top left of the unturned page is then near the top right.
    TDocument doc;
    TPage page;
    page.rotate = 90;
    page.links = {{TLink::lk_Uri, QRectF(QPointF(60, 640), QPointF(300, 720)), 1, "https://a.b/"}};
    doc.pages = {page};
    const QString pdf = path(QStringLiteral("turned.pdf"));
    QVERIFY(WritePdf(pdf, doc));
    const QString request = path(QStringLiteral("request.xml"));
    const QString response = path(QStringLiteral("response.xml"));
    writeLinkRequest(request, {{0, pdf, 0}});
    QVERIFY(PDF_ParsePageLinks(request, response));

    const QList<QDomElement> pages = pagesOf(readXml(response));
    QCOMPARE(pages.size(), 1);
    // The expected box is the unturned one turned a quarter clockwise. Width and height trade
    // places, the old left gap becomes the top gap, and the old top gap becomes the right gap,
    // here 1 − 0.8 − 0.1 = 0.1.
    QCOMPARE(pages[0].attribute(QStringLiteral("left")).toDouble(), 0.8);
    QCOMPARE(pages[0].attribute(QStringLiteral("top")).toDouble(), 0.1);
    QCOMPARE(pages[0].attribute(QStringLiteral("width")).toDouble(), 0.1);
    QCOMPARE(pages[0].attribute(QStringLiteral("height")).toDouble(), 0.4);
}

void TestPdfLib::linksLeadingElsewhereAreLeftOut()
{
    TDocument doc;
    TPage page;
    const QRectF box(QPointF(10, 10), QPointF(50, 50));
    const QRectF offPage(QPointF(700, 900), QPointF(800, 1000));
    // Of these five links only the page link may reach the response. The others are dropped: a
    // link to another file, a launch action, a web link without an address, and a web link lying
    // wholly outside the page.
    page.links = {{TLink::lk_OtherFile, box, 1, {}},
                  {TLink::lk_Launch, box, 1, {}},
                  {TLink::lk_Uri, box, 1, {}},
                  {TLink::lk_Uri, offPage, 1, "https://off.page/"},
                  {TLink::lk_Page, box, 1, {}}};
    doc.pages = {page};
    const QString pdf = path(QStringLiteral("elsewhere.pdf"));
    QVERIFY(WritePdf(pdf, doc));
    const QString request = path(QStringLiteral("request.xml"));
    const QString response = path(QStringLiteral("response.xml"));
    writeLinkRequest(request, {{0, pdf, 0}});
    QVERIFY(PDF_ParsePageLinks(request, response));

    const QList<QDomElement> pages = pagesOf(readXml(response));
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].attribute(QStringLiteral("linkType")), QStringLiteral("0"));
    QCOMPARE(pages[0].text(), QStringLiteral("1"));
}

void TestPdfLib::linkNumbersIgnoreTheLocale()
{
    const QLocale before;
    // German writes decimals with a comma, so under this default a locale-aware number conversion
    // would show up in the response.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString request = path(QStringLiteral("request.xml"));
    const QString response = path(QStringLiteral("response.xml"));
    writeLinkRequest(request, {{0, fMagazine, 0}});
    const bool written = PDF_ParsePageLinks(request, response);
    // The default is restored before QVERIFY, because a failed check returns at once and would
    // leave the German locale in place for later tests.
    QLocale::setDefault(before);
    QVERIFY(written);

    // A point with digits on both sides is required, so a comma, an exponent or a bare whole
    // number such as "1" all fail.
    const QRegularExpression plainDecimal(QStringLiteral("^\\d+\\.\\d+$"));
    for (const QDomElement &e : pagesOf(readXml(response)))
        for (const char *name : {"left", "top", "width", "height"})
            QVERIFY2(plainDecimal.match(e.attribute(QLatin1String(name))).hasMatch(),
                     qPrintable(e.attribute(QLatin1String(name))));
}

void TestPdfLib::unreadableLinkRequestLeavesNoResponse_data()
{
    QTest::addColumn<QByteArray>("request");
    // Rows: no request file at all, truncated XML, and a page whose pageIndex is not a number or
    // is absent.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not xml") << QByteArray("<pages><page");
    QTest::newRow("index not a number")
        << QByteArray("<pages><page pageIndex=\"x\" pdfFile=\"a.pdf\" pdfIndex=\"0\"/></pages>");
    QTest::newRow("index missing")
        << QByteArray("<pages><page pdfFile=\"a.pdf\" pdfIndex=\"0\"/></pages>");
}

void TestPdfLib::unreadableLinkRequestLeavesNoResponse()
{
    QFETCH(QByteArray, request);
    const QString requestFile = path(QStringLiteral("bad-request.xml"));
    const QString response = path(QStringLiteral("stale-response.xml"));
    QFile::remove(requestFile);
    // An empty row value means no request file; the previous row's file was already removed above.
    if (!request.isEmpty())
        QVERIFY(WriteFile(requestFile, request));
    // An answer from an earlier run must not survive a failed one.
    QVERIFY(WriteFile(response, "<pages><page pageIndex=\"0\" left=\"0\" top=\"0\" width=\"1\" "
                                "height=\"1\" linkType=\"1\">old</page></pages>"));
    QVERIFY(!PDF_ParsePageLinks(requestFile, response));
    QVERIFY(!QFile::exists(response));
}

void TestPdfLib::searchTextJoinsTypedAndPdfText()
{
    const QString request = path(QStringLiteral("search-request.xml"));
    const QString search = path(QStringLiteral("search.xml"));
    // Rows: typed text with a PDF page, typed text with no file, a PDF page with no typed text, a
    // locked file, a page past the end, and a row with neither.
    writeSearchRequest(request, {{QStringLiteral("typed first"), fMagazine, 0},
                                 {QStringLiteral("picture page"), QString(), 0},
                                 {QString(), fMagazine, 1},
                                 {QStringLiteral("locked"), fLocked, 0},
                                 {QStringLiteral("beyond"), fMagazine, 9},
                                 {QString(), QString(), 0}});
    QVERIFY(PDF_ParseSearchText(request, search));

    const QDomDocument doc = readXml(search);
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("pages"));
    const QList<QDomElement> pages = pagesOf(doc);
    QCOMPARE(pages.size(), 6);
    // Every request row yields one page element numbered by its position, even when it has no
    // text.
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages[i].attribute(QStringLiteral("index")), QString::number(i));
    // simplified() collapses line breaks and runs of spaces, so these checks compare words and not
    // how the PDF text was laid out.
    const auto words = [](const QString &text) { return text.simplified(); };
    QCOMPARE(words(pages[0].text()), QStringLiteral("typed first Lighthouse keeper Harbour notes"));
    // Typed text comes first and is followed by a line break before the PDF's own text.
    QVERIFY(pages[0].text().startsWith(QStringLiteral("typed first\n")));
    QCOMPARE(pages[1].text(), QStringLiteral("picture page"));
    QCOMPARE(words(pages[2].text()), QStringLiteral("Tide tables Second page"));
    // The locked file and page 9 add no text, which leaves only what was typed.
    QCOMPARE(pages[3].text(), QStringLiteral("locked"));
    QCOMPARE(pages[4].text(), QStringLiteral("beyond"));
    QCOMPARE(pages[5].text(), QString());
}

void TestPdfLib::searchTextKeepsAwkwardCharactersReadable()
{
    TDocument doc;
    TPage page;
    // "]]>" would end a CDATA section, and the control characters are not allowed in XML 1.0. The
    // literals are split after each \x escape because a hex escape swallows following hex digits,
    // so "\x02d" would be one character.
    page.lines = {"a ]]> b",
                  "start\x01"
                  "of heading",
                  "escape\x02"
                  "d"};
    doc.pages = {page};
    const QString pdf = path(QStringLiteral("awkward.pdf"));
    QVERIFY(WritePdf(pdf, doc));
    const QString request = path(QStringLiteral("search-request.xml"));
    const QString search = path(QStringLiteral("search.xml"));
    // The typed text mixes a CDATA terminator, XML markup characters and non-ASCII letters, and
    // all of them must come back exactly.
    writeSearchRequest(request, {{QStringLiteral("x ]]> y <&> \u00e9\u4e2d"), pdf, 0}});
    QVERIFY(PDF_ParseSearchText(request, search));

    const QList<QDomElement> pages = pagesOf(readXml(search));
    QCOMPARE(pages.size(), 1);
    const QString text = pages[0].text();
    QVERIFY2(text.startsWith(QStringLiteral("x ]]> y <&> \u00e9\u4e2d\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("a ]]> b")), qPrintable(text));
    // The control characters vanish without leaving a gap, so "start" joins "of heading" and
    // "escape" joins "d".
    QVERIFY2(text.contains(QStringLiteral("startof heading")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("escaped")), qPrintable(text));
}

void TestPdfLib::unreadableSearchRequestWritesNothing()
{
    const QString search = path(QStringLiteral("never.xml"));
    // With no request file the call returns false and writes no output file.
    QVERIFY(!PDF_ParseSearchText(path(QStringLiteral("no-request.xml")), search));
    QVERIFY(!QFile::exists(search));
    const QString bad = path(QStringLiteral("bad-search-request.xml"));
    // A pdfIndex that is not a number makes the whole request unreadable, and again nothing is
    // written.
    QVERIFY(WriteFile(bad, "<pages><page pdfFile=\"a.pdf\" pdfIndex=\"one\">t</page></pages>"));
    QVERIFY(!PDF_ParseSearchText(bad, search));
    QVERIFY(!QFile::exists(search));
}

QTEST_GUILESS_MAIN(TestPdfLib)
#include "tst_pdflib.moc"
