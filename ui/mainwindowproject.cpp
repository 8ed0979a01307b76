// Saving and loading the magazine from the main window.
#include "model/imageinfopool.h"
#include "persist/messagetable.h"
#include "persist/projectfile.h"
#include "persist/projectstage.h"
#include "persist/user.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"
#include "ui/mainwindow.h"
#include "ui/messages.h"
#include "ui/pagelistpanel.h"
#include "ui/settingstabs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kProjectFilter = QStringLiteral("XML Documents (*.xml)");

// The folder of the file last used, or the default project folder.
QString DialogFolder(const QString &lastFile)
{
    // For example, "/home/u/p/a.xml" gives "/home/u/p"; with no last file, the user data folder's
    // "Projects" is used.
    if (!lastFile.isEmpty())
        return QFileInfo(lastFile).absolutePath();
    return GetUserDataFolder() + QStringLiteral("Projects");
}

} // namespace

void TfrmMain::actSaveProjectExecute()
{
    // A magazine never saved goes to Save As; the flag is cleared only when the write succeeds.
    const bool saved = fProjectPath.isEmpty() ? SaveProjectAs() : SaveProject(fProjectPath);
    if (!saved)
        return;
    fModified = false;
    UpdateCommandState();
}

void TfrmMain::actSaveProjectAsExecute()
{
    SaveProjectAs();
}

bool TfrmMain::SaveProject(const QString &path)
{
    // The binding follows the write: a file that could not be written leaves
    // the magazine bound to the file it had.
    if (!SaveProjectFile(path, UserSettings(), fSettingsTabs->GetCustomContent(),
                         fPageList->pages()))
        return false;
    fProjectPath = path;
    // The title shows the application name, not the file's name.
    setWindowTitle(QStringLiteral("Vellumet-") + UserSettings().ApplicationName);
    UpdateCommandState();
    return true;
}

bool TfrmMain::SaveProjectAs()
{
    TUser &settings = UserSettings();
    QFileDialog dialog(this, tr("Save magazine as"), DialogFolder(settings.saveProjectFile),
                       kProjectFilter);
    dialog.setObjectName(QStringLiteral("dlgSaveProject"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    // The overwrite question is the program's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The proposed name comes from the project's path, or from the application name for a magazine
    // never saved.
    dialog.selectFile(
        ExtractFileTitle(fProjectPath.isEmpty() ? settings.ApplicationName : fProjectPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().constFirst();
    // The chosen file is remembered even if the overwrite question is then declined.
    settings.saveProjectFile = file;
    if (QFileInfo::exists(file) &&
        ShowQuestion(this, FormatMessage(100, {file}), QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
        return false;
    return SaveProject(file);
}

void TfrmMain::actLoadProjectExecute()
{
    if (!AskSaveChanges(95))
        return;
    TUser &settings = UserSettings();
    QFileDialog dialog(this, tr("Load magazine"), DialogFolder(settings.loadProjectFile),
                       kProjectFilter);
    dialog.setObjectName(QStringLiteral("dlgLoadProject"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString file = dialog.selectedFiles().constFirst();
        settings.loadProjectFile = file;
        LoadProject(file);
    }
    fModified = false;
    UpdateCommandState();
}

void TfrmMain::LoadProject(const QString &path)
{
    SetBusyState(true);
    // Staging is done before anything in the window changes, so a throw leaves the open magazine
    // intact; the busy state is restored and the error is rethrown.
    TStagedProject staged;
    try {
        staged = StageProjectFile(path, UserSettings(), [this](int position, int count) {
            // Each step reports its position and count, and processEvents keeps the window
            // repainting during a long load.
            ShowStatus(FormatMessage(105, {position, count}));
            QCoreApplication::processEvents();
        });
    } catch (...) {
        SetBusyState(false);
        throw;
    }

    CopyUserSettings(*staged.settings, UserSettings());
    // The cover editors are refilled only when the file carried a cover.
    if (staged.hasCover) {
        fSettingsTabs->setCustomContent(staged.custom);
        fSettingsTabs->ShowCoverSettings(false);
        fSettingsTabs->ShowReaderStrings();
    }
    // The list lets go of the old pages before the pool frees them; the staged records are then
    // released into the pool, which holds them from then on.
    fPageList->clear();
    TImageInfoPool *pool = GetImageInfoPool();
    pool->Clear();
    for (TImageInfo *page : staged.pages->Release())
        pool->put(page);
    fPageList->setPages(pool->list());
    fProjectPath = path;
    setWindowTitle(QStringLiteral("Vellumet-") + UserSettings().ApplicationName);
    fModified = false;
    // Selecting row 0 makes the list report a page change, which shows the first page.
    if (fPageList->count() > 0)
        fPageList->selectRow(0);
    SetBusyState(false);
}
