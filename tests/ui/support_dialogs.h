#pragma once

#include "acquire/pdfrender.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

// Answers the next modal dialog the program opens, once it is shown.
void AnswerNextDialog(const std::function<void(QWidget *)> &answer);

// Answers the next window of that class once it is the active modal one,
// passing over other modal windows shown before it.
template <class TWindow> void AnswerWindow(const std::function<void(TWindow *)> &answer)
{
    QTimer::singleShot(10, [answer] {
        auto *window = qobject_cast<TWindow *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) {
            AnswerWindow<TWindow>(answer);
            return;
        }
        answer(window);
    });
}

// Fills the next PDF selection dialog (the preset is the name of its radio
// button) and presses OK.
void SelectPdf(const QString &file, const char *preset, TPdfRenderer renderer, bool asImages,
               int customDpi = 96);

// Once the next PDF progress window shows at least `pages` pages done, runs
// the step with the number done, then presses its Cancel button.
void CancelPdfRenderAfter(int pages, const std::function<void(int done)> &meanwhile = {});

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
