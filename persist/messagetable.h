#pragma once

#include <QString>
#include <QVariantList>

// The 256 localisable texts of the program, loaded once at start from the
// language file and only read afterwards. Entries are empty until loaded.
const int kMessageTableSize = 256;

QString MessageTableEntry(int entry);
void SetMessageTableEntry(int entry, const QString &text);
void ClearMessageTable();

// The entry with its "%s" and "%d" placeholders filled from the arguments in
// order; "%%" is a literal percent sign. Missing arguments leave empty text.
QString FormatMessage(int entry, const QVariantList &arguments = {});

// The entry formatted like FormatMessage; when the language file leaves the
// entry empty, the given English wording formatted the same way instead, so
// an error never reaches the user as empty text.
QString FormatMessageOr(int entry, const QVariantList &arguments, const QString &wording);

// The same formatting applied to any text.
QString FormatText(const QString &format, const QVariantList &arguments);
