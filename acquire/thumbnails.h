#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>

// Makes page thumbnails on worker threads. A picture is decoded at reduced
// scale once; the thumbnail then lives in a folder on disk under a name made
// from the file's path, size and modification time, so a later load of the
// same pictures reads only the small files.
class TThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    TThumbnailLoader(const QString &cacheFolder, const QSize &size, QObject *parent = nullptr);
    // Drops the queued work and waits for the running pictures.
    ~TThumbnailLoader() override;

    // A thumbnail for the list to show; `ready` brings it.
    void Request(const QString &path);
    // Thumbnails for the disk cache only, behind every Request; `progress`
    // counts them.
    void Prefetch(const QStringList &paths);
    // Drops the queued work; nothing queued before is reported.
    void Cancel();
    int pending() const { return fPending.load(); }

    const QString &cacheFolder() const { return fCacheFolder; }
    const QSize &size() const { return fSize; }
    // The cache file of the picture at `path` as it is now; empty when the
    // file does not exist.
    QString CacheFile(const QString &path) const;
    // The thumbnail from the cache or, failing that, from the picture, then
    // stored in the cache. A null image when the picture cannot be read.
    QImage Make(const QString &path) const;

signals:
    // The thumbnail of a requested picture; null when it cannot be read.
    void ready(const QString &path, const QImage &image);
    // Prefetched thumbnails done of those queued since the loader was last idle.
    void progress(int done, int total);
    // Nothing is queued or running any more.
    void idle();
    // Requests made before were dropped and will never be answered.
    void cancelled();

private:
    void Queue(const QString &path, bool wanted);
    void DropQueued() { ++fGeneration; }
    void Finished(const QString &path, const QImage &image, bool wanted);

    QString fCacheFolder;
    QSize fSize;
    QThreadPool fPool;
    std::atomic<int> fPending{0};
    std::atomic<int> fGeneration{0};
    int fPrefetchDone = 0;
    int fPrefetchTotal = 0;
};
