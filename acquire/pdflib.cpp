/*
 * Answers password and page-count questions about PDF files through Poppler, and does two jobs
 * driven by files: it writes out the links on requested pages and the text of requested pages as
 * XML. Each job first reads its whole request with readRequests. It then walks the entries through
 * one TDocumentCache, so each PDF is opened once, and writes one element per link or per page. A
 * TError from reading or writing is caught in the job function and turned into false.
 */
#include "acquire/pdflib.h"

#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QList>
#include <QRectF>
#include <poppler-qt6.h>

#include <map>
#include <memory>

namespace {

using TDocument = std::unique_ptr<Poppler::Document>;

// Documents opened once per job: a magazine usually shows many pages of the
// same file. A document that cannot be opened is remembered as none.
class TDocumentCache
{
public:
    // A file is opened only on its first lookup. A failed open is stored as null, so later lookups
    // of the same file return null without trying again. Locked files fail here because no
    // password is given.
    Poppler::Document *find(const QString &pdfFile)
    {
        auto it = fDocuments.find(pdfFile);
        if (it == fDocuments.end())
            it = fDocuments.emplace(pdfFile, PDF_OpenDocument(pdfFile, QString())).first;
        return it->second.get();
    }

    std::unique_ptr<Poppler::Page> page(const QString &pdfFile, int pdfIndex)
    {
        // An empty pdfFile marks a page that is not from a PDF. It yields no page and adds nothing
        // to the cache.
        Poppler::Document *doc = pdfFile.isEmpty() ? nullptr : find(pdfFile);
        // pdfIndex counts from 0: with 10 pages only 0 to 9 are read.
        if (!doc || pdfIndex < 0 || pdfIndex >= doc->numPages())
            return nullptr;
        return doc->page(pdfIndex);
    }

private:
    // Keyed by the path exactly as the request spells it, so two spellings of one file open it
    // twice.
    std::map<QString, TDocument> fDocuments;
};

// Throws instead of defaulting to 0, so a missing or non-numeric attribute fails the whole job.
int intAttribute(const QDomElement &node, const QString &name)
{
    bool ok = false;
    const int value = node.attribute(name).toInt(&ok);
    if (!ok)
        throw TError(QStringLiteral("\"%1\" is not a number").arg(name));
    return value;
}

enum TRequestFile
{
    rf_Links,
    rf_Search
};

// One request entry. Which fields get filled depends on the kind of request being read.
struct TPageRequest
{
    int pageIndex = 0;
    QString pdfFile;
    int pdfIndex = 0;
    QString searchText;
};

// The whole request is read before anything is written, so a malformed one
// leaves no half-written result behind.
QList<TPageRequest> readRequests(const QString &requestFile, TRequestFile kind)
{
    const TXmlHelper request(requestFile, xhm_read_file);
    QList<TPageRequest> requests;
    const QDomElement root = request.RootNode();
    for (QDomElement node = root.firstChildElement(QStringLiteral("page")); !node.isNull();
         node = node.nextSiblingElement(QStringLiteral("page"))) {
        TPageRequest item;
        item.pdfFile = node.attribute(QStringLiteral("pdfFile"));
        // Link requests need both numbers. Search requests need pdfIndex only when pdfFile is set,
        // so a picture page may leave it out.
        if (kind == rf_Links) {
            item.pageIndex = intAttribute(node, QStringLiteral("pageIndex"));
            item.pdfIndex = intAttribute(node, QStringLiteral("pdfIndex"));
        } else {
            // The element's content is the search text typed for that page.
            item.searchText = TXmlHelper::getValue(node);
            if (!item.pdfFile.isEmpty())
                item.pdfIndex = intAttribute(node, QStringLiteral("pdfIndex"));
        }
        requests.append(item);
    }
    return requests;
}

// Fixed at 8 decimals. QString::number does not use the locale, so the separator is always '.'.
QString number(double value)
{
    return QString::number(value, 'f', 8);
}

// The link's area on the page as the app shows it, clipped to the page;
// empty when nothing of it lies on the page.
QRectF pageArea(const Poppler::Link &link)
{
    // Poppler gives link areas as fractions of the page. normalized() turns a negative width or
    // height around, and the intersection keeps the part inside the unit square. For example, left
    // 0.9 with width 0.3 becomes left 0.9 with width 0.1.
    return link.linkArea().normalized().intersected(QRectF(0, 0, 1, 1));
}

struct TFoundLink
{
    QRectF area;
    int linkType;
    QString value;
};

// pageCount bounds the jump targets. Type 0 is a jump to a page, with its 1-based number as text;
// type 1 is a web address.
QList<TFoundLink> linksOf(const Poppler::Page &page, int pageCount)
{
    QList<TFoundLink> found;
    for (const std::unique_ptr<Poppler::Link> &link : page.links()) {
        const QRectF area = pageArea(*link);
        if (area.isEmpty())
            continue;
        // Only Goto and Browse links are kept; every other kind of link is skipped.
        if (link->linkType() == Poppler::Link::Goto) {
            const auto &jump = static_cast<const Poppler::LinkGoto &>(*link);
            // A jump into another file is dropped, because its number would not name a page of
            // this document.
            if (jump.isExternal())
                continue;
            const int target = jump.destination().pageNumber();
            // pageNumber() counts from 1. A target of 0, or one past the last page, is dropped.
            if (target >= 1 && target <= pageCount)
                found.append({area, 0, QString::number(target)});
        } else if (link->linkType() == Poppler::Link::Browse) {
            const QString url = static_cast<const Poppler::LinkBrowse &>(*link).url();
            if (!url.isEmpty())
                found.append({area, 1, url});
        }
    }
    return found;
}

} // namespace

