/*
 * Copies every file the pages refer to into the package's assets folder and records the new names
 * in copies of the page records, which are then written as images.xml. WritePageAssets drives one
 * TPageAssetWriter through the pages in order, so page k gets number k. The writer remembers the
 * PDFs it has already copied and maps each copy's embedded objects to their file names for
 * WriteImageList. Thumbnails follow the copies, then the page list, and the native libraries are
 * removed last.
 */
#include "publish/pageassets.h"

#include "model/embeddedinfo.h"
#include "model/gifembeddedinfo.h"
#include "persist/messagetable.h"
#include "publish/pagelinks.h"
#include "publish/thumbnail.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

const int kFileMissingEntry = 93;
const int kCopyPictureFailedEntry = 94;
const int kCopyPdfFailedEntry = 119;
const int kCopyAudioFailedEntry = 125;
const int kCopyVideoFailedEntry = 136;
const int kCopyGifFailedEntry = 139;

// The extension exactly as the source spells it, dot included.
QString FileExt(const QString &path)
{
    // QFileInfo::suffix takes what follows the last dot: "scan.v2.JPG" gives ".JPG", and a name
    // without a dot gives empty text.
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

int LastError(const QFileDevice &file)
{
    // Prefers the system's errno; when errno is unset, Qt's own error value is reported as a
    // number.
    return errno != 0 ? errno : int(file.error());
}

// Byte for byte, for files the system's own copy could not handle.
int StreamCopy(const QString &source, const QString &target)
{
    // Reset so that LastError does not report a code left by an earlier call.
    errno = 0;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return LastError(in);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return LastError(out);
    while (!in.atEnd()) {
        // Reads at most 1 MiB (1 << 20 bytes) at a time, so a large video is never held whole in
        // memory.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return LastError(in);
        if (out.write(chunk) != chunk.size())
            return LastError(out);
    }
    out.close();
    return out.error() == QFileDevice::NoError ? 0 : LastError(out);
}

// A plain copy that replaces the target; 0 or the system's error code.
int ReplaceFile(const QString &source, const QString &target)
{
    // QFile::copy refuses to overwrite an existing file, so the target is removed first.
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (QFile::copy(source, target))
        return 0;
    return StreamCopy(source, target);
}

// Compared as the file system compares names, so two files whose names
// differ only in letter case stay two files where the system keeps them apart.
QString SameFileKey(const QString &path)
{
    const QFileInfo info(path);
    // An existing file is compared by its canonical path, with links and "." or ".." resolved, so
    // two spellings of one PDF give one key.
    const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
#ifdef Q_OS_WIN
    return key.toLower();
#else
    return key;
#endif
}

// Holds the state shared across the pages of one publication: the assets folder with a trailing
// separator, the keys of the PDFs already copied, and the file name given to each embedded object
// that was copied.
class TPageAssetWriter
{
public:
    TPageAssetWriter(const QString &assetsFolder) : fAssets(IncludeBackslash(assetsFolder))
    {
        fDefaultPicture =
            GetProgramFolder() + QDir::toNativeSeparators(QStringLiteral("Resources/image.bmp"));
    }

    // The record is copied first, so every name set below changes only the copy. k is the page's
    // number, counted from 1.
    std::unique_ptr<TImageInfo> CopyPage(const TImageInfo &page, int k)
    {
        auto copy = std::make_unique<TImageInfo>();
        copy->Copy(page);
        CopyPageFile(page, *copy, k);
        CopyPageAudio(page, *copy, k);
        CopyObjectFiles(*copy, k);
        return copy;
    }

    // Thumbnails are made after the copies, all at once on every core; a
    // page whose thumbnail cannot be made simply has none.
    void MakePageThumbnails(const TImageInfoList &pages, const TImageInfoList &copies)
    {
        QList<TThumbnailJob> jobs;
        for (int p = 0; p < pages.size(); ++p)
            jobs.append({pages[p]->resourceImage(),
                         fAssets + QStringLiteral("thumbnail%1.png").arg(p + 1),
                         fAssets + QStringLiteral("thumbnail%1_large.jpg").arg(p + 1)});
        MakeThumbnails(jobs);
        // Only the PNG's name is recorded. Job p belongs to page p+1 and to copies[p], so both
        // lists must be in the same order.
        for (int p = 0; p < copies.size(); ++p)
            if (jobs[p].made)
                copies[p]->setThumbnailPath(QFileInfo(jobs[p].target).fileName());
    }

    const TObjectFileNames &objectFiles() const { return fObjectFiles; }

private:
    // Returns the name relative to the assets folder, as the copy records it. CopyAssetFile throws
    // entry 93 for a missing source; any other failure throws failedEntry with the source, the
    // target and the code.
    QString CopyNamed(const QString &source, const QString &name, int failedEntry)
    {
        const QString target = fAssets + name;
        const int code = CopyAssetFile(source, target);
        if (code != 0)
            throw TError(FormatMessage(failedEntry, {source, target, code}));
        return name;
    }

    // Page audio and object media are optional: a missing file is skipped.
    bool CopyOptional(const QString &source, const QString &name, int failedEntry)
    {
        if (source.isEmpty() || !QFileInfo::exists(source))
            return false;
        const QString target = fAssets + name;
        const int code = ReplaceFile(source, target);
        if (code != 0)
            throw TError(FormatMessage(failedEntry, {source, target, code}));
        return true;
    }

    void CopyPageFile(const TImageInfo &page, TImageInfo &copy, int k)
    {
        if (page.resourceType() == irt_Image) {
            const QString name = QStringLiteral("image%1").arg(k) + FileExt(page.resourceImage());
            copy.setFileInApk(CopyNamed(page.resourceImage(), name, kCopyPictureFailedEntry));
            return;
        }
        const QString key = SameFileKey(page.resourceFile());
        // For example, pages 1 and 3 show one PDF and page 2 another. Page 1 finds no key and
        // copies pdffile1; page 2 copies pdffile2; page 3 finds index 0, so n is 1 and nothing is
        // copied.
        int n = fPdfFiles.indexOf(key) + 1;
        if (n == 0) {
            n = int(fPdfFiles.size()) + 1;
            CopyNamed(page.resourceFile(),
                      QStringLiteral("pdffile%1").arg(n) + FileExt(page.resourceFile()),
                      kCopyPdfFailedEntry);
            fPdfFiles.append(key);
        }
        copy.setFileInApk(QStringLiteral("pdffile%1").arg(n) + FileExt(page.resourceFile()));
    }

    void CopyPageAudio(const TImageInfo &page, TImageInfo &copy, int k)
    {
        const QString name = QStringLiteral("audio%1").arg(k) + FileExt(page.audioFile());
        if (CopyOptional(page.audioFile(), name, kCopyAudioFailedEntry))
            copy.setAudioInApk(name);
    }

    // Files of deleted objects are left out: the page list does not name them.
    void CopyObjectFiles(const TImageInfo &copy, int k)
    {
        // These are the copy's objects, so the keys of the map point into the copy, which must
        // outlive every use of objectFiles().
        const TEmbeddedInfos &objects = copy.embeddedInfos();
        for (int i = 0; i < objects.Count(); ++i) {
            const TEmbeddedInfo *info = objects.getEmbeddedInfo(i);
            if (info->isDelete())
                continue;
            // i counts deleted objects too, so a name keeps the object's position: the third
            // object of page 2 becomes ..._2_3 even when the second object was deleted.
            const QString suffix = QStringLiteral("%1_%2").arg(k).arg(i + 1);
            switch (objects.getEmbeddedType(i)) {
            case et_Image: {
                QString file = static_cast<const TImageEmbeddedInfo *>(info)->resourceFile();
                // An image object without a file shows the program's default picture. When neither
                // file exists, the object gets no file and no error is raised.
                if (file.isEmpty())
                    file = fDefaultPicture;
                if (QFileInfo::exists(file))
                    fObjectFiles.insert(
                        info,
                        CopyNamed(file, QStringLiteral("embedded_image") + suffix + FileExt(file),
                                  kCopyPictureFailedEntry));
                break;
            }
            case et_Audio:
            case et_Video: {
                const auto *media = static_cast<const TMediaEmbeddedInfo *>(info);
                // Only media taken from a file are copied; media of any other kind get no entry in
                // the map.
                if (media->resourceType() != ert_FromFile)
                    break;
                const bool audio = objects.getEmbeddedType(i) == et_Audio;
                const QString name =
                    (audio ? QStringLiteral("embedded_audio") : QStringLiteral("embedded_video")) +
                    suffix + FileExt(media->resourceFile());
                if (CopyOptional(media->resourceFile(), name,
                                 audio ? kCopyAudioFailedEntry : kCopyVideoFailedEntry))
                    fObjectFiles.insert(info, name);
                break;
            }
            case et_Gif: {
                const QString file = static_cast<const TGifEmbeddedInfo *>(info)->resourceFile();
                const QString name = QStringLiteral("embedded_gif") + suffix + FileExt(file);
                if (CopyOptional(file, name, kCopyGifFailedEntry))
                    fObjectFiles.insert(info, name);
                break;
            }
            default:
                break;
            }
        }
    }

    QString fAssets;
    QString fDefaultPicture;
    QStringList fPdfFiles;
    TObjectFileNames fObjectFiles;
};

} // namespace

