#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class TUser;

// How a settings control shows its field.
enum TBindingKind
{
    bk_Text,      // line edit, the text as typed
    bk_Memo,      // multi-line box; the field keeps "<br>" for each line break
    bk_CoverPath, // line edit naming a picture: kept only when empty or an existing file
    bk_Check,     // tick box
    bk_Choice     // radio button: when checked, the field takes its choice number
};

// One control of the settings tab and the settings field it edits.
struct TSettingBinding
{
    const char *control; // object name in the form
    const char *field;   // property of TUser
    TBindingKind kind;
    int choice; // bk_Choice only
};

// Every control of the settings tab bound to a field, in form order.
const QList<TSettingBinding> &SettingBindings();

// Stores what the control shows (text, or a bool for check and choice) into
// the field. Text loses the characters XML cannot carry, so a pasted control
// code never reaches a file. Returns whether the field changed.
bool StoreSetting(TUser &user, const TSettingBinding &binding, const QVariant &shown);

// What the control shows for the field's value: text, or a bool for check and
// choice (a choice is checked when the field holds its number).
QVariant ShownSetting(const TUser &user, const TSettingBinding &binding);

// The wording the reader app shows for a reader string: the user's own when it
// holds more than blanks, otherwise the built-in English one.
QString ReaderText(const TUser &user, const QString &element);

// An address the program may hand to a browser: http or https with a host.
bool IsWebAddress(const QString &text);
