#include "toolchain/textutils.h"

#include <QLocale>
#include <cmath>

namespace {

// Fraction digits beyond this many are ignored when parsing.
const int kMaxFractionDigits = 9;
// Significant digits of the general number format.
const int kSignificantDigits = 15;
// The general format switches to an exponent below this magnitude...
const double kSmallestFixed = 1e-5;
// ...and C's %g already below this one, so the band between is written out here.
const double kSmallestFixedInC = 1e-4;

// Shortest text with up to 15 significant digits, in fixed notation where the
// number allows it; empty text when it needs an exponent.
QString GeneralFormat(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude < kSmallestFixed)
        return QString();
    if (magnitude < kSmallestFixedInC) {
        // 15 significant digits of a number 0.0000x need 19 decimals.
        QString text = QString::number(value, 'f', kSignificantDigits + 4);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        return text;
    }
    const QString text = QString::number(value, 'g', kSignificantDigits);
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return QString();
    return text;
}

} // namespace

void SplitString(const QString &text, const QString &delimiter, QStringList &list)
{
    if (text.isEmpty())
        return;
    if (delimiter.isEmpty()) {
        list.append(text);
        return;
    }
    int start = 0;
    int at;
    while ((at = text.indexOf(delimiter, start)) >= 0) {
        list.append(text.mid(start, at - start));
        start = at + delimiter.size();
    }
    list.append(text.mid(start));
}

bool IsDecimalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    const int minus = trimmed.indexOf(QLatin1Char('-'));
    if (minus > 0)
        return false;
    int dots = 0;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char('.'))
            ++dots;
        else if (c != QLatin1Char('-') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    return dots <= 1;
}

double ParseDecimal(const QString &text)
{
    if (!IsDecimalText(text))
        return 0;
    const QString trimmed = text.trimmed();
    const int dot = trimmed.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        bool ok = false;
        const qlonglong whole = trimmed.toLongLong(&ok);
        return ok ? double(whole) : 0;
    }

    bool ok = false;
    qlonglong whole = trimmed.left(dot).toLongLong(&ok);
    if (!ok)
        whole = 0;
    const QString digits = trimmed.mid(dot + 1, kMaxFractionDigits);
    double value = std::fabs(double(whole));
    if (!digits.isEmpty())
        value += digits.toLongLong() / std::pow(10.0, digits.size());
    return trimmed.contains(QLatin1Char('-')) ? -value : value;
}

QString FormatDecimal(int minimumWidth, int decimals, double value)
{
    QString text = GeneralFormat(value);
    if (text.isEmpty())
        text = QStringLiteral("0.00");

    const int dot = text.indexOf(QLatin1Char('.'));
    if (decimals <= 0) {
        if (dot >= 0)
            text.truncate(dot);
    } else {
        if (dot < 0)
            text += QLatin1Char('.');
        text += QStringLiteral("0000000000");
        text.truncate(text.indexOf(QLatin1Char('.')) + 1 + decimals);
    }

    // Zeros go after the sign, so that a negative number stays a number.
    const int signLength = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() < minimumWidth)
        text.insert(signLength, QString(minimumWidth - text.size(), QLatin1Char('0')));
    return text;
}

QString MemoTextToMarkup(const QString &text)
{
    QString markup = text;
    markup.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return markup.remove(QStringLiteral("&#xA;"));
}

QString MarkupToMemoText(const QString &markup)
{
    QString text = markup;
    return text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
}

QByteArray ToAnsi(const QString &text)
{
    return text.toLocal8Bit();
}
