/*
 * Copies a page record's content and formats its diagnostic summary.
 */
#include "model/imageinfo.h"

void TImageInfo::Copy(const TImageInfo &imageInfo)
{
    fResourceType = imageInfo.fResourceType;
    fResourceFile = imageInfo.fResourceFile;
    fResourceIndex = imageInfo.fResourceIndex;
    fSearchText = imageInfo.fSearchText;
    fEmbeddedInfos.Copy(imageInfo.fEmbeddedInfos);
}

QString TImageInfo::showValue() const
{
    // Line feed before carriage return: the order the diagnostic has always used.
    const QString separator = QStringLiteral("\n\r");
    // Any type other than irt_Image prints "pdf": type 1 or 7 gives "pdf", and only type 0 gives
    // "image".
    return QStringLiteral("resource type:") +
           (fResourceType != irt_Image ? QStringLiteral("pdf") : QStringLiteral("image")) +
           separator + QStringLiteral("resource file:") + fResourceFile + separator +
           QStringLiteral("resource index:") + QString::number(fResourceIndex);
}
