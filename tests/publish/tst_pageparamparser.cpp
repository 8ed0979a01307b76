/*
 * Tests the XML files exchanged for page links and search text: writing link and search requests,
 * reading link responses, and turning ratios into text. Each test writes into a temporary folder
 * kept for the whole run. It then reads the result back with a separate XML reader, either
 * describe or QDomDocument, so the checks do not depend on how the writer's own code parses.
 * Response tests start from a fixed document and compare the parsed fields. The data-driven rows
 * feed in broken input, and each one must give an empty list rather than a partial one.
 */
#include "publish/pageparamparser.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// True only when the file opens and every byte is written, so a short write counts as failure;
// opening WriteOnly also drops any earlier content.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Element names and attributes in document order, as the other side of the
// file contract reads them.
QStringList describe(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives a single marker entry, so a comparison fails visibly
    // instead of matching an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QXmlStreamReader xml(&file);
    QStringList out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            QString line = xml.name().toString();
            // Attributes are added in the order the reader reports them, so if the writer reorders
            // them the expected strings no longer match.
            for (const QXmlStreamAttribute &a : xml.attributes())
                line += QStringLiteral(" %1=%2").arg(a.name(), a.value());
            out << line;
        } else if (xml.isCDATA()) {
            out << QStringLiteral("cdata:") + xml.text().toString();
        }
    }
    return out;
}

// The root has an arbitrary name, and an <other> element carrying pageIndex sits between the
// pages. The expected count of two shows that only <page> elements are read. The first value is
// CDATA holding an unescaped '&', and the second is plain text.
const QByteArray kTwoLinks = R"(<?xml version="1.0" encoding="utf-8"?>
<whatever>
  <page pageIndex="0" left="0.1" top="0.25" width="0.5" height="0.05" linkType="1"><![CDATA[https://example.org/a?b=1&c=2]]></page>
  <other pageIndex="9"/>
  <page pageIndex="5" left="0" top="0.9" width="1" height="0.1" linkType="0">3</page>
</whatever>
)";

} // namespace

class TestPageParamParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(fDir.isValid()); }
    void linkRequestsKeepAttributeOrder();
    void linkRequestsOfNoPagesStillWriteTheRoot();
    void readsResponsesInDocumentOrder();
    void readsResponsesWhateverTheLocale();
    void anyBadResponseGivesNoLinks_data();
    void anyBadResponseGivesNoLinks();
    void searchRequestsCarryTextAsCData();
    void noSearchRequestsRemoveTheOldFile();
    void formatRatio_data();
    void formatRatio();

private:
    // Every test writes here, and files from earlier tests stay until the object is destroyed.
    QTemporaryDir fDir;
};

