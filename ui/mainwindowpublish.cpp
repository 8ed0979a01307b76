// The main window's "Build magazine" command: the publish wizard on the
// magazine as the window shows it.
#include "model/coverconfig.h"
#include "model/imageinfopool.h"
#include "persist/user.h"
#include "ui/mainwindow.h"
#include "ui/publishwizard.h"
#include "ui/settingstabs.h"

void TfrmMain::actBuildExecute()
{
    const std::unique_ptr<TImageInfoPool> pages = BuildImageInfoPool();
    TCoverConfig cover = fSettingsTabs->BuildCoverConfig();
    TfrmPublish wizard(this);
    wizard.setImages(pages.get());
    wizard.setCover(&cover);
    wizard.setProjectFile(fProjectPath);
    wizard.exec();
    setWindowTitle(QStringLiteral("Vellumet-") + UserSettings().ApplicationName);
    // A wizard closed without a build put the settings back: nothing changed.
    if (!wizard.built())
        return;
    // Changed until the project file holds the build's settings.
    MarkModified();
    if (!fProjectPath.isEmpty() && SaveProject(fProjectPath)) {
        fModified = false;
        UpdateCommandState();
    }
}
