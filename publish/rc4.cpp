/*
 * Applies the RC4 keystream to data. The key first shuffles a 256-byte permutation; each output
 * byte is then the input byte XORed with the next keystream byte, so output is as long as data and
 * empty data gives empty output.
 */
#include "publish/rc4.h"

#include "toolchain/apperror.h"

#include <array>
#include <utility>

QByteArray RC4(const QByteArray &key, const QByteArray &data)
{
    if (key.isEmpty() || key.size() > 256)
        throw TError(QStringLiteral("RC4: Invalid key length"));

    std::array<quint8, 256> state;
    for (int i = 0; i < 256; ++i)
        state[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The key repeats cyclically: with a 3-byte key, position 4 uses key byte 1.
        j = (j + state[i] + quint8(key[i % key.size()])) & 0xff;
        std::swap(state[i], state[j]);
    }

    QByteArray output(data.size(), Qt::Uninitialized);
    int i = 0, j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xff;
        j = (j + state[i]) & 0xff;
        std::swap(state[i], state[j]);
        output[n] = char(quint8(data[n]) ^ state[(state[i] + state[j]) & 0xff]);
    }
    return output;
}
