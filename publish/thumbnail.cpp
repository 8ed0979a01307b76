#include "publish/thumbnail.h"

#include "publish/hermiteresample.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <atomic>

QSize ReducedDecodeSize(const QSize &fullSize, const QSize &targetSize)
{
    for (int eighths = 1; eighths < 8; ++eighths) {
        // The decoder rounds its scaled sizes up.
        const QSize reduced((fullSize.width() * eighths + 7) / 8,
                            (fullSize.height() * eighths + 7) / 8);
        if (reduced.width() >= 2 * targetSize.width() &&
            reduced.height() >= 2 * targetSize.height())
            return reduced;
    }
    return fullSize;
}

bool MakeThumbnail(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return false;
    QImageReader reader(source);
    const QSize fullSize = reader.size();
    if (reader.format() == "jpeg" && fullSize.isValid()) {
        const QSize reduced = ReducedDecodeSize(fullSize, kThumbnailSize);
        if (reduced != fullSize)
            reader.setScaledSize(reduced);
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    const QImage thumbnail = ResampleHermite(picture, kThumbnailSize);

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    writer.setCompression(9);
    if (!writer.write(thumbnail))
        return false;
    return file.commit();
}

void MakeThumbnails(QList<TThumbnailJob> &jobs)
{
    std::atomic<qsizetype> next{0};
    const auto work = [&jobs, &next] {
        for (qsizetype i = next++; i < jobs.size(); i = next++)
            jobs[i].made = MakeThumbnail(jobs[i].source, jobs[i].target);
    };
    QThreadPool pool;
    const int helpers = int(std::min<qsizetype>(QThread::idealThreadCount(), jobs.size())) - 1;
    for (int i = 0; i < helpers; ++i)
        pool.start(work);
    work();
    pool.waitForDone();
}
