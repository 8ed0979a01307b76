/*
 * Message boxes that all carry the program's title, plus a runner that turns thrown errors into
 * error boxes. RunGuarded catches TError before std::exception so that its own message is shown;
 * any other exception passes on.
 */
#include "ui/messages.h"

#include "toolchain/apperror.h"

#include <QApplication>

static QString title()
{
    return QStringLiteral("Vellumet");
}

QMessageBox::StandardButton ShowQuestion(QWidget *parent, const QString &text,
                                         QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, title(), text, buttons);
}

void ShowInformation(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, title(), text);
}

void ShowWarning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, title(), text);
}

void ShowError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, title(), text);
}

void RunGuarded(QWidget *parent, const std::function<void()> &command)
{
    try {
        command();
    } catch (const TError &error) {
        ShowError(parent, error.message());
    } catch (const std::exception &error) {
        ShowError(parent, QString::fromLocal8Bit(error.what()));
    }
}
