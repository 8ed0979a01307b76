#include "ui/mainwindow.h"

#include "app/javacheck.h"
#include "app/lifecycle.h"
#include "model/custommanager.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Android magazine app maker"));

    fActSaveProject = new QAction(QStringLiteral("Save"), this);
    fActSaveProject->setObjectName(QStringLiteral("actSaveProject"));
    fActExportProject = new QAction(QStringLiteral("Export project"), this);
    fActExportProject->setObjectName(QStringLiteral("actExportProject"));
    fActCloseProject = new QAction(QStringLiteral("New magazine"), this);
    fActCloseProject->setObjectName(QStringLiteral("actCloseProject"));
    fActRenameProject = new QAction(QStringLiteral("Rename magazine"), this);
    fActRenameProject->setObjectName(QStringLiteral("actRenameProject"));
    fActExit = new QAction(QStringLiteral("Exit"), this);
    fActExit->setObjectName(QStringLiteral("actExit"));

    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("File"));
    fileMenu->setObjectName(QStringLiteral("miFile"));
    fileMenu->addAction(fActCloseProject);
    fileMenu->addAction(fActSaveProject);
    fileMenu->addAction(fActRenameProject);
    fileMenu->addSeparator();
    fileMenu->addAction(fActExit);

    connect(fActCloseProject, &QAction::triggered, this,
            [this] { RunGuarded(this, [this] { actCloseProjectExecute(); }); });
    connect(fActRenameProject, &QAction::triggered, this,
            [this] { RunGuarded(this, [this] { actRenameProjectExecute(); }); });
    connect(fActSaveProject, &QAction::triggered, this,
            [this] { RunGuarded(this, [this] { SaveProjectCommand(); }); });
    connect(fActExit, &QAction::triggered, this, [this] { actExitExecute(); });

    fStatusText = new QLabel(this);
    statusBar()->addWidget(fStatusText, 1);
}

TfrmMain::~TfrmMain()
{
    // The pages and, through them, their objects and GIF timers end with the window.
    FreeImageInfoPool();
}

bool TfrmMain::FormCreate()
{
    if (!CheckJava(this))
        return false;
    // A folder that cannot be made is not reported here: whoever writes
    // into it later reports its own failure.
    const QString userData = GetUserDataFolder();
    for (const QString &folder :
         {userData, userData + QStringLiteral("Magazines"), userData + QStringLiteral("Projects")})
        QDir().mkpath(folder);
    return true;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (fShown)
        return;
    fShown = true;
    RunGuarded(this, [this] { FormShow(); });
}

void TfrmMain::FormShow()
{
    LoadFormLanguage(this, QString());
    ResetToNewMagazine();
    fCustomContent = TCustomManager::LoadFromSingleFile();
    UpdateCommandState();
}

void TfrmMain::ResetToNewMagazine()
{
    fStatusText->clear();
    ApplyNewMagazineDefaults(UserSettings());
    fProjectPath.clear();
    setWindowTitle(QStringLiteral("Vellumet-New magazine"));
    fActSaveProject->setEnabled(false);
    fActExportProject->setEnabled(false);
    UpdateCommandState();
}

bool TfrmMain::AskSaveChanges(int messageEntry)
{
    if (!fActSaveProject->isEnabled())
        return true;
    const QString text = FormatMessage(messageEntry, {ProjectDisplayName(fProjectPath)});
    switch (ShowQuestion(this, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // The window goes on whatever the save's outcome, also when the
        // user cancels the save dialog.
        RunGuarded(this, [this] { SaveProjectCommand(); });
        return true;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TfrmMain::SaveProjectCommand()
{
    // Saving arrives with the project file; until a magazine can be edited
    // there is nothing unsaved to write.
}

void TfrmMain::actCloseProjectExecute()
{
    if (!AskSaveChanges(97))
        return;
    ResetToNewMagazine();
    setWindowTitle(QStringLiteral("Vellumet-New magazine"));
}

void TfrmMain::actRenameProjectExecute()
{
    TUser &settings = UserSettings();
    const QString name =
        QInputDialog::getText(this, QStringLiteral("Vellumet"), MessageTableEntry(106),
                              QLineEdit::Normal, settings.ApplicationName);
    if (name.isEmpty())
        return;
    settings.ApplicationName = name;
    if (!fProjectPath.isEmpty())
        RenameInProjectFile(fProjectPath, name);
    setWindowTitle(QStringLiteral("Vellumet-") + name);
}

void TfrmMain::actExitExecute()
{
    // Ends at once: no question, and the close-time writes do not run.
    QCoreApplication::exit(0);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!AskSaveChanges(97)) {
        event->ignore();
        return;
    }
    try {
        FormClose();
    } catch (const TError &error) {
        ShowError(this, error.message());
        event->ignore();
        return;
    }
    event->accept();
}

void TfrmMain::FormClose()
{
    UserSettings().SaveConfigs();
    TCustomManager::SaveToSingleFile(fCustomContent);
}

void TfrmMain::UpdateCommandState()
{
    fActRenameProject->setEnabled(true);
}