int CopyAssetFile(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        throw TError(FormatMessage(kFileMissingEntry, {source}));
    return ReplaceFile(source, target);
}

void DropNativeLibs(const TImageInfoList &pages, const QString &assetsFolder)
{
    // Any page shown from a PDF keeps the renderer. With no pages at all, nothing stops the
    // removal.
    for (const TImageInfo *page : pages)
        if (page->resourceType() != irt_Image)
            return;
    // The assets folder's parent is the staging folder, which holds both lib and assets/pdfjs.
    QDir staging(ExcludeBackslash(assetsFolder));
    staging.cdUp();
    for (const QString &renderer : {staging.filePath(QStringLiteral("lib")),
                                    staging.filePath(QStringLiteral("assets/pdfjs"))})
        if (QFileInfo(renderer).isDir())
            DeleteFolder(renderer);
}

void WritePageAssets(const TImageInfoPool &pages, const QString &assetsFolder,
                     const QString &publishId)
{
    WritePageAssets(pages, assetsFolder, publishId, CurrentPageAssetSettings());
}

void WritePageAssets(const TImageInfoPool &pages, const QString &assetsFolder,
                     const QString &publishId, const TPageAssetSettings &settings)
{
    const TLinkResponseList links = ParsePageLinks(pages.list());
    TPageAssetWriter writer(assetsFolder);
    // The vector owns the copies until this function ends; copyList only points at them, in page
    // order.
    std::vector<std::unique_ptr<TImageInfo>> copies;
    TImageInfoList copyList;
    for (int p = 0; p < pages.list().size(); ++p) {
        copies.push_back(writer.CopyPage(*pages.list()[p], p + 1));
        copyList.append(copies.back().get());
    }
    if (settings.createThumbnail == 0)
        writer.MakePageThumbnails(pages.list(), copyList);
    WriteImageList(copyList, IncludeBackslash(assetsFolder) + QStringLiteral("images.xml"), links,
                   publishId, settings, writer.objectFiles());
    // Runs last, so a copy that throws earlier leaves the libraries in place.
    DropNativeLibs(pages.list(), assetsFolder);
}
