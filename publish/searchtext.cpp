/*
 * Builds one search request per page, in the pool's order, writes them to request.xml in the PDF
 * request folder and has the PDF reader turn them into searchFile.
 */
#include "publish/searchtext.h"

#include "acquire/pdflib.h"
#include "publish/pagelinks.h"
#include "publish/pageparamparser.h"

#include <QFile>

void WriteSearchText(const TImageInfoPool &pages, const QString &searchFile)
{
    TSearchRequestList requests;
    for (const TImageInfo *page : pages.list()) {
        TSearchRequest request;
        request.searchText = page->searchText();
        // Pages from other sources keep the request's default PDF fields and contribute only their
        // typed text.
        if (IsPdfFile(page->resourceFile())) {
            request.pdfFile = page->resourceFile();
            request.pdfIndex = page->resourceIndex();
        }
        requests.append(request);
    }
    const QString requestFile = PdfRequestFolder() + QStringLiteral("request.xml");
    WriteSearchRequests(requests, requestFile);
    // Whatever the reader left at searchFile after failing is removed, so the app never reads it.
    if (!PDF_ParseSearchText(requestFile, searchFile))
        QFile::remove(searchFile);
}
