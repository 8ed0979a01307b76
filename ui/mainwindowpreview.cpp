// The open magazine's reader in the desktop's browser: the pages are staged
// as a build would stage them and served on the loopback address.
#include "model/coverconfig.h"
#include "model/imageinfopool.h"
#include "publish/preview.h"
#include "toolchain/shellopen.h"
#include "ui/mainwindow.h"
#include "ui/settingstabs.h"

#include <QApplication>
#include <QCursor>
#include <QUrl>

void TfrmMain::actPreviewExecute()
{
    const std::unique_ptr<TImageInfoPool> pages = BuildImageInfoPool();
    TCoverConfig cover = fSettingsTabs->BuildCoverConfig();
    if (!fBrowserPreview)
        fBrowserPreview = std::make_unique<TPreview>();
    SetBusyState(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QUrl address;
    try {
        address = fBrowserPreview->Start(*pages, cover);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        SetBusyState(false);
        throw;
    }
    QApplication::restoreOverrideCursor();
    SetBusyState(false);
    ShowStatus(address.toString());
    ShellOpen(address.toString());
}
