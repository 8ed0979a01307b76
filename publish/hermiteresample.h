#pragma once

#include <QImage>
#include <QSize>

// The picture resampled to exactly the given size with the Hermite filter
// (a cubic with support 1, widened by the reduction factor when shrinking so
// every source pixel counts). The aspect ratio is not kept. Colours are
// filtered premultiplied, so transparent pixels do not bleed their colour.
// The result has an alpha channel only when the source has one; a null
// picture or an empty size gives a null picture.
QImage ResampleHermite(const QImage &source, const QSize &size);
