/*
 * Dialog for the Android SDK folder kept in the user settings. Showing it loads the saved folder
 * and refreshes the status. Each edit searches again, setting the zipalign indicator and the list
 * from FoundTools. Browse fills the edit box, and OK stores the trimmed folder with a trailing
 * separator and closes. Closing the dialog another way saves nothing.
 */
#include "ui/androidsdk.h"

#include "persist/user.h"
#include "toolchain/adbtool.h"
#include "toolchain/folders.h"
#include "toolchain/sdktools.h"
#include "toolchain/shellopen.h"
#include "ui/browsefolder.h"
#include "ui/formlanguage.h"
#include "ui/gspath.h"
#include "ui_androidsdk.h"

#include <QDir>
#include <QFileInfo>

TfrmSetAndroidSDK::TfrmSetAndroidSDK(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSetAndroidSDK>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->edtSdkPath, &QLineEdit::textChanged, this, &TfrmSetAndroidSDK::edtSdkPathChange);
    connect(ui->btnBrowse, &QPushButton::clicked, this, &TfrmSetAndroidSDK::btnBrowseClick);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmSetAndroidSDK::btnOKClick);
    connect(ui->lnkDownload, &QLabel::linkActivated, this,
            [](const QString &address) { ShellOpen(address); });
    LoadWindowLanguage(this);
}

TfrmSetAndroidSDK::~TfrmSetAndroidSDK() = default;

QString TfrmSetAndroidSDK::FoundTools(const QString &sdkRoot)
{
    // cleanPath drops a trailing separator, so "/opt/sdk/" and "/opt/sdk" give the same prefix
    // below.
    const QString root = QDir::cleanPath(sdkRoot);
    QString signer = FindApksigner(root);
    // The signer on the search path is not the SDK's.
    if (!signer.startsWith(QDir::toNativeSeparators(root) + QDir::separator()))
        signer.clear();
    QStringList lines;
    const std::pair<const char *, QString> tools[] = {
        {"zipalign", FindZipalign(root)}, {"apksigner", signer}, {"adb", AdbProgram(root)}};
    for (const auto &[name, path] : tools)
        lines << (path.isEmpty() ? tr("%1: not found").arg(QLatin1String(name))
                                 : QStringLiteral("%1: %2").arg(QLatin1String(name), path));
    return lines.join(QLatin1Char('\n'));
}

void TfrmSetAndroidSDK::showEvent(QShowEvent *event)
{
    ui->edtSdkPath->setText(UserSettings().androidSdk);
    // Called directly because setText emits textChanged only when the text changes, so a folder
    // already shown would leave the status unrefreshed.
    edtSdkPathChange();
    QDialog::showEvent(event);
}

void TfrmSetAndroidSDK::edtSdkPathChange()
{
    const QString root = ui->edtSdkPath->text();
    // A blank path skips the search: indicator off, list empty.
    const bool empty = root.trimmed().isEmpty();
    ShowToolStatus(ui->imgStatus, !empty && !FindZipalign(root).isEmpty(),
                   QStringLiteral("zipalign"));
    ui->lblFound->setText(empty ? QString() : FoundTools(root));
}

void TfrmSetAndroidSDK::btnBrowseClick()
{
    QString folder;
    if (BrowseForFolder(this, windowTitle(), QString(), folder))
        ui->edtSdkPath->setText(IncludeBackslash(QDir::toNativeSeparators(folder)));
}

void TfrmSetAndroidSDK::btnOKClick()
{
    TUser &settings = UserSettings();
    const QString root = ui->edtSdkPath->text().trimmed();
    // Empty stays empty instead of becoming a lone separator.
    settings.androidSdk = root.isEmpty() ? QString() : IncludeBackslash(root);
    settings.SaveConfigs();
    accept();
}
