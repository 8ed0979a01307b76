/*
 * Lets a test answer windows the program opens modally, and gives each test a home folder of its
 * own. Each answer helper queues a 10 ms timer that, once the program's dialog runs its event
 * loop, looks for the active modal widget, queues itself again until one is visible, then fills or
 * presses controls found by object name. A helper must therefore be called before the action that
 * opens its dialog. UseTemporaryHome points the environment and Qt's application names at a test
 * folder and loads settings from there.
 */
#include "support_dialogs.h"

#include "persist/user.h"
#include "toolchain/folders.h"
#include "ui/selectpdf.h"
#include "ui/translating.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

void AnswerNextDialog(const std::function<void(QWidget *)> &answer)
{
    // It retries every 10 ms until a modal widget is active and visible, taking whatever modal
    // window is active, of any class.
    QTimer::singleShot(10, [answer] {
        QWidget *dialog = QApplication::activeModalWidget();
        // A modal widget can be active before it is shown; answering then would act on a window
        // not yet on screen.
        if (!dialog || !dialog->isVisible()) {
            AnswerNextDialog(answer);
            return;
        }
        answer(dialog);
    });
}

void SelectPdf(const QString &file, const char *preset, TPdfRenderer renderer, bool asImages,
               int customDpi)
{
    AnswerWindow<TfrmSelectPDF>([=](TfrmSelectPDF *dialog) {
        dialog->findChild<QLineEdit *>("edtPDFFile")->setText(file);
        // A preset then sets its own number; "&Custom" keeps this one.
        dialog->findChild<QSpinBox *>("udDPI")->setValue(customDpi);
        dialog->findChild<QRadioButton *>(preset)->click();
        // The renderer value is used as the combo index, so the combo's entries must follow the
        // order of the values.
        dialog->findChild<QComboBox *>("cbbRenderer")->setCurrentIndex(renderer);
        dialog->findChild<QRadioButton *>(asImages ? "rbSaveImages" : "rbSavePDF")->click();
        dialog->findChild<QPushButton *>("btnOK")->click();
    });
}

void CancelPdfRenderAfter(int pages, const std::function<void(int done)> &meanwhile)
{
    AnswerWindow<TfrmTranslating>([=](TfrmTranslating *progress) {
        auto *bar = progress->findChild<QProgressBar *>("pbProgress");
        // The poll timer is parented to the progress window, so it is destroyed with it; it checks
        // every 5 ms.
        auto *poll = new QTimer(progress);
        QObject::connect(poll, &QTimer::timeout, progress, [=] {
            // For pages = 3, the first poll that finds the bar at 3 or more stops the timer, runs
            // the step and cancels.
            if (bar->value() < pages)
                return;
            poll->stop();
            if (meanwhile)
                meanwhile(bar->value());
            progress->findChild<QPushButton *>("btnCancel")->click();
        });
        poll->start(5);
    });
}

void PressButton(QMessageBox::StandardButton which, QString *shownText)
{
    AnswerNextDialog([which, shownText](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // A failing QVERIFY here only leaves the lambda, though the failure is still recorded for
        // the running test.
        QVERIFY(box);
        if (shownText)
            *shownText = box->text();
        box->button(which)->click();
    });
}

void ChooseFile(const QString &path, const std::function<void()> &then)
{
    AnswerNextDialog([path, then](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        if (then)
            then();
        // An empty path cancels the dialog, after the follow-up has already run.
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        // The whole path typed into the name box: the dialog's own
        // completion of the proposed name cannot change it.
        files->selectFile(path);
        if (auto *name = files->findChild<QLineEdit *>("fileNameEdit"))
            name->setText(path);
        static_cast<QDialog *>(files)->accept();
    });
}

void TypeIntoInputString(const QString &text)
{
    AnswerNextDialog([text](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("edtString");
        QVERIFY(edit);
        if (text.isEmpty()) {
            dialog->findChild<QPushButton *>("btnCancel")->click();
            return;
        }
        // Selecting all first makes the typed text replace any text already in the box.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        dialog->findChild<QPushButton *>("btnOK")->click();
    });
}

QString UseTemporaryHome(const QString &home)
{
    // The environment and the application names are set before the data folder is looked up, so
    // it, and the settings QSettings reads through them, resolve inside the given folder.
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home + "/Documents").toLocal8Bit());
    QCoreApplication::setOrganizationName("korvane");
    QCoreApplication::setApplicationName("Vellumet");
    const QString data = GetUserDataFolder();
    QDir().mkpath(data + "Projects");
    QDir().mkpath(data + "Magazines");
    LoadUserSettings(data + "UserConfig");
    return data;
}
