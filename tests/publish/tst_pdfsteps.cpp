/*
 * Runs the page-link and search-text steps with the real PDF reader. Its inputs are two generated
 * PDFs, one of them password-protected, and a JPEG. initTestCase sets the temporary folder to a
 * subfolder of fDir, and the tests open request.xml and response.xml directly in that folder
 * through requestFolder. Pages are built into a TImageInfoPool with addPage, using the numbers 0
 * and 1 as resource types. Their pool position is the index that LinksOfPage and the search file's
 * index attribute use. Because the folder is shared, some tests plant stale exchange files there
 * to check that they are not reused.
 */
#include "publish/pagelinks.h"
#include "publish/searchtext.h"
#include "toolchain/folders.h"

#include "support_assetfixture.h"
#include "tests/acquire/support_pdffixture.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace assetfixture;

namespace {

// Uses the same path for both the image and the file of the page, and puts it into the pool in
// call order, which sets its position.
TImageInfo *addPage(TImageInfoPool &pool, int type, const QString &file, int index,
                    const QString &searchText = QString())
{
    auto *page = new TImageInfo;
    page->setResourceType(type);
    page->setResourceImage(file);
    page->setResourceFile(file);
    page->setResourceIndex(index);
    page->setSearchText(searchText);
    pool.put(page);
    return page;
}

// Gives a single marker entry for a missing file, unparseable XML or an index attribute that
// differs from the page's position. Otherwise it gives each page's text with its whitespace
// collapsed, so CRLF becomes a single space.
QStringList pageTexts(const QString &searchFile)
{
    QFile file(searchFile);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QDomDocument doc;
    if (!doc.setContent(&file))
        return {QStringLiteral("<not xml>")};
    QStringList texts;
    for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("page"));
         !e.isNull(); e = e.nextSiblingElement(QStringLiteral("page"))) {
        if (e.attribute(QStringLiteral("index")) != QString::number(texts.size()))
            return {QStringLiteral("<index out of order>")};
        texts << e.text().simplified();
    }
    return texts;
}

} // namespace

// The build's two calls of the PDF reader, with the real reader on real PDFs.
class TestPdfSteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linksOfPdfPagesByPosition();
    void noPdfPagesStillAskTheReader();
    void linksComeFromThisBuildOnly();
    void searchTextOfEveryPage();
    void noPagesLeaveNoSearchFile();

private:
    QString file(const QString &name) const { return fDir.filePath(name); }
    // Paths are built by joining this folder directly with a file name, so it is expected to end
    // with a separator.
    QString requestFolder() const { return GetPrivateTempFolder(); }

    QTemporaryDir fDir;
    QString fPdf;
    QString fLocked;
};

void TestPdfSteps::initTestCase()
{
    QVERIFY(fDir.isValid());
    QVERIFY(QDir().mkpath(file(QStringLiteral("tmp"))));
    // The subfolder is created first so that the reader's exchange files land inside fDir.
    UseTemporaryFolder(file(QStringLiteral("tmp")));
    fPdf = file(QStringLiteral("harbour.PDF"));
    QVERIFY(pdffixture::WritePdf(fPdf, pdffixture::MagazineDocument()));
    pdffixture::TDocument locked = pdffixture::MagazineDocument();
    // The locked copy has the same content, but the tests expect neither links nor PDF text from
    // it.
    locked.userPassword = "secret";
    fLocked = file(QStringLiteral("locked.pdf"));
    QVERIFY(pdffixture::WritePdf(fLocked, locked));
    QVERIFY(WritePicture(file(QStringLiteral("photo.jpg")), MakePicture(QSize(30, 40))));
}

void TestPdfSteps::linksOfPdfPagesByPosition()
{
    // The same PDF page at positions 0 and 5 gets its links twice, each
    // under its own position; a picture page rendered from the PDF counts.
    TImageInfoPool pool;
    addPage(pool, 1, fPdf, 0);
    addPage(pool, 0, file(QStringLiteral("photo.jpg")), 0);
    addPage(pool, 1, fLocked, 0);
    addPage(pool, 1, fPdf, 1);
    addPage(pool, 0, fPdf, 2);
    addPage(pool, 1, fPdf, 0);
    // The expected positions are: 0 is page 0 of the PDF, 1 the photo, 2 the locked PDF, 3 page 1
    // of the PDF, 4 page 2 of the PDF under type 0, and 5 page 0 again. That gives 2 + 2 + 1 = 5
    // links.
    const TLinkResponseList links = ParsePageLinks(pool.list());

    QCOMPARE(links.size(), 5);
    for (int position : {0, 5}) {
        const TLinkResponseList own = LinksOfPage(links, position);
        QCOMPARE(own.size(), 2);
        // Within one page, the link of type 0 comes before the URL.
        QCOMPARE(own[0].linkType, 0);
        QCOMPARE(own[0].linkValue, QStringLiteral("3"));
        QCOMPARE(own[1].linkType, 1);
        QCOMPARE(own[1].linkValue, QStringLiteral("https://example.org/harbour?a=1&b=2"));
        QVERIFY(qAbs(own[1].top - 0.25) < 1e-6);
    }
    const TLinkResponseList fourth = LinksOfPage(links, 4);
    QCOMPARE(fourth.size(), 1);
    QCOMPARE(fourth[0].linkValue, QStringLiteral("1"));
    // Page 1 of the PDF and the locked file yield nothing, and position 6 is past the end of the
    // pool.
    for (int position : {1, 2, 3, 6})
        QVERIFY(LinksOfPage(links, position).isEmpty());
}

