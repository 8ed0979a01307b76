#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Answers the next modal dialog the program opens, once it is shown.
void AnswerNextDialog(const std::function<void(QWidget *)> &answer);

// Presses a button of the next message box; its text goes to shownText.
void PressButton(QMessageBox::StandardButton which, QString *shownText = nullptr);

// Chooses the path in the next file dialog, or cancels it for an empty path;
// then runs the follow-up, which may answer the dialog after it.
void ChooseFile(const QString &path, const std::function<void()> &then = {});

// Types into the next input-string dialog and presses OK, or Cancel for
// empty text.
void TypeIntoInputString(const QString &text);

// Points HOME, the documents folder and QSettings into the folder, so no test
// touches the real ones, and loads fresh settings. Returns the data folder.
QString UseTemporaryHome(const QString &home);
