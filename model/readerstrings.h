#pragma once

#include "model/coverconfig.h"

#include <QList>
#include <QString>

// The texts the generated app shows in its own interface. The settings tab
// lists them in two lists (menus, then messages) with the app's built-in
// English wording as caption; the user's wording, empty by default, replaces
// it in the app.
enum TReaderStringList
{
    rsl_Menus,   // lvInMenus
    rsl_Messages // lvInInformations
};

struct TReaderString
{
    TReaderStringList list;
    int row;               // row within its list
    const char *english;   // built-in wording, the row caption
    const char *userField; // field name in the settings object
    QString TCoverConfig::*coverField;
    const char *element; // element name in the project file and the app's configuration
};

// All 22 strings in row order: the twelve menu rows, then the ten message rows.
const QList<TReaderString> &ReaderStrings();
// The same strings in the order the "international" element lists them.
const QList<TReaderString> &ReaderStringsInFileOrder();
// The rows of one list, in row order.
QList<TReaderString> ReaderStringsOf(TReaderStringList list);
// The string whose element name is element; none when there is no such one.
const TReaderString *FindReaderString(const QString &element);
