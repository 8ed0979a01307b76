#include "support_gif.h"

#include <QFile>

namespace {

void AppendWord(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Packs codes least significant bit first, as GIF's LZW stream wants them.
class TBitWriter
{
public:
    void write(int code, int bits)
    {
        fAccumulator |= quint32(code) << fBitCount;
        fBitCount += bits;
        while (fBitCount >= 8) {
            fBytes.append(char(fAccumulator & 0xFF));
            fAccumulator >>= 8;
            fBitCount -= 8;
        }
    }
    QByteArray finish()
    {
        if (fBitCount > 0)
            fBytes.append(char(fAccumulator & 0xFF));
        return fBytes;
    }

private:
    QByteArray fBytes;
    quint32 fAccumulator = 0;
    int fBitCount = 0;
};

// Pixel data of a frame filled with one palette index. A clear code before
// every pixel keeps the code width at three bits, so no dictionary is needed.
QByteArray SolidFrameData(int paletteIndex, int pixelCount)
{
    const int clearCode = 4;
    const int endCode = 5;
    TBitWriter bits;
    for (int i = 0; i < pixelCount; ++i) {
        bits.write(clearCode, 3);
        bits.write(paletteIndex, 3);
    }
    bits.write(endCode, 3);
    const QByteArray packed = bits.finish();

    QByteArray out;
    out.append(char(2)); // minimum code size for a four-colour palette
    for (int at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

} // namespace

QByteArray MakeAnimatedGif(const QList<QRgb> &frameColours, int width, int height,
                           int delayHundredths)
{
    QByteArray gif("GIF89a");
    AppendWord(gif, width);
    AppendWord(gif, height);
    gif.append(char(0x91)); // global table of four entries
    gif.append(char(0));
    gif.append(char(0));
    for (int i = 0; i < 4; ++i) {
        const QRgb colour = i < frameColours.size() ? frameColours.at(i) : qRgb(0, 0, 0);
        gif.append(char(qRed(colour)));
        gif.append(char(qGreen(colour)));
        gif.append(char(qBlue(colour)));
    }
    gif.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (int frame = 0; frame < frameColours.size(); ++frame) {
        gif.append(QByteArray("\x21\xF9\x04\x04", 4)); // do not dispose, no transparency
        AppendWord(gif, delayHundredths);
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2C));
        AppendWord(gif, 0);
        AppendWord(gif, 0);
        AppendWord(gif, width);
        AppendWord(gif, height);
        gif.append(char(0));
        gif.append(SolidFrameData(frame, width * height));
    }
    gif.append(char(0x3B));
    return gif;
}

bool WriteAnimatedGif(const QString &path, const QList<QRgb> &frameColours)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(MakeAnimatedGif(frameColours)) > 0 && file.flush();
}
