/*
 * Collects every page whose resource file is a PDF into link requests, runs the PDF reader once
 * over a request file, and reads its response file back as one list of links. The request and
 * response files share the folder from PdfRequestFolder. LinksOfPage then picks one page's share
 * out of that full list.
 */
#include "publish/pagelinks.h"

#include "acquire/pdflib.h"
#include "toolchain/fileutils.h"

#include <QFile>

bool IsPdfFile(const QString &path)
{
    // The comparison expects the extension lower-cased and with its leading dot.
    return LowerFileExt(path) == QLatin1String(".pdf");
}

TLinkResponseList ParsePageLinks(const TImageInfoList &pages)
{
    TLinkRequestList requests;
    // p is the page's position from 0; it goes out as pageIndex so that LinksOfPage can match
    // responses back to pages.
    for (int p = 0; p < pages.size(); ++p) {
        const TImageInfo *page = pages[p];
        if (IsPdfFile(page->resourceFile()))
            requests.append({p, page->resourceFile(), page->resourceIndex()});
    }
    const QString folder = PdfRequestFolder();
    const QString requestFile = folder + QStringLiteral("request.xml");
    const QString responseFile = folder + QStringLiteral("response.xml");
    WriteLinkRequests(requests, requestFile);
    // The answer of an earlier build must not stand in for this one's.
    QFile::remove(responseFile);
    PDF_ParsePageLinks(requestFile, responseFile);
    // With the old response removed, a reader that writes nothing gives an empty list.
    return ReadLinkResponses(responseFile);
}

TLinkResponseList LinksOfPage(const TLinkResponseList &responses, int pagePosition)
{
    TLinkResponseList links;
    for (const TLinkResponse &response : responses)
        if (response.pageIndex == pagePosition)
            links.append(response);
    return links;
}
