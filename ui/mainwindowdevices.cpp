// Trying the app on a device from the main window: the Tool menu, the device
// list and the installation panel.
#include "persist/messagetable.h"
#include "persist/user.h"
#include "toolchain/adbtool.h"
#include "toolchain/shellopen.h"
#include "ui/devicetesting.h"
#include "ui/mainwindow.h"
#include "ui/messages.h"
#include "ui_mainwindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScrollBar>

void TfrmMain::ConnectDeviceCommands()
{
    // The bridge is a child of the window and is deleted with it.
    fAdbTool = new TAdbTool(this);
    // The bridge starts its server on its first run; started now, the
    // first listing finds it ready.
    StartAdbServer(UserSettings().androidSdk);
    // The menu's action gets the menu's name, so UpdateCommandState's lookup by name finds the
    // action before it reaches the menu widget.
    ui->miRunAppIn->menuAction()->setObjectName(QStringLiteral("miRunAppIn"));
    // The device list is rebuilt each time the Run menu is about to open.
    connect(ui->miRun, &QMenu::aboutToShow, this, [this] { listVirtualDevicesMenu(); });
    ConnectGuarded(ui->actManageSDK, &TfrmMain::actManageSDKExecute);
    ConnectGuarded(ui->actManageAVD, &TfrmMain::actManageAVDExecute);
    // The SDK dialog runs inside the action's first handler; this one runs
    // once it has closed.
    connect(ui->actSetAndroidSdk, &QAction::triggered, this, [this] { ShowOrHideRunMenu(); });

    connect(fAdbTool, &TAdbTool::devicesListed, this,
            [this](const QList<TAdbDevice> &devices, const QString &error) {
                QMenu *menu = ui->miRunAppIn;
                menu->clear();
                const auto addDisabled = [menu](const QString &text) {
                    menu->addAction(text)->setEnabled(false);
                };
                // An error replaces the whole list with a single disabled line.
                if (!error.isEmpty()) {
                    addDisabled(error);
                    return;
                }
                QStringList ready;
                for (const TAdbDevice &device : devices) {
                    if (!device.isReady()) {
                        // A device that is not ready is listed disabled, with its serial and state
                        // formatted by entry 218.
                        addDisabled(FormatMessage(218, {device.serial, device.state}));
                        continue;
                    }
                    ready << device.serial;
                    QAction *item = menu->addAction(device.serial);
                    // Items are enabled according to the bridge's state at the moment of listing,
                    // and they are not updated if the bridge becomes busy later.
                    item->setEnabled(!fAdbTool->isBusy());
                    // The serial is captured by value, because device refers to an element of the
                    // signal's list.
                    connect(item, &QAction::triggered, this, [this, serial = device.serial] {
                        RunGuarded(this, [this, serial] { miRunAppInClick({serial}); });
                    });
                }
                // An empty list shows entry 135, the same text listVirtualDevicesMenu shows when a
                // listing cannot start.
                if (devices.isEmpty())
                    addDisabled(FormatMessage(135));
                // The all-devices item appears only with two or more ready devices. With a single
                // ready device, its own item does the same job.
                if (ready.size() > 1) {
                    menu->addSeparator();
                    QAction *all = menu->addAction(tr("&All ready devices"));
                    all->setEnabled(!fAdbTool->isBusy());
                    connect(all, &QAction::triggered, this, [this, ready] {
                        RunGuarded(this, [this, ready] { miRunAppInClick(ready); });
                    });
                }
            });
    connect(fAdbTool, &TAdbTool::deviceInstalled, this,
            [this](const QString &serial, bool succeeded, const QString &output) {
                // The trimmed tool output comes first, followed by the success or failure line for
                // that serial.
                ui->mmoInstallMessage->appendPlainText(output.trimmed());
                ui->mmoInstallMessage->appendPlainText(
                    FormatMessage(succeeded ? 216 : 217, {serial}));
            });
}

void TfrmMain::ShowOrHideRunMenu()
{
    ui->miRun->menuAction()->setVisible(!AdbProgram(UserSettings().androidSdk).isEmpty());
}

void TfrmMain::listVirtualDevicesMenu()
{
    const QString sdk = UserSettings().androidSdk;
    ui->actManageAVD->setVisible(!AvdManagerProgram(sdk).isEmpty());
    ui->actManageSDK->setVisible(!SdkManagerProgram(sdk).isEmpty());
    // When a listing is already running, its result will fill the menu, so the current contents
    // stay and no second listing starts.
    if (fAdbTool->isListing())
        return;
    ui->miRunAppIn->clear();
    if (fAdbTool->listVirtualDevices(sdk))
        ui->miRunAppIn->addAction(tr("Looking for devices..."))->setEnabled(false);
    else
        ui->miRunAppIn->addAction(FormatMessage(135))->setEnabled(false);
}

void TfrmMain::miRunAppInClick(const QStringList &serials)
{
    TUser &settings = UserSettings();
    // The dialog opens in the folder of the last package installed here, else in the folder of
    // apkPath, else in the dialog's default folder.
    const QString last = !settings.runAppPath.isEmpty() ? settings.runAppPath : settings.apkPath;
    QFileDialog dialog(this, tr("Install application package file"),
                       last.isEmpty() ? QString() : QFileInfo(last).absolutePath(),
                       QStringLiteral("Android Application files(*.apk)"));
    dialog.setObjectName(QStringLiteral("dlgRunApp"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling, or accepting with no selection, returns without changing the stored path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString apk = dialog.selectedFiles().constFirst();
    // The path is stored before installing, so it is kept even when the installation fails.
    settings.runAppPath = apk;
    InstallToDevices(serials, apk);
}

void TfrmMain::InstallToDevices(const QStringList &serials, const QString &apkFile)
{
    ui->pnlInstallApk->show();
    for (const QString &serial : serials)
        ui->mmoInstallMessage->appendPlainText(FormatMessage(137, {apkFile, serial}));
    // Scrolling to the maximum keeps the newest lines in view.
    ui->mmoInstallMessage->verticalScrollBar()->setValue(
        ui->mmoInstallMessage->verticalScrollBar()->maximum());
    // Results come back through deviceInstalled, which carries the serial, and are appended to the
    // panel.
    fAdbTool->installToDevices(UserSettings().androidSdk, serials, apkFile);
}

void TfrmMain::actManageSDKExecute()
{
    const QString manager = SdkManagerProgram(UserSettings().androidSdk);
    // An empty path means the manager was not found, and the command then does nothing.
    if (!manager.isEmpty())
        ShellOpen(manager);
}

void TfrmMain::actManageAVDExecute()
{
    const QString manager = AvdManagerProgram(UserSettings().androidSdk);
    if (!manager.isEmpty())
        ShellOpen(manager);
}
