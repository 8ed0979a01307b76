#pragma once

#include "model/imageinfopool.h"
#include "publish/pageparamparser.h"

#include <QHash>
#include <QString>

class TEmbeddedInfo;

// The settings the page list file carries, read from the settings object
// when a build runs.
struct TPageAssetSettings
{
    // 0 one thumbnail per page, 1 one icon for every page, 2 no thumbnails.
    int createThumbnail = 0;
    QString ApplicationName;
    int textDirection = 0;
};

// The settings object's current values.
TPageAssetSettings CurrentPageAssetSettings();

// The names object files received inside the package, by object. An object
// not listed is written with its own resourceFile.
using TObjectFileNames = QHash<const TEmbeddedInfo *, QString>;

// Writes "images.xml", the page list the app reads at start, from the build's
// page copies (fileInApk, thumbnailPath and audioInApk set), the PDF links by
// page position and the advertising publisher id. A jump to a page of a PDF
// is turned into the position of the magazine page that shows that PDF page.
// Throws TError when a page link's target is not a number or the file cannot
// be written.
void WriteImageList(const TImageInfoList &pageCopies, const QString &fileName,
                    const TLinkResponseList &links, const QString &publishId,
                    const TPageAssetSettings &settings,
                    const TObjectFileNames &objectFiles = TObjectFileNames());

// The position (from 0) of the first page whose resourceFile is exactly
// pdfFile and which shows its page pageNumber (from 1); -1 when the magazine
// does not show that page.
int FindPageIndex(const TImageInfoList &pages, const QString &pdfFile, int pageNumber);

// A 0x00BBGGRR colour as the app's opaque 0xAARRGGBB value, read as a signed
// number: red gives -65536, white -1, black -16777216.
qint32 ColorToArgb(quint32 color);
