#pragma once

#include <QByteArray>

// The RC4 stream cipher (also known as ARC4). Enciphering and deciphering are
// the same operation. The key must be 1 to 256 bytes long; any other length
// throws TError("RC4: Invalid key length").
QByteArray RC4(const QByteArray &key, const QByteArray &data);
