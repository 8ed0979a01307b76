/*
 * Writes and reads the XML files exchanged with the PDF reader. Requests go out as a "pages" root
 * with one "page" element per entry. Link responses come back as "page" elements whose attributes
 * are parsed into numbers. On the reading side, the attribute helpers throw TError and one catch
 * around the whole loop turns any failure into an empty list. The writers let TError escape to the
 * caller.
 */
#include "publish/pageparamparser.h"

#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/textutils.h"

#include <QDir>
#include <QFile>
#include <cmath>

QString PdfRequestFolder()
{
    // Private to this process: two builds at once must not answer each
    // other's requests.
    return GetPrivateTempFolder();
}

void WriteLinkRequests(const TLinkRequestList &list, const QString &fileName)
{
    // If the write then fails, no file from an earlier build is left to be taken for this one.
    QFile::remove(fileName);
    TXmlHelper xml(fileName, xhm_write_file);
    xml.CreateRoot(QStringLiteral("pages"));
    for (const TLinkRequest &request : list) {
        QDomElement page = xml.AddEmptyNodeToRoot(QStringLiteral("page"));
        xml.AddAttribute(page, QStringLiteral("pageIndex"), request.pageIndex);
        xml.AddAttribute(page, QStringLiteral("pdfFile"), request.pdfFile);
        xml.AddAttribute(page, QStringLiteral("pdfIndex"), request.pdfIndex);
    }
    xml.Save();
}

namespace {

// A missing attribute reads as an empty string and fails like "3.5" or "abc" does, throwing with
// the attribute's name.
int toInt(const QDomElement &node, const QString &name)
{
    bool ok = false;
    const int value = node.attribute(name).toInt(&ok);
    if (!ok)
        throw TError(name);
    return value;
}

// The reader writes "." whatever the user's regional settings, so the
// numbers are read the same way.
double toDouble(const QDomElement &node, const QString &name)
{
    bool ok = false;
    const double value = node.attribute(name).toDouble(&ok);
    if (!ok)
        throw TError(name);
    return value;
}

} // namespace

TLinkResponseList ReadLinkResponses(const QString &fileName)
{
    if (!QFile::exists(fileName))
        return {};
    // The catch encloses the loop, so one bad attribute on any page drops every page already
    // parsed, not only that one.
    try {
        const TXmlHelper xml(fileName, xhm_read_file);
        TLinkResponseList list;
        // Only direct children named "page" are read; other elements are skipped.
        for (QDomElement node = xml.RootNode().firstChildElement(QStringLiteral("page"));
             !node.isNull(); node = node.nextSiblingElement(QStringLiteral("page"))) {
            TLinkResponse response;
            response.pageIndex = toInt(node, QStringLiteral("pageIndex"));
            response.left = toDouble(node, QStringLiteral("left"));
            response.top = toDouble(node, QStringLiteral("top"));
            response.width = toDouble(node, QStringLiteral("width"));
            response.height = toDouble(node, QStringLiteral("height"));
            response.linkType = toInt(node, QStringLiteral("linkType"));
            response.linkValue = TXmlHelper::getValue(node);
            list.append(response);
        }
        return list;
    } catch (const TError &) {
        return {};
    }
}

void WriteSearchRequests(const TSearchRequestList &list, const QString &fileName)
{
    QFile::remove(fileName);
    // Unlike WriteLinkRequests, an empty list leaves no file at all, and never the previous one.
    if (list.isEmpty())
        return;
    TXmlHelper xml(fileName, xhm_write_file);
    xml.CreateRoot(QStringLiteral("pages"));
    for (const TSearchRequest &request : list) {
        QDomElement page = xml.AddEmptyNodeToRoot(QStringLiteral("page"));
        xml.AddAttribute(page, QStringLiteral("pdfFile"), request.pdfFile);
        xml.AddAttribute(page, QStringLiteral("pdfIndex"), request.pdfIndex);
        xml.AddValue(page, request.searchText);
    }
    xml.Save();
}

QString FormatRatio(double value)
{
    // Rounding happens here, before formatting: 0.1234567 gives 123456.7, which rounds to 123457
    // and becomes 0.123457.
    return FormatDecimal(1, 6, std::round(value * 1e6) / 1e6);
}
