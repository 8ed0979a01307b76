/*
 * Builds the page list XML the app reads: a root carrying the publish id and page settings, then
 * one image element per page copy holding its PDF links and its live embedded objects, each placed
 * by fractions of its page. TImageListWriter wraps a TXmlHelper opened for writing and borrows the
 * page list and the object file names by reference, so both must outlive it. WriteImageList drives
 * it: the root first, then the pages in list order, and the file is saved only after every page
 * was written and abandoned otherwise.
 */
#include "publish/imagelist.h"

#include "model/embeddedinfo.h"
#include "model/gifembeddedinfo.h"
#include "persist/user.h"
#include "persist/xmlhelper.h"
#include "publish/pagelinks.h"
#include "toolchain/apperror.h"
#include "toolchain/textutils.h"

// Copies only the three fields the page list needs, taken from UserSettings() at the moment of the
// call.
TPageAssetSettings CurrentPageAssetSettings()
{
    const TUser &user = UserSettings();
    TPageAssetSettings settings;
    settings.createThumbnail = user.createThumbnail;
    settings.ApplicationName = user.ApplicationName;
    settings.textDirection = user.textDirection;
    return settings;
}

int FindPageIndex(const TImageInfoList &pages, const QString &pdfFile, int pageNumber)
{
    // resourceIndex counts from 0 and pageNumber from 1, so PDF page 3 matches a page whose
    // resourceIndex is 2; the first match in list order wins.
    for (int p = 0; p < pages.size(); ++p)
        if (pages[p]->resourceFile() == pdfFile && pages[p]->resourceIndex() + 1 == pageNumber)
            return p;
    return -1;
}

// Example: blue, 0x00FF0000, gives blue 0xff with red and green 0, so 0xFF0000FF, read as
// -16776961. The input's top byte is ignored and alpha is always 0xff.
qint32 ColorToArgb(quint32 color)
{
    const quint32 red = color & 0xff;
    const quint32 green = (color >> 8) & 0xff;
    const quint32 blue = (color >> 16) & 0xff;
    return qint32(0xff000000u | (red << 16) | (green << 8) | blue);
}

namespace {

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// An object placed before its page picture's size was known has no parent
// size; it is written at the page's origin rather than as a division by zero.
QString ratio(double value, double whole)
{
    // Example: a left of 50 on a parent 200 wide gives 0.25.
    return FormatRatio(whole > 0 ? value / whole : 0.0);
}

class TImageListWriter
{
public:
    TImageListWriter(const QString &fileName, const TImageInfoList &pages,
                     const TObjectFileNames &objectFiles)
        : fXml(fileName, xhm_write_file), fPages(pages), fObjectFiles(objectFiles)
    {}

    void WriteRoot(const QString &publishId, const TPageAssetSettings &settings)
    {
        fXml.CreateRoot(QStringLiteral("images"));
        fXml.AddAttributeToRoot(QStringLiteral("publishId"), publishId);
        fXml.AddAttributeToRoot(QStringLiteral("ApplicationName"), settings.ApplicationName);
        // Only setting 2 hides thumbnails; 0, 1 and any other value write "true".
        fXml.AddAttributeToRoot(QStringLiteral("showThumbnail"), settings.createThumbnail == 2
                                                                     ? QStringLiteral("false")
                                                                     : QStringLiteral("true"));
        fXml.AddAttribute(fXml.RootNode(), QStringLiteral("textDirection"), settings.textDirection);
    }

    void WritePage(int position, const TLinkResponseList &links)
    {
        // Links from the PDF come first inside embeddeds, then the page's own objects in their
        // stored order; objects marked deleted are left out.
        const TImageInfo &page = *fPages[position];
        QDomElement image = fXml.AddEmptyNodeToRoot(QStringLiteral("image"));
        fXml.AddAttribute(image, QStringLiteral("imageType"), page.resourceType());
        fXml.AddAttribute(image, QStringLiteral("imageIndex"), page.resourceIndex());
        fXml.AddAttribute(image, QStringLiteral("imageSource"), page.fileInApk());
        fXml.AddAttribute(image, QStringLiteral("thumbnailSource"), page.thumbnailPath());
        fXml.AddAttribute(image, QStringLiteral("imageAudio"), page.audioInApk());
        QDomElement embeddeds = fXml.AddEmptyNode(image, QStringLiteral("embeddeds"));
        for (const TLinkResponse &link : links)
            WritePageLink(embeddeds, page, link);
        const TEmbeddedInfos &objects = page.embeddedInfos();
        for (int i = 0; i < objects.Count(); ++i)
            if (!objects.getEmbeddedInfo(i)->isDelete())
                WriteObject(embeddeds, objects.getEmbeddedType(i), *objects.getEmbeddedInfo(i));
    }

    void Save() { fXml.Save(); }
    void Abandon() { fXml.Abandon(); }

private:
    QDomElement AddEmbedded(QDomElement parent, int type)
    {
        QDomElement node = fXml.AddEmptyNode(parent, QStringLiteral("embedded"));
        fXml.AddAttribute(node, QStringLiteral("embeddedType"), type);
        return node;
    }

