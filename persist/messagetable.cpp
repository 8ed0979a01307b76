/*
 * Holds the program's message texts in one fixed-size table and fills printf-like placeholders
 * from a list of arguments. Indices outside the table read as empty text and are ignored on
 * writes, and both formatting functions hand their entry to FormatText.
 */
#include "persist/messagetable.h"

#include <array>

namespace {

std::array<QString, kMessageTableSize> &entries()
{
    static std::array<QString, kMessageTableSize> table;
    return table;
}

bool inRange(int entry)
{
    return entry >= 0 && entry < kMessageTableSize;
}

} // namespace

QString MessageTableEntry(int entry)
{
    return inRange(entry) ? entries()[entry] : QString();
}

void SetMessageTableEntry(int entry, const QString &text)
{
    if (inRange(entry))
        entries()[entry] = text;
}

void ClearMessageTable()
{
    entries().fill(QString());
}

QString FormatMessage(int entry, const QVariantList &arguments)
{
    return FormatText(MessageTableEntry(entry), arguments);
}

QString FormatMessageOr(int entry, const QVariantList &arguments, const QString &wording)
{
    const QString format = MessageTableEntry(entry);
    // An entry left empty, or an index outside the table, falls back to the given wording.
    return FormatText(format.isEmpty() ? wording : format, arguments);
}

QString FormatText(const QString &format, const QVariantList &arguments)
{
    QString result;
    result.reserve(format.size());
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        const QChar kind = format.at(i + 1);
        if (kind == QLatin1Char('%')) {
            result += QLatin1Char('%');
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('d')) {
            if (next < arguments.size())
                result += arguments.at(next).toString();
            // The index advances even when there is no argument for it, so "a%sb%d%%" with only
            // "x" gives "axb%".
            ++next;
        } else {
            // A percent sign before any other character is copied, and that character is then
            // handled normally, so "%x" stays "%x".
            result += c;
            continue;
        }
        ++i;
    }
    return result;
}