void TestPageParamParser::linkRequestsKeepAttributeOrder()
{
    const QString file = fDir.filePath(QStringLiteral("request.xml"));
    // The '&' in the first path checks attribute escaping: the reader must see the path exactly as
    // it was passed in.
    WriteLinkRequests({{0, QStringLiteral("/m/a & b.pdf"), 0}, {5, QStringLiteral("/m/c.pdf"), 12}},
                      file);
    QCOMPARE(describe(file), QStringList({QStringLiteral("pages"),
                                          QStringLiteral("page pageIndex=0 pdfFile=/m/a & b.pdf "
                                                         "pdfIndex=0"),
                                          QStringLiteral("page pageIndex=5 pdfFile=/m/c.pdf "
                                                         "pdfIndex=12")}));
    QFile head(file);
    QVERIFY(head.open(QIODevice::ReadOnly));
    // The declaration must be the first line, word for word, including the lowercase utf-8.
    QVERIFY(head.readLine().startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

void TestPageParamParser::linkRequestsOfNoPagesStillWriteTheRoot()
{
    const QString file = fDir.filePath(QStringLiteral("empty-request.xml"));
    // Earlier content must be replaced. An empty list still writes a bare <pages> root, while
    // WriteSearchRequests removes the file instead.
    QVERIFY(writeFile(file, "old content"));
    WriteLinkRequests({}, file);
    QCOMPARE(describe(file), QStringList({QStringLiteral("pages")}));
}

void TestPageParamParser::readsResponsesInDocumentOrder()
{
    const QString file = fDir.filePath(QStringLiteral("response.xml"));
    QVERIFY(writeFile(file, kTwoLinks));
    const TLinkResponseList links = ReadLinkResponses(file);
    QCOMPARE(links.size(), 2);
    QCOMPARE(links[0].pageIndex, 0);
    QCOMPARE(links[0].left, 0.1);
    QCOMPARE(links[0].top, 0.25);
    QCOMPARE(links[0].width, 0.5);
    QCOMPARE(links[0].height, 0.05);
    QCOMPARE(links[0].linkType, 1);
    QCOMPARE(links[0].linkValue, QStringLiteral("https://example.org/a?b=1&c=2"));
    QCOMPARE(links[1].pageIndex, 5);
    QCOMPARE(links[1].linkType, 0);
    QCOMPARE(links[1].linkValue, QStringLiteral("3"));
}

void TestPageParamParser::readsResponsesWhateverTheLocale()
{
    const QString file = fDir.filePath(QStringLiteral("response-locale.xml"));
    QVERIFY(writeFile(file, kTwoLinks));
    // Captures the current default locale so it can be restored after the read.
    const QLocale before;
    // French uses a comma as the decimal separator, so "0.25" must parse the same whatever the
    // default locale is.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const TLinkResponseList links = ReadLinkResponses(file);
    // Restored before any QCOMPARE, because a failing compare returns early and would leave French
    // active for later tests.
    QLocale::setDefault(before);
    QCOMPARE(links.size(), 2);
    QCOMPARE(links[0].top, 0.25);
}

void TestPageParamParser::anyBadResponseGivesNoLinks_data()
{
    QTest::addColumn<QByteArray>("content");
    // Every bad row starts with this valid page, so an empty result shows that one bad page throws
    // away the whole list, not just itself.
    const QByteArray good =
        R"(<page pageIndex="0" left="0" top="0" width="1" height="1" linkType="1">u</page>)";
    // Empty content means no file is written at all.
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not xml") << QByteArray("<pages><page");
    QTest::newRow("linkType missing")
        << "<pages>" + good +
               R"(<page pageIndex="1" left="0" top="0" width="1" height="1">u</page></pages>)";
    QTest::newRow("comma decimal")
        << "<pages>" + good +
               R"(<page pageIndex="1" left="0,5" top="0" width="1" height="1" linkType="1">u</page></pages>)";
    QTest::newRow("pageIndex not a number")
        << "<pages>" + good +
               R"(<page pageIndex="two" left="0" top="0" width="1" height="1" linkType="1">u</page></pages>)";
}

void TestPageParamParser::anyBadResponseGivesNoLinks()
{
    QFETCH(QByteArray, content);
    const QString file = fDir.filePath(QStringLiteral("bad-response.xml"));
    // Clears the file left by the previous data row.
    QFile::remove(file);
    if (!content.isEmpty())
        QVERIFY(writeFile(file, content));
    QVERIFY(ReadLinkResponses(file).isEmpty());
}

void TestPageParamParser::searchRequestsCarryTextAsCData()
{
    const QString file = fDir.filePath(QStringLiteral("search-request.xml"));
    // The first text holds CRLF, markup characters and "]]>", which cannot sit inside a single
    // CDATA section. The second holds a BEL control character, and its request has an empty
    // pdfFile.
    WriteSearchRequests(
        {{QStringLiteral("line one\r\nline <two> ]]> end"), QStringLiteral("/m/a.pdf"), 2},
         {QStringLiteral("bell\u0007gone"), QString(), 0}},
        file);
    QCOMPARE(describe(file).first(), QStringLiteral("pages"));
    // Search requests carry pdfFile and pdfIndex only, with no pageIndex.
    QCOMPARE(describe(file).at(1), QStringLiteral("page pdfFile=/m/a.pdf pdfIndex=2"));

    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QDomDocument doc;
    // Parsing must succeed, so the output stays well-formed despite "]]>" and the control
    // character.
    QVERIFY(doc.setContent(&in));
    const QDomElement first = doc.documentElement().firstChildElement(QStringLiteral("page"));
    // Line ends arrive as they were written.
    QCOMPARE(first.text(), QStringLiteral("line one\r\nline <two> ]]> end"));
    // The BEL character is dropped and the text around it is kept.
    QCOMPARE(first.nextSiblingElement().text(), QStringLiteral("bellgone"));
}

void TestPageParamParser::noSearchRequestsRemoveTheOldFile()
{
    const QString file = fDir.filePath(QStringLiteral("old-search-request.xml"));
    QVERIFY(writeFile(file, "<pages/>"));
    // With nothing to request, the old file is removed rather than rewritten as an empty root.
    WriteSearchRequests({}, file);
    QVERIFY(!QFile::exists(file));
}

void TestPageParamParser::formatRatio_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Rows pin fixed notation with six decimals. 0.2345678 rounds up to 0.234568 and 0.9999996
    // carries over to 1.000000. A value above one, such as 1.25, is not clamped.
    QTest::newRow("half") << 0.5 << QStringLiteral("0.500000");
    QTest::newRow("rounded up") << 0.2345678 << QStringLiteral("0.234568");
    QTest::newRow("rounded down") << 0.2345674 << QStringLiteral("0.234567");
    QTest::newRow("one") << 1.0 << QStringLiteral("1.000000");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.000000");
    QTest::newRow("third") << 1.0 / 3 << QStringLiteral("0.333333");
    QTest::newRow("rounds to one") << 0.9999996 << QStringLiteral("1.000000");
    QTest::newRow("beyond the page") << 1.25 << QStringLiteral("1.250000");
}

void TestPageParamParser::formatRatio()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatRatio(value), text);
}

QTEST_GUILESS_MAIN(TestPageParamParser)
#include "tst_pageparamparser.moc"
