/*
 * Produces a PNG at the target path. It first checks that the source exists and counts a target
 * that resolves to the same file as done. Otherwise it decodes and re-encodes the source, and
 * falls back to copying its bytes. Both writers go through QSaveFile, so the target is replaced
 * only when commit succeeds.
 */
#include "publish/pngconvert.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

const int kFileMissingEntry = 93;

// Compared as the file system does: on a case-sensitive one, "Cover.png" and
// "cover.png" are two files, and the second must still be written.
bool sameFile(const QString &source, const QString &target)
{
    const QFileInfo targetInfo(target);
    if (!targetInfo.exists())
        return false;
    return QFileInfo(source).canonicalFilePath() == targetInfo.canonicalFilePath();
}

// An undecodable source gives a null image and false, which sends ConvertToPng on to copyBytes.
bool writePng(const QString &source, const QString &target)
{
    QImageReader reader(source);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    // When the write fails, commit is never called and the save file is discarded, leaving any
    // existing target untouched.
    return writer.write(picture) && file.commit();
}

bool copyBytes(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        // Reading 1 MiB at a time keeps memory flat for large files.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return out.commit();
}

} // namespace

bool ConvertToPng(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        throw TError(FormatMessage(kFileMissingEntry, {source}));
    if (sameFile(source, target))
        return true;
    // The byte copy runs only when decoding or writing the PNG failed.
    return writePng(source, target) || copyBytes(source, target);
}
