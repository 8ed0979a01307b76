/*
 * Resizes an image with a separable Hermite cubic filter: a horizontal pass from source rows into
 * a float buffer, then a vertical pass into the target. makeKernel precomputes, for each target
 * pixel on one axis, a start index and a fixed number of normalized weights, so both passes read
 * the same number of taps everywhere. Images with alpha are processed as premultiplied ARGB,
 * others as RGB32.
 */
#include "publish/hermiteresample.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace {

float hermite(float x)
{
    x = std::fabs(x);
    // The weight is 2|x|³ − 3|x|² + 1 for |x| < 1 and zero beyond; x = 0.5 gives 0.5.
    return x < 1.0f ? (2.0f * x - 3.0f) * x * x + 1.0f : 0.0f;
}

// For every target pixel of one axis: the first source pixel it reads and
// the weights of the source pixels from there on (a fixed number per target
// pixel, zero-padded, so the passes need no bounds checks).
struct TKernel
{
    int taps = 0;
    QList<int> first;
    QList<float> weights;
};

TKernel makeKernel(int sourceSize, int targetSize)
{
    const double scale = double(targetSize) / sourceSize;
    // When shrinking, the filter widens by 1/scale so every source pixel contributes; when
    // enlarging it keeps width one. Going from 400 to 100 gives scale 0.25 and support 4.
    const double filterScale = std::min(scale, 1.0);
    const double support = 1.0 / filterScale;
    TKernel kernel;
    // Taps are 2·support rounded up plus two, capped at the source size; in that example, 10.
    kernel.taps = std::min(sourceSize, int(std::ceil(2.0 * support)) + 2);
    kernel.first.resize(targetSize);
    kernel.weights.fill(0.0f, qsizetype(targetSize) * kernel.taps);
    for (int i = 0; i < targetSize; ++i) {
        // Pixel centres are mapped back into source coordinates; target pixel 0 at scale 0.25 has
        // its centre at 2.0.
        const double center = (i + 0.5) / scale;
        int lo = std::max(0, int(std::floor(center - support)));
        // Near the far edge the window shifts left so all taps stay inside the source.
        lo = std::min(lo, sourceSize - kernel.taps);
        kernel.first[i] = lo;
        float *w = kernel.weights.data() + qsizetype(i) * kernel.taps;
        float sum = 0.0f;
        for (int k = 0; k < kernel.taps; ++k) {
            w[k] = hermite(float((lo + k + 0.5 - center) * filterScale));
            sum += w[k];
        }
        // Weights are normalized to sum to one, so flat areas keep their value where edge clipping
        // drops taps.
        if (sum > 0.0f) {
            for (int k = 0; k < kernel.taps; ++k)
                w[k] /= sum;
        } else {
            // Cannot happen with support >= 1, but a pixel must come from
            // somewhere: take the nearest one.
            const int nearest = std::clamp(int(center), lo, lo + kernel.taps - 1);
            w[nearest - lo] = 1.0f;
        }
    }
    return kernel;
}

quint8 toByte(float value)
{
    return quint8(std::clamp(int(value + 0.5f), 0, 255));
}

} // namespace

QImage ResampleHermite(const QImage &source, const QSize &size)
{
    if (source.isNull() || size.isEmpty())
        return QImage();
    const bool alpha = source.hasAlphaChannel();
    const QImage::Format format =
        alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage input = source.convertToFormat(format);
    const int sw = input.width();
    const int sh = input.height();
    const int tw = size.width();
    const int th = size.height();

    // Horizontal pass into floats: source rows, target columns, 4 channels.
    const TKernel across = makeKernel(sw, tw);
    // The intermediate buffer holds floats so the two passes round only once, at the end.
    QList<float> middle(qsizetype(sh) * tw * 4);
    for (int y = 0; y < sh; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(input.constScanLine(y));
        float *out = middle.data() + qsizetype(y) * tw * 4;
        for (int x = 0; x < tw; ++x) {
            const QRgb *px = row + across.first[x];
            const float *w = across.weights.constData() + qsizetype(x) * across.taps;
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < across.taps; ++k) {
                a += w[k] * qAlpha(px[k]);
                r += w[k] * qRed(px[k]);
                g += w[k] * qGreen(px[k]);
                b += w[k] * qBlue(px[k]);
            }
            out[4 * x] = a;
            out[4 * x + 1] = r;
            out[4 * x + 2] = g;
            out[4 * x + 3] = b;
        }
    }

    const TKernel down = makeKernel(sh, th);
    QImage target(tw, th, format);
    const qsizetype stride = qsizetype(tw) * 4;
    for (int y = 0; y < th; ++y) {
        QRgb *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        const float *w = down.weights.constData() + qsizetype(y) * down.taps;
        // Points at the first source row this target row reads; stepping by stride walks down a
        // column.
        const float *column = middle.constData() + qsizetype(down.first[y]) * stride;
        for (int x = 0; x < tw; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            const float *px = column + 4 * x;
            for (int k = 0; k < down.taps; ++k, px += stride) {
                a += w[k] * px[0];
                r += w[k] * px[1];
                g += w[k] * px[2];
                b += w[k] * px[3];
            }
            // Without alpha the output is opaque, whatever the sums give.
            const quint8 alphaByte = alpha ? toByte(a) : 255;
            // Rounding must not leave a premultiplied colour above its alpha.
            out[x] = qRgba(std::min(toByte(r), alphaByte), std::min(toByte(g), alphaByte),
                           std::min(toByte(b), alphaByte), alphaByte);
        }
    }
    return target;
}
