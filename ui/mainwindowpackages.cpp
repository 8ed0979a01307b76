// Moving a magazine in and out as a package (".amp") from the main window.
#include "acquire/projectpackage.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"
#include "ui/mainwindow.h"
#include "ui/messages.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kPackageFilter = QStringLiteral("Android magazine files(*.amp)");

QString FolderOf(const QString &lastFile)
{
    // An empty last file gives an empty folder, so the dialog opens with no remembered folder.
    return lastFile.isEmpty() ? QString() : QFileInfo(lastFile).absolutePath();
}

bool SameFile(const QString &a, const QString &b)
{
    // Two empty paths never count as the same file, and relative paths are made absolute before
    // they are compared, so "a.xml" and its full path match.
    return !a.isEmpty() && !b.isEmpty() &&
           QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

void TfrmMain::ConnectPackageCommands()
{
    ConnectGuarded(ui->actExportProject, &TfrmMain::actExportProjectExecute);
    ConnectGuarded(ui->actImportProject, &TfrmMain::actImportProjectExecute);
}

void TfrmMain::actExportProjectExecute()
{
    TUser &settings = UserSettings();
    QFileDialog dialog(this, tr("Export magazine"), FolderOf(settings.savePackageFile),
                       kPackageFilter);
    dialog.setObjectName(QStringLiteral("dlgExportProject"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("amp"));
    // The questions about replacing files are the program's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The proposed name comes from the open project's path, or, for a magazine never saved, from
    // the application name with the characters a file name cannot hold removed.
    dialog.selectFile(ExtractFileTitle(fProjectPath.isEmpty()
                                           ? RemoveInvalidFileNameChars(settings.ApplicationName)
                                           : fProjectPath));
    // A cancelled dialog leaves the remembered package path as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    settings.savePackageFile = dialog.selectedFiles().constFirst();
    ExportPackage(settings.savePackageFile);
}

bool TfrmMain::ExportPackage(const QString &package)
{
    // The project file is written beside the package. For example, package "/out/mag.amp" with
    // project "/p/demo.xml" gives "/out/demo.xml", and an unsaved magazine named "Demo" gives
    // "/out/Demo.xml".
    const QString projectName =
        fProjectPath.isEmpty()
            ? RemoveInvalidFileNameChars(UserSettings().ApplicationName) + QStringLiteral(".xml")
            : QFileInfo(fProjectPath).fileName();
    const QString projectFile =
        QDir::toNativeSeparators(QFileInfo(package).absoluteDir().filePath(projectName));
    const auto agreed = [this](const QString &question) {
        return ShowQuestion(this, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // The replace question is asked only when the file there is not the open project itself; a No
    // stops the export before anything is written.
    if (QFileInfo::exists(projectFile) && !SameFile(projectFile, fProjectPath) &&
        !agreed(FormatMessage(211, {projectFile})))
        return false;
    // An existing package brings a second question, and a No stops the export here, still before
    // any file is written.
    if (QFileInfo::exists(package) && !agreed(FormatMessage(99, {projectFile})))
        return false;
    // SaveProject binds the window to the new project file, so afterwards the open project is the
    // copy beside the package and is no longer modified.
    if (!SaveProject(projectFile))
        return false;
    fModified = false;
    UpdateCommandState();
    // The package is written only after the save, so it takes the project file just written.
    WriteProjectPackage(package, projectFile, UserSettings());
    ShowInformation(this, FormatMessage(98, {package}));
    return true;
}

void TfrmMain::actImportProjectExecute()
{
    // AskSaveChanges(95) returning false leaves the open magazine in place and opens no dialog.
    if (!AskSaveChanges(95))
        return;
    TUser &settings = UserSettings();
    QFileDialog dialog(this, tr("Import magazine"), FolderOf(settings.loadPackageFile),
                       kPackageFilter);
    dialog.setObjectName(QStringLiteral("dlgImportProject"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("amp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    settings.loadPackageFile = dialog.selectedFiles().constFirst();
    ImportPackage(settings.loadPackageFile);
}

bool TfrmMain::ImportPackage(const QString &package)
{
    // The package is unpacked under the user data folder's "Magazines", and the callback lets the
    // importer ask Yes/No questions of its own.
    const TPackageImport imported = ImportProjectPackage(
        package, GetUserDataFolder() + QStringLiteral("Magazines"), UserSettings(),
        [this](const QString &question) {
            return ShowQuestion(this, question, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes;
        });
    // An empty project file means nothing was imported, and the open magazine stays.
    if (imported.projectFile.isEmpty())
        return false;
    QString text = FormatMessage(117, {imported.folder});
    // The cleared paths follow the folder message after a blank line, one path per line.
    if (!imported.clearedPaths.isEmpty())
        text += QStringLiteral("\n\n") +
                FormatMessage(215, {imported.clearedPaths.join(QLatin1Char('\n'))});
    ShowInformation(this, text);
    // The magazine is loaded only after the message is closed; the modified flag is cleared after
    // loading, and the commands are refreshed.
    LoadProject(imported.projectFile);
    fModified = false;
    UpdateCommandState();
    return true;
}
