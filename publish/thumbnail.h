#pragma once

#include <QList>
#include <QSize>
#include <QString>

// The size of every page thumbnail in the app.
inline constexpr QSize kThumbnailSize(40, 50);

// The reader's page overview shows thumbnails about 90 pixels wide on
// screens of up to three device pixels per pixel; beside each small
// thumbnail the build writes a larger one, this wide at the picture's own
// proportions (never enlarged, at most twice as high), as a JPEG.
inline constexpr int kLargeThumbnailWidth = 240;

// Makes the page thumbnail: the picture resampled to exactly 40 x 50 pixels
// (the aspect ratio is not kept) with the Hermite filter, saved as PNG with
// the strongest compression. A large JPEG is decoded at a reduced scale
// first, which costs a fraction of a full decode. False when the source is
// missing or unreadable or the target cannot be written.
// With a largeTarget the larger thumbnail is made from the same decoded
// picture; it is an extra the reader can do without, so its failure leaves
// the result alone.
bool MakeThumbnail(const QString &source, const QString &target,
                   const QString &largeTarget = QString());

// Size of the larger thumbnail of a picture of the given size.
QSize LargeThumbnailSize(const QSize &pictureSize);

// The size a JPEG of fullSize is decoded at for a picture of targetSize: the
// smallest of the decoder's eighths that keeps at least twice the target's
// pixels in each direction, so the final filter still has pixels to average.
QSize ReducedDecodeSize(const QSize &fullSize, const QSize &targetSize);

struct TThumbnailJob
{
    QString source;
    QString target;
    QString largeTarget;
    bool made = false; // set by MakeThumbnails
};

// MakeThumbnail for every job, on all processor cores at once: the page-asset
// step makes one thumbnail per page and each is independent of the others.
void MakeThumbnails(QList<TThumbnailJob> &jobs);
