#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Every message box of the program carries the application title.
QMessageBox::StandardButton ShowQuestion(QWidget *parent, const QString &text,
                                         QMessageBox::StandardButtons buttons);
void ShowInformation(QWidget *parent, const QString &text);
void ShowWarning(QWidget *parent, const QString &text);
void ShowError(QWidget *parent, const QString &text);

// Runs a command; an error it throws is shown to the user and the program
// goes on.
void RunGuarded(QWidget *parent, const std::function<void()> &command);
