// The main window's tool settings: Ghostscript and the Android SDK.
#include "persist/user.h"
#include "ui/androidsdk.h"
#include "ui/gspath.h"
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

void TfrmMain::actSetGsPathExecute()
{
    TfrmGsPath dialog(this);
    dialog.exec();
}

void TfrmMain::actSetAndroidSdkExecute()
{
    // The Tool menu follows the folder whatever the dialog ends with.
    struct TMenuUpdate
    {
        TfrmMain *window;
        ~TMenuUpdate() { window->ShowOrHideRunMenu(); }
    } update{this};
    TfrmSetAndroidSDK dialog(this);
    dialog.exec();
}
