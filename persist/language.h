#pragma once

#include <QString>
#include <QStringList>

class QObject;

// Localisation: the message table comes from an INI file ("Language/English.lng",
// section "Strings"); a window's captions, hints and item lists come from its
// own language file "Language/<unit name>.lng", one "component.Property=value"
// assignment per line.

// Fills message-table entries 0..highestIndex from the section of the INI
// file; "||" in a value becomes a line break. A relative file name that does
// not exist from the current folder is taken from the program's folder. Empty
// or missing values leave their entries as they were. False only for an empty
// file name; a missing file leaves the table as it was.
bool LoadMessageTable(int highestIndex, const QString &fileName, const QString &section);

// Loads the program's own message table: every entry of section "Strings" of
// "Language/English.lng".
void LoadProgramMessageTable();

// Applies the program folder's "Language/" + fileName to the form and its
// child objects; an empty file name means the form's unit name + ".lng" (see
// FormUnitName). A missing file changes nothing. Throws TError when a value
// cannot be converted; the lines after it are not applied.
bool LoadFormLanguage(QObject *form, const QString &fileName);

// The name of a form's language file without extension: the class info
// "LanguageUnit" when the form's class declares it, the unit name of the
// program's known windows, otherwise the class name.
QString FormUnitName(const QObject *form);

// Applies language-file lines to the form, as LoadFormLanguage does.
void ApplyFormLanguage(QObject *form, const QStringList &lines);

// Assigns a value from a language file to one property of the object. The
// property is found ignoring letter case; these names stand for Qt's:
// Caption (windowTitle of a window, text or title otherwise), Hint (toolTip),
// Text (text or plainText), Lines (plainText, or a string-list "lines"),
// Items (a string-list "items", or the rows of the object's item model), and
// Left, Top, Width, Height (the geometry; Width and Height also set the
// minimum size). Integer values must be whole numbers, "||" in a text value
// is a line break, and a string-list value is split at "||" (quotes group,
// backslash escapes). Properties of other kinds, unknown names and read-only
// properties are ignored. Throws TError for a value that cannot be converted.
void SetComponentProperty(QObject *component, const QString &propertyName, const QString &value);

// Splits the text at every occurrence of the delimiter. The escape character
// takes the next character literally (a trailing escape is dropped); text
// between quote characters is never split and loses its quotes. Empty text
// gives one empty item; a trailing delimiter gives a final empty item.
QStringList SplitQuoted(const QString &text, const QString &delimiter, QChar escape,
                        const QString &quotes);
