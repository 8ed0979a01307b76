/*
 * Collects the paths of page pictures from folders and dropped items, with each folder's pictures
 * in natural order, and builds the page records for them. A record points either at the picture
 * itself or at a page of the PDF the picture was rendered from.
 */
#include "acquire/imagesource.h"

#include "model/imageinfo.h"
#include "toolchain/fileutils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

void NaturalSort(QStringList &paths)
{
    // stable_sort keeps paths that CompareNatural calls equal in the order the listing gave them.
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return CompareNatural(a, b, Qt::CaseInsensitive) < 0;
    });
}

QStringList ListFolderImages(const QString &folder)
{
    QStringList images;
    const QDir dir(folder);
    // NoSort is enough because NaturalSort orders the list afterwards. Hidden lets hidden picture
    // files count as pages too.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort))
        if (IsPageImageFile(entry.fileName()))
            images << entry.absoluteFilePath();
    NaturalSort(images);
    return images;
}

QStringList DroppedPageImages(const QStringList &paths)
{
    QStringList images;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            images += ListFolderImages(path);
        else if (info.isFile() && IsPageImageFile(path))
            images << info.absoluteFilePath();
    }
    return images;
}

TImageInfo *NewPageRecord(const QString &image, int resourceType, const QString &pdfFile,
                          int pdfIndex)
{
    // The caller owns the returned record. When pdfFile is empty, resourceType and pdfIndex are
    // ignored.
    auto *page = new TImageInfo;
    page->setResourceImage(image);
    if (pdfFile.isEmpty()) {
        page->setResourceType(irt_Image);
        page->setResourceFile(image);
    } else {
        page->setResourceType(resourceType);
        page->setResourceFile(pdfFile);
        page->setResourceIndex(pdfIndex);
    }
    return page;
}
