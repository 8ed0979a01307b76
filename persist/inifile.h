#pragma once

#include <QHash>
#include <QString>

// Reads an INI file the way Windows programs read their profile files:
// section and key names ignore letter case, the first occurrence of a key
// wins, values are trimmed and lose one pair of enclosing quotes, and nothing
// else in a value is special ("%", "," and "\" are plain characters). Lines
// starting with ";" are comments. A missing file reads as empty.
class TIniFile
{
public:
    explicit TIniFile(const QString &filePath);

    bool ValueExists(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // Decimal, or hexadecimal with "0x" or "$"; the default for anything else.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;

private:
    void Parse(const QString &text);

    QHash<QString, QHash<QString, QString>> fSections;
};

// Decodes a text file: UTF-8 or UTF-16 when it starts with a byte-order mark,
// UTF-8 when it is valid UTF-8, Latin-1 otherwise.
QString DecodeTextFile(const QByteArray &bytes);
