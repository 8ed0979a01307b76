/*
 * Reads INI text into a two-level hash keyed by lowercased section and key names, and answers
 * lookups from it. The constructor decodes the file bytes with DecodeTextFile and hands the text
 * to Parse. The read methods only lowercase their arguments and look them up. ReadInteger builds
 * on ReadString and falls back to the default for anything it cannot take as an int.
 */
#include "persist/inifile.h"

#include <QFile>
#include <QStringConverter>
#include <QStringList>
#include <limits>

namespace {

QString Unquoted(const QString &value)
{
    // Only a matching pair is removed: "'abc'" gives abc, while "'abc\"" and a lone quote stay as
    // they are.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

QString DecodeTextFile(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    // One invalid UTF-8 sequence is enough to send the whole file to Latin-1, which accepts every
    // byte.
    if (!utf8.hasError())
        return text;
    // Older files were written in a Western 8-bit code page.
    return QString::fromLatin1(bytes);
}

TIniFile::TIniFile(const QString &filePath)
{
    QFile file(filePath);
    // A file that cannot be opened leaves fSections empty, so every read returns its default.
    if (file.open(QIODevice::ReadOnly))
        Parse(DecodeTextFile(file.readAll()));
}

void TIniFile::Parse(const QString &text)
{
    QHash<QString, QString> *section = nullptr;
    QString normalized = text;
    // CRLF is replaced before lone CR, so "a\r\nb" gives two lines rather than three.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // "[Main]" gives the section main, and a line without ']' takes the rest of the line
            // as the name. A repeated header reuses the same section, so its keys merge.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toLower();
            section = &fSections[name];
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Lines before the first header, and lines without '=', are dropped.
        if (!section || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        // The first value wins, even across repeated headers of one section.
        if (!section->contains(key))
            section->insert(key, Unquoted(line.mid(equals + 1).trimmed()));
    }
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const auto found = fSections.constFind(section.toLower());
    return found != fSections.constEnd() && found->contains(key.toLower());
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    const auto found = fSections.constFind(section.toLower());
    if (found == fSections.constEnd())
        return defaultValue;
    return found->value(key.toLower(), defaultValue);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    // A missing key and an empty value both give the default.
    QString text = ReadString(section, key, QString()).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool negative = false;
    // One sign is taken before the prefix, so "-$1F" gives -31.
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1Char('$'))) {
        text.remove(0, 1);
        base = 16;
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        text.remove(0, 2);
        base = 16;
    }
    // A second sign, as in "--5" or "$-5", gives the default, because toLongLong would accept it.
    if (text.isEmpty() || text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        return defaultValue;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, base);
    if (!ok)
        return defaultValue;
    // The range is checked after the sign is applied, so "-2147483648" passes, while "2147483648"
    // and "$80000000" give the default.
    const qlonglong signedValue = negative ? -value : value;
    if (signedValue < std::numeric_limits<int>::min() ||
        signedValue > std::numeric_limits<int>::max())
        return defaultValue;
    return int(signedValue);
}