// The unique_ptr closes the document on every early return.
std::unique_ptr<Poppler::Document> PDF_OpenDocument(const QString &pdfFile, const QString &password)
{
    TDocument doc = Poppler::Document::load(pdfFile);
    if (!doc)
        return nullptr;
    // Without a password a locked document is not tried at all, and the function returns null.
    if (doc->isLocked() && !password.isEmpty()) {
        for (const QByteArray &bytes : {password.toLatin1(), password.toUtf8()}) {
            // The same bytes serve as owner and user password. Success is read from isLocked()
            // afterwards, and the UTF-8 form is tried only when Latin-1 left the document locked.
            doc->unlock(bytes, bytes);
            if (!doc->isLocked())
                break;
        }
    }
    if (doc->isLocked())
        return nullptr;
    return doc;
}

bool PDF_CheckPassword(const QString &pdfFile, const QString &password)
{
    // The document is opened and closed again at once; nothing is kept.
    return PDF_OpenDocument(pdfFile, password) != nullptr;
}

int PDF_GetPageCount(const QString &pdfFile, const QString &password)
{
    const TDocument doc = PDF_OpenDocument(pdfFile, password);
    return doc ? doc->numPages() : -1;
}

bool PDF_ParsePageLinks(const QString &requestFile, const QString &responseFile)
{
    // A response left from an earlier run must never pass for this one.
    QFile::remove(responseFile);
    try {
        const QList<TPageRequest> requests = readRequests(requestFile, rf_Links);
        // The response is created only after the request parsed.
        TXmlHelper response(responseFile, xhm_write_file);
        response.CreateRoot(QStringLiteral("pages"));
        // One cache per job, so the documents stay open until the response is saved.
        TDocumentCache documents;
        for (const TPageRequest &request : requests) {
            const std::unique_ptr<Poppler::Page> page =
                documents.page(request.pdfFile, request.pdfIndex);
            if (!page)
                continue;
            // find() is served from the cache here, because page() just looked up this file and
            // returned a page from it.
            const int pageCount = documents.find(request.pdfFile)->numPages();
            // A page without usable links writes nothing. Each link gets its own element, which
            // repeats the page's pageIndex.
            for (const TFoundLink &link : linksOf(*page, pageCount)) {
                QDomElement out = response.AddEmptyNodeToRoot(QStringLiteral("page"));
                response.AddAttribute(out, QStringLiteral("pageIndex"), request.pageIndex);
                response.AddAttribute(out, QStringLiteral("left"), number(link.area.left()));
                response.AddAttribute(out, QStringLiteral("top"), number(link.area.top()));
                response.AddAttribute(out, QStringLiteral("width"), number(link.area.width()));
                response.AddAttribute(out, QStringLiteral("height"), number(link.area.height()));
                response.AddAttribute(out, QStringLiteral("linkType"), link.linkType);
                response.AddValue(out, link.value);
            }
        }
        // A response holding only the root is still saved and counts as success.
        response.Save();
        return true;
    } catch (const TError &) {
        QFile::remove(responseFile);
        return false;
    }
}

bool PDF_ParseSearchText(const QString &requestFile, const QString &searchFile)
{
    try {
        const QList<TPageRequest> requests = readRequests(requestFile, rf_Search);
        TXmlHelper search(searchFile, xhm_write_file);
        search.CreateRoot(QStringLiteral("pages"));
        TDocumentCache documents;
        // index counts every request, including those whose page could not be read, so it matches
        // the request's position.
        int index = 0;
        for (const TPageRequest &request : requests) {
            // The typed text, then the page text on a new line. Either one appears alone when the
            // other is empty.
            QString text = request.searchText;
            if (const std::unique_ptr<Poppler::Page> page =
                    documents.page(request.pdfFile, request.pdfIndex)) {
                // A null QRectF asks Poppler for the text of the whole page.
                const QString pageText = page->text(QRectF()).trimmed();
                if (!pageText.isEmpty())
                    text = text.isEmpty() ? pageText : text + QLatin1Char('\n') + pageText;
            }
            // An element is written for every request, even when its text is empty.
            QDomElement out = search.AddEmptyNodeToRoot(QStringLiteral("page"));
            search.AddAttribute(out, QStringLiteral("index"), index++);
            search.AddValue(out, text);
        }
        search.Save();
        return true;
    } catch (const TError &) {
        return false;
    }
}
