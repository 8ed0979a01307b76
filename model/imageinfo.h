#pragma once

#include "model/embeddedinfos.h"

#include <QString>

// Kinds of page; every value other than 0 is treated as a PDF page.
enum TImageResourceType
{
    irt_Image = 0, // shown from resourceImage
    irt_Pdf = 1    // the app renders page resourceIndex of the PDF resourceFile
};

// One page of the magazine: the picture shown for it, the file it came from,
// its audio, its search text and its objects. The record owns its objects.
// The three *InApk fields and thumbnailPath are set only on the copies a
// build works on.
class TImageInfo
{
public:
    TImageInfo() = default;
    TImageInfo(const TImageInfo &) = delete;
    TImageInfo &operator=(const TImageInfo &) = delete;

    // Takes over type, source file, index and search text, and appends deep
    // copies of the objects after this record's own. Picture, audio and the
    // build-only names stay: the build reads those from the original.
    void Copy(const TImageInfo &imageInfo);
    // Three diagnostic lines: type, source file and index.
    QString showValue() const;

    int resourceType() const { return fResourceType; }
    void setResourceType(int value) { fResourceType = value; }
    const QString &resourceImage() const { return fResourceImage; }
    void setResourceImage(const QString &value) { fResourceImage = value; }
    const QString &resourceFile() const { return fResourceFile; }
    void setResourceFile(const QString &value) { fResourceFile = value; }
    int resourceIndex() const { return fResourceIndex; }
    void setResourceIndex(int value) { fResourceIndex = value; }
    const QString &audioFile() const { return fAudioFile; }
    void setAudioFile(const QString &value) { fAudioFile = value; }
    TEmbeddedInfos &embeddedInfos() { return fEmbeddedInfos; }
    const TEmbeddedInfos &embeddedInfos() const { return fEmbeddedInfos; }
    const QString &thumbnailPath() const { return fThumbnailPath; }
    void setThumbnailPath(const QString &value) { fThumbnailPath = value; }
    const QString &fileInApk() const { return fFileInApk; }
    void setFileInApk(const QString &value) { fFileInApk = value; }
    const QString &audioInApk() const { return fAudioInApk; }
    void setAudioInApk(const QString &value) { fAudioInApk = value; }
    // Line breaks are CR LF, as typed in the search text box.
    const QString &searchText() const { return fSearchText; }
    void setSearchText(const QString &value) { fSearchText = value; }

private:
    int fResourceType = irt_Image;
    QString fResourceImage;
    QString fResourceFile;
    int fResourceIndex = 0;
    QString fAudioFile;
    TEmbeddedInfos fEmbeddedInfos;
    QString fThumbnailPath;
    QString fFileInApk;
    QString fAudioInApk;
    QString fSearchText;
};
