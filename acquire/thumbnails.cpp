/*
 * Makes thumbnails on a thread pool and keeps each one as a JPEG in a cache folder, named after a
 * hash of the picture's path, size, modification time and the thumbnail size. Request work runs
 * ahead of Prefetch work through the pool's priority. Results come back on the loader's thread
 * through queued calls. Each queued item is stamped with the current generation. Cancel and the
 * destructor bump that generation, so older items skip their work but are still counted off
 * fPending, and idle arrives once the count reaches zero.
 */
#include "acquire/thumbnails.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QThread>
#include <algorithm>

TThumbnailLoader::TThumbnailLoader(const QString &cacheFolder, const QSize &size, QObject *parent)
    : QObject(parent), fCacheFolder(cacheFolder), fSize(size)
{
    QDir().mkpath(fCacheFolder);
    // One core stays free for the window and the preview.
    fPool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

TThumbnailLoader::~TThumbnailLoader()
{
    // Queued items then skip decoding, so waitForDone only waits for pictures already being made.
    DropQueued();
    fPool.waitForDone();
}

QString TThumbnailLoader::CacheFile(const QString &path) const
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The absolute path and then "size/mtime ms/WxH" are hashed, for example
    // ".../5000/<ms>/160x120". A changed file or thumbnail size gives a new name, so a stale
    // thumbnail is never read.
    hash.addData(info.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(info.size()) + '/' +
                 QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '/' +
                 QByteArray::number(fSize.width()) + 'x' + QByteArray::number(fSize.height()));
    return QDir(fCacheFolder).filePath(QString::fromLatin1(hash.result().toHex()) + ".jpg");
}

QImage TThumbnailLoader::Make(const QString &path) const
{
    const QString cached = CacheFile(path);
    if (cached.isEmpty())
        return {};
    QImage image;
    if (image.load(cached))
        return image;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // The decoder scales while it reads (JPEG by its DCT), far cheaper than
    // decoding the whole picture and scaling afterwards.
    if (full.isValid() && (full.width() > fSize.width() || full.height() > fSize.height()))
        reader.setScaledSize(full.scaled(fSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    if (!reader.read(&image))
        return {};
    // Decoders may ignore the scaled size, so anything still too large is scaled here.
    if (image.size().width() > fSize.width() || image.size().height() > fSize.height())
        image = image.scaled(fSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Drops any alpha channel, which the JPEG cache file cannot hold.
    image = image.convertToFormat(QImage::Format_RGB32);
    // A cache that cannot be written costs only speed.
    QSaveFile file(cached);
    // QSaveFile commits only a complete file, so a half-written thumbnail never appears under the
    // cache name.
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "JPG", 85))
        file.commit();
    return image;
}

void TThumbnailLoader::Request(const QString &path)
{
    Queue(path, true);
}

void TThumbnailLoader::Prefetch(const QStringList &paths)
{
    // The total grows with each call and resets only when the loader goes idle.
    fPrefetchTotal += int(paths.size());
    for (const QString &path : paths)
        Queue(path, false);
}

void TThumbnailLoader::Queue(const QString &path, bool wanted)
{
    // Counted on the loader's thread before the item runs. Every item lowers the count exactly
    // once in the queued reply.
    ++fPending;
    const int generation = fGeneration.load();
    fPool.start(
        [this, path, wanted, generation] {
            QImage image;
            // A thumbnail the cache holds already is read only when shown.
            if (generation == fGeneration.load() && (wanted || !QFileInfo::exists(CacheFile(path))))
                image = Make(path);
            // The reply runs on the loader's thread, where the signals and prefetch counters are
            // used.
            QMetaObject::invokeMethod(
                this,
                [this, path, image, wanted, generation] {
                    if (generation == fGeneration.load())
                        Finished(path, image, wanted);
                    else if (--fPending == 0)
                        emit idle();
                },
                Qt::QueuedConnection);
        },
        wanted ? 1 : 0);
}

void TThumbnailLoader::Finished(const QString &path, const QImage &image, bool wanted)
{
    if (wanted) {
        emit ready(path, image);
    } else {
        ++fPrefetchDone;
        emit progress(fPrefetchDone, fPrefetchTotal);
    }
    if (--fPending == 0) {
        fPrefetchDone = fPrefetchTotal = 0;
        emit idle();
    }
}

void TThumbnailLoader::Cancel()
{
    // Queued work stays queued but skips the picture: every item is still
    // counted off, so `idle` comes.
    DropQueued();
    emit cancelled();
}
