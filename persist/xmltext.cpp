/*
 * Copies the text one UTF-16 unit at a time, keeping only what XML 1.0 permits.
 */
#include "persist/xmltext.h"

QString XmlSafeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid surrogate pair passes whole, since together it encodes one character above
        // U+FFFF.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (u == 0x9 || u == 0xA || u == 0xD ||
                   (u >= 0x20 && u <= 0xFFFD && !c.isSurrogate())) {
            out += c;
        }
    }
    return out;
}
