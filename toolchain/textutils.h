#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text and number conversions that never depend on the user's regional
// settings: files written on one machine must read the same on any other.

// Appends the pieces of the text between occurrences of the delimiter to the
// list (the list is not cleared). Empty text appends nothing; a trailing
// delimiter appends a final empty piece.
void SplitString(const QString &text, const QString &delimiter, QStringList &list);

// True for a plain decimal number after trimming blanks: only digits, at most
// one ".", and a "-" only as the first character. Empty text counts as decimal.
bool IsDecimalText(const QString &text);

// The value of a plain decimal number with "." as separator; text that is not
// decimal gives 0. At most nine fraction digits are read.
double ParseDecimal(const QString &text);

// The value with "." as separator and exactly that many decimals, cut off
// rather than rounded, padded with leading zeros to the minimum width.
// Values so small or large that they need an exponent are written as 0.
QString FormatDecimal(int minimumWidth, int decimals, double value);

// A multi-line text as one line: every CR LF becomes "<br>", and every
// "&#xA;" is removed. Qt's text boxes break lines with a bare LF: turn it into
// CR LF before the call.
QString MemoTextToMarkup(const QString &text);

// The reverse of MemoTextToMarkup: every "<br>" becomes CR LF.
QString MarkupToMemoText(const QString &markup);

// The text as bytes in the system's 8-bit encoding, for libraries that take
// plain C strings.
QByteArray ToAnsi(const QString &text);
