#pragma once

#include <QValidator>

class QLineEdit;

// What a text box accepts. Every edit, typed or pasted, goes through the same
// check: a text the filter refuses is never taken over.
enum TKeyFilterKind
{
    kf_WholeNumber,  // digits only
    kf_Transparency, // digits and one "."
    kf_Decimal,      // digits, one ".", a "-" only in front
    kf_FileName,     // no \ / : * ? " < > |
    kf_FolderName    // no : * ? " < > |
};

// The first character of the text the filter refuses, or a null character
// when it accepts the whole text. Number filters also refuse a "0" in front
// of another digit, so no value is typed with a leading zero.
QChar RefusedCharacter(TKeyFilterKind kind, const QString &text);

// The text shown when the file-name or folder-name filter refuses a
// character; empty for the number filters, which refuse silently.
QString RefusalMessage(TKeyFilterKind kind);

class TKeyFilterValidator : public QValidator
{
    Q_OBJECT

public:
    explicit TKeyFilterValidator(TKeyFilterKind kind, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    TKeyFilterKind kind() const { return fKind; }

signals:
    void refused(QChar character) const;

private:
    TKeyFilterKind fKind;
};

// Puts the filter on the text box. The file-name and folder-name filters
// tell the user why a character was refused, in a message box.
void InstallKeyFilter(QLineEdit *edit, TKeyFilterKind kind);

inline void FilterWholeNumberKey(QLineEdit *edit)
{
    InstallKeyFilter(edit, kf_WholeNumber);
}
inline void FilterTransparencyKey(QLineEdit *edit)
{
    InstallKeyFilter(edit, kf_Transparency);
}
inline void FilterDecimalKey(QLineEdit *edit)
{
    InstallKeyFilter(edit, kf_Decimal);
}
inline void FilterFileNameKey(QLineEdit *edit)
{
    InstallKeyFilter(edit, kf_FileName);
}
inline void FilterFolderNameKey(QLineEdit *edit)
{
    InstallKeyFilter(edit, kf_FolderName);
}
