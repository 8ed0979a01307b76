/*
 * Makes page thumbnails from picture files. MakeThumbnail decodes each picture once, at a reduced
 * JPEG scale when that still leaves enough pixels, and writes the small PNG and, on request, the
 * larger JPEG from that one decode. MakeThumbnails runs MakeThumbnail over a job list on several
 * threads.
 */
#include "publish/thumbnail.h"

#include "publish/hermiteresample.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>

QSize ReducedDecodeSize(const QSize &fullSize, const QSize &targetSize)
{
    // Tries 1/8 up to 7/8 of the full size. For example, 4000 x 3000 for a 40 x 50 target gives
    // 500 x 375 at one eighth, which is already at least 80 x 100. When no eighth is large enough,
    // the full size comes back and the caller decodes unscaled.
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

QSize LargeThumbnailSize(const QSize &pictureSize)
{
    if (pictureSize.isEmpty())
        return QSize();
    const int width = std::min(kLargeThumbnailWidth, pictureSize.width());
    // The height follows the width at the picture's ratio and is then held between 1 and 480. A
    // 1000 x 3000 picture gives 240 x 720, clamped to 240 x 480.
    const int height = int(std::lround(double(width) * pictureSize.height() / pictureSize.width()));
    return QSize(width, std::clamp(height, 1, 2 * kLargeThumbnailWidth));
}

namespace {

bool WriteLargeThumbnail(const QImage &picture, const QString &target)
{
    const QSize size = LargeThumbnailSize(picture.size());
    if (size.isEmpty())
        return false;
    // JPEG has no transparency: see-through parts show the page's white.
    QImage large(size, QImage::Format_RGB32);
    large.fill(Qt::white);
    {
        QPainter painter(&large);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), picture);
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(80);
    return writer.write(large) && file.commit();
}

} // namespace

bool MakeThumbnail(const QString &source, const QString &target, const QString &largeTarget)
{
    if (!QFileInfo(source).isFile())
        return false;
    QImageReader reader(source);
    const QSize fullSize = reader.size();
    if (reader.format() == "jpeg" && fullSize.isValid()) {
        // When a large thumbnail is wanted, the decode is sized for it, since both thumbnails are
        // drawn from this one picture.
        const QSize wanted = largeTarget.isEmpty() ? kThumbnailSize : LargeThumbnailSize(fullSize);
        const QSize reduced = ReducedDecodeSize(fullSize, wanted);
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
    if (!writer.write(thumbnail) || !file.commit())
        return false;
    if (!largeTarget.isEmpty())
        WriteLargeThumbnail(picture, largeTarget);
    return true;
}

void MakeThumbnails(QList<TThumbnailJob> &jobs)
{
    std::atomic<qsizetype> next{0};
    const auto work = [&jobs, &next] {
        // Each thread claims the next unclaimed index from the shared counter until the list runs
        // out, so every job is made by exactly one thread.
        for (qsizetype i = next++; i < jobs.size(); i = next++)
            jobs[i].made = MakeThumbnail(jobs[i].source, jobs[i].target, jobs[i].largeTarget);
    };
    QThreadPool pool;
    // The calling thread works too, so one fewer helper is started; with no jobs this is -1 and
    // work returns at once. waitForDone keeps jobs and next alive while helpers still use them.
    const int helpers = int(std::min<qsizetype>(QThread::idealThreadCount(), jobs.size())) - 1;
    for (int i = 0; i < helpers; ++i)
        pool.start(work);
    work();
    pool.waitForDone();
}