    void WritePageLink(QDomElement parent, const TImageInfo &page, const TLinkResponse &link)
    {
        QString value = link.linkValue;
        // A jump of link type 0 on a PDF page holds a 1-based PDF page number, which becomes the
        // magazine position: " 4 " finds the page showing resourceIndex 3 of the same PDF, or -1
        // when no page shows it. Other link types and links on pages that are not PDFs keep their
        // text.
        if (link.linkType == 0 && IsPdfFile(page.resourceFile())) {
            bool ok = false;
            const int pageNumber = value.trimmed().toInt(&ok);
            if (!ok)
                throw TError(QStringLiteral("\"%1\" is not a valid integer value.").arg(value));
            value = QString::number(FindPageIndex(fPages, page.resourceFile(), pageNumber));
        }
        QDomElement node = AddEmbedded(parent, et_Link);
        // Links from the PDF are written with their geometry as given, with no division by a
        // parent size, and always at transparency 100.
        fXml.AddAttribute(node, QStringLiteral("left"), FormatRatio(link.left));
        fXml.AddAttribute(node, QStringLiteral("top"), FormatRatio(link.top));
        fXml.AddAttribute(node, QStringLiteral("width"), FormatRatio(link.width));
        fXml.AddAttribute(node, QStringLiteral("height"), FormatRatio(link.height));
        fXml.AddAttribute(node, QStringLiteral("transparency"), 100);
        fXml.AddAttribute(node, QStringLiteral("linkType"), link.linkType);
        fXml.AddValue(node, value);
    }

    QString FileOf(const TEmbeddedInfo &info, const QString &ownFile) const
    {
        // The map is keyed by the object's address, so only the very object listed gets the new
        // name.
        return fObjectFiles.value(&info, ownFile);
    }

    void WriteObject(QDomElement parent, int type, const TEmbeddedInfo &info)
    {
        QDomElement node = AddEmbedded(parent, type);
        fXml.AddAttribute(node, QStringLiteral("left"), ratio(info.left(), info.parent_width()));
        fXml.AddAttribute(node, QStringLiteral("top"), ratio(info.top(), info.parent_height()));
        fXml.AddAttribute(node, QStringLiteral("width"), ratio(info.width(), info.parent_width()));
        fXml.AddAttribute(node, QStringLiteral("height"),
                          ratio(info.height(), info.parent_height()));
        fXml.AddAttribute(node, QStringLiteral("transparency"), info.transparency());
        QString value;
        // The static casts rely on type matching the object's real class; a type not listed here
        // gets only the shared geometry and an empty value.
        switch (type) {
        case et_Link: {
            const auto &link = static_cast<const TLinkEmbeddedInfo &>(info);
            fXml.AddAttribute(node, QStringLiteral("linkType"), int(link.linkType()));
            value = link.linkDest();
            break;
        }
        case et_Text: {
            const auto &text = static_cast<const TTextEmbeddedInfo &>(info);
            fXml.AddAttribute(node, QStringLiteral("fontType"), text.fontType());
            fXml.AddAttribute(node, QStringLiteral("fontSize"),
                              FormatDecimal(3, 2, text.fontSize()));
            fXml.AddAttribute(node, QStringLiteral("fontColor"), ColorToArgb(text.fontColor()));
            fXml.AddAttribute(node, QStringLiteral("bold"), trueFalse(text.Bold()));
            fXml.AddAttribute(node, QStringLiteral("italic"), trueFalse(text.Italic()));
            fXml.AddAttribute(node, QStringLiteral("underline"), trueFalse(text.Underline()));
            fXml.AddAttribute(node, QStringLiteral("fillBackground"),
                              trueFalse(text.fillBackground()));
            fXml.AddAttribute(node, QStringLiteral("backgroundColor"),
                              ColorToArgb(text.backgroundColor()));
            value = text.text();
            break;
        }
        case et_Image: {
            const auto &picture = static_cast<const TImageEmbeddedInfo &>(info);
            // For pictures the file goes into an attribute and the click description is the value;
            // for media and GIFs the file itself is the value.
            fXml.AddAttribute(node, QStringLiteral("imageSource"),
                              FileOf(info, picture.resourceFile()));
            fXml.AddAttribute(node, QStringLiteral("clickType"), int(picture.clickType()));
            value = picture.clickDesc();
            break;
        }
        case et_Audio:
        case et_Video: {
            const auto &media = static_cast<const TMediaEmbeddedInfo &>(info);
            fXml.AddAttribute(node, QStringLiteral("resourceType"), int(media.resourceType()));
            value = FileOf(info, media.resourceFile());
            break;
        }
        case et_Gif:
            value = FileOf(info, static_cast<const TGifEmbeddedInfo &>(info).resourceFile());
            break;
        }
        fXml.AddValue(node, value);
    }

    TXmlHelper fXml;
    const TImageInfoList &fPages;
    const TObjectFileNames &fObjectFiles;
};

} // namespace

void WriteImageList(const TImageInfoList &pageCopies, const QString &fileName,
                    const TLinkResponseList &links, const QString &publishId,
                    const TPageAssetSettings &settings, const TObjectFileNames &objectFiles)
{
    // Pages are written by their position in pageCopies, and LinksOfPage picks the PDF links for
    // that same position.
    TImageListWriter writer(fileName, pageCopies, objectFiles);
    try {
        writer.WriteRoot(publishId, settings);
        for (int p = 0; p < pageCopies.size(); ++p)
            writer.WritePage(p, LinksOfPage(links, p));
    } catch (...) {
        // The app must never find a page list that stops half-way.
        writer.Abandon();
        // The original error is rethrown after the partial file is abandoned, so the caller sees
        // why writing stopped.
        throw;
    }
    // Reached only when every page was written.
    writer.Save();
}
