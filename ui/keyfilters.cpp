/*
 * Decides which characters each kind of input box refuses and attaches that rule to the box as a
 * validator. RefusedCharacter returns the first offending character, or a null QChar when the text
 * passes. The validator turns a refusal into Invalid and emits refused. For file and folder names,
 * InstallKeyFilter connects that signal to a deferred error message.
 */
#include "ui/keyfilters.h"

#include "ui/messages.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {

// Accepts ASCII digits, a minus only at position 0 and only when minus is set, and one point when
// point is set; the first other character is returned. After that, a leading zero followed by a
// digit is refused: "-05" returns '0', while "0.5" and "0" pass.
QChar RefusedNumberCharacter(const QString &text, bool minus, bool point)
{
    bool seenPoint = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The ASCII check keeps out digits of other scripts, which isDigit alone would accept.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == QLatin1Char('-') && minus && i == 0)
            continue;
        if (c == QLatin1Char('.') && point && !seenPoint) {
            seenPoint = true;
            continue;
        }
        return c;
    }
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() > start + 1 && text.at(start) == QLatin1Char('0') &&
        text.at(start + 1).isDigit())
        return text.at(start);
    return {};
}

QChar RefusedNameCharacter(const QString &text, const QString &refused)
{
    for (const QChar c : text)
        if (refused.contains(c))
            return c;
    return {};
}

} // namespace

QChar RefusedCharacter(TKeyFilterKind kind, const QString &text)
{
    switch (kind) {
    case kf_WholeNumber:
        return RefusedNumberCharacter(text, false, false);
    case kf_Transparency:
        return RefusedNumberCharacter(text, false, true);
    case kf_Decimal:
        return RefusedNumberCharacter(text, true, true);
    case kf_FileName:
        // File names also refuse both slashes; folder names allow them, so a path with subfolders
        // passes.
        return RefusedNameCharacter(text, QStringLiteral("\\/:*?\"<>|"));
    case kf_FolderName:
        return RefusedNameCharacter(text, QStringLiteral(":*?\"<>|"));
    }
    return {};
}

QString RefusalMessage(TKeyFilterKind kind)
{
    switch (kind) {
    case kf_FileName:
        return QStringLiteral("A file name cannot contain any of the following characters "
                              "\\,/,:,*,?,\",<,>,|!");
    case kf_FolderName:
        return QStringLiteral(
            "A Directory cannot contain any of the following characters :,*,?,\",<,>,|!");
    default:
        return {};
    }
}

TKeyFilterValidator::TKeyFilterValidator(TKeyFilterKind kind, QObject *parent)
    : QValidator(parent), fKind(kind)
{}

QValidator::State TKeyFilterValidator::validate(QString &input, int &) const
{
    const QChar refusedCharacter = RefusedCharacter(fKind, input);
    if (refusedCharacter.isNull())
        return Acceptable;
    emit refused(refusedCharacter);
    // Invalid makes the line edit reject the change, so the box keeps its previous text.
    return Invalid;
}

void InstallKeyFilter(QLineEdit *edit, TKeyFilterKind kind)
{
    auto *validator = new TKeyFilterValidator(kind, edit);
    edit->setValidator(validator);
    const QString message = RefusalMessage(kind);
    // Number kinds have no message: their refused keys are simply ignored.
    if (message.isEmpty())
        return;
    QPointer<QLineEdit> box(edit);
    // Shared between the connection and the timer, so several refusals before the timer fires show
    // one message.
    auto pending = std::make_shared<bool>(false);
    QObject::connect(validator, &TKeyFilterValidator::refused, edit, [box, message, pending] {
        // Only an edit by the user is explained; the box then has the focus.
        // The message waits for the edit to finish so it never interrupts it,
        // and one edit shows it once however often the text is checked.
        if (!box || !box->hasFocus() || *pending)
            return;
        *pending = true;
        // The zero timer runs after the current event. Using box as the context drops the call if
        // the box is gone by then.
        QTimer::singleShot(0, box, [box, message, pending] {
            *pending = false;
            ShowError(box, message);
        });
    });
}
