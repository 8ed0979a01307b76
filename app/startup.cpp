/*
 * Starts the desktop program. It names the application, loads user settings and then messages, and
 * stops quietly when another copy holds the per-user lock. It then creates the main window and
 * shows it restored or maximised, and reports a settings problem only after the window is visible.
 */
#include "app/startup.h"

#include "app/singleinstance.h"
#include "persist/language.h"
#include "persist/user.h"
#include "toolchain/folders.h"
#include "ui/mainwindow.h"
#include "ui/messages.h"

#include <QApplication>

int RunVellumet(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumet"));
    QApplication::setOrganizationName(QStringLiteral("korvane"));
    QApplication::setDesktopFileName(QStringLiteral("vellumet"));

    // Settings come first: everything after may read them.
    const QString settingsProblem =
        LoadUserSettings(GetUserDataFolder() + QStringLiteral("UserConfig"));
    LoadProgramMessageTable();

    TSingleInstance instance;
    // A second copy ends with exit code 0; the lock stays held until this function returns.
    if (!instance.Acquire())
        return 0;

    TfrmMain window;
    if (!window.FormCreate())
        return 0;
    if (window.RestoreGeometry())
        window.show();
    else
        window.showMaximized();
    if (!settingsProblem.isEmpty())
        ShowInformation(&window, settingsProblem);
    return app.exec();
}