void TestPdfSteps::noPdfPagesStillAskTheReader()
{
    TImageInfoPool pool;
    addPage(pool, 0, file(QStringLiteral("photo.jpg")), 0);
    // A pool with only a picture still writes a request with an empty <pages> root, and the reader
    // still answers.
    QVERIFY(ParsePageLinks(pool.list()).isEmpty());

    QFile request(requestFolder() + QStringLiteral("request.xml"));
    QVERIFY(request.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&request));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("pages"));
    QVERIFY(!doc.documentElement().hasChildNodes());
    // The reader answered, with no links.
    QVERIFY(QFile::exists(requestFolder() + QStringLiteral("response.xml")));
}

void TestPdfSteps::linksComeFromThisBuildOnly()
{
    TImageInfoPool pool;
    addPage(pool, 1, fPdf, 0);
    // Proves that the PDF yields links before the stale response is planted.
    QCOMPARE(ParsePageLinks(pool.list()).size(), 2);
    // The response of an earlier build stays in the shared folder; once the
    // PDF is gone, its links must not come back from there.
    const QString folder = requestFolder();
    QVERIFY(pdffixture::WriteFile(folder + QStringLiteral("response.xml"),
                                  "<pages><page pageIndex=\"0\" left=\"0\" top=\"0\" width=\"1\" "
                                  "height=\"1\" linkType=\"1\">stale</page></pages>"));
    // Removes any leftover file from an earlier run, since a rename fails when the target already
    // exists.
    QFile::remove(fPdf + QStringLiteral(".moved"));
    QVERIFY(QFile::rename(fPdf, fPdf + QStringLiteral(".moved")));
    const TLinkResponseList links = ParsePageLinks(pool.list());
    // Renamed back before the assertion, so a failure does not leave the fixture missing for later
    // tests.
    QVERIFY(QFile::rename(fPdf + QStringLiteral(".moved"), fPdf));
    QVERIFY(links.isEmpty());
}

void TestPdfSteps::searchTextOfEveryPage()
{
    TImageInfoPool pool;
    // Position 0 has typed text only. Position 1 has the typed text followed by the PDF's text.
    // Position 2 has PDF text only, even under type 0. Position 3 is locked, so only its typed
    // text appears.
    addPage(pool, 0, file(QStringLiteral("photo.jpg")), 0, QStringLiteral("typed\r\nwords"));
    addPage(pool, 1, fPdf, 0, QStringLiteral("lead"));
    addPage(pool, 0, fPdf, 1);
    addPage(pool, 1, fLocked, 0, QStringLiteral("locked page"));
    const QString search = file(QStringLiteral("assets-search.xml"));
    WriteSearchText(pool, search);
    QCOMPARE(pageTexts(search), QStringList({QStringLiteral("typed words"),
                                             QStringLiteral("lead Lighthouse keeper Harbour notes"),
                                             QStringLiteral("Tide tables Second page"),
                                             QStringLiteral("locked page")}));
}

void TestPdfSteps::noPagesLeaveNoSearchFile()
{
    const QString request = requestFolder() + QStringLiteral("request.xml");
    // Both a stale request and an old search file exist beforehand, and an empty pool must remove
    // both.
    QVERIFY(pdffixture::WriteFile(request, "<pages/>"));
    const QString search = file(QStringLiteral("empty-search.xml"));
    QVERIFY(pdffixture::WriteFile(search, "<pages><page index=\"0\">old</page></pages>"));
    TImageInfoPool pool;
    WriteSearchText(pool, search);
    QVERIFY(!QFile::exists(request));
    QVERIFY(!QFile::exists(search));
}

QTEST_GUILESS_MAIN(TestPdfSteps)
#include "tst_pdfsteps.moc"
