// The main window's commands that belong to no panel: help, contact, about,
// the magazines folder and the switch between page view and settings view.
#include "persist/messagetable.h"
#include "toolchain/folders.h"
#include "toolchain/shellopen.h"
#include "ui/about.h"
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

namespace {

const QString kContactAddress = QStringLiteral("https://www.korvane.com/vellumet/contact");

} // namespace

void TfrmMain::actHelpExecute()
{
    // The help file's name, relative to the program folder, comes from message-table entry 75.
    ShellOpen(GetProgramFolder() + MessageTableEntry(75));
}

void TfrmMain::actContactExecute()
{
    ShellOpen(kContactAddress);
}

void TfrmMain::actAboutExecute()
{
    ShowAboutBox(this);
}

void TfrmMain::actOpenRootExecute()
{
    // This is the same Magazines folder that FormCreate makes.
    ShellOpen(GetUserDataFolder() + QStringLiteral("Magazines"));
}

void TfrmMain::actConfigExecute()
{
    if (ui->pgcPages->currentIndex() == kCoverTab)
        return;
    // The cover tab is shown and made current before the other tabs are hidden, so no hidden tab
    // is ever the current one.
    ui->pgcPages->setTabVisible(kCoverTab, true);
    ui->pgcPages->setCurrentIndex(kCoverTab);
    ui->pgcPages->setTabVisible(kPreviewTab, false);
    ui->pgcPages->setTabVisible(kSearchTab, false);
}

void TfrmMain::actCloseConfigExecute()
{
    if (ui->pgcPages->currentIndex() != kCoverTab)
        return;
    // The preview tab becomes current before the cover tab is hidden. UpdateCommandState then lets
    // UpdateSearchTab hide the search tab again if fCommandState says so.
    ui->pgcPages->setTabVisible(kPreviewTab, true);
    ui->pgcPages->setCurrentIndex(kPreviewTab);
    ui->pgcPages->setTabVisible(kSearchTab, true);
    ui->pgcPages->setTabVisible(kCoverTab, false);
    UpdateCommandState();
}
