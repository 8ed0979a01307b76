/*
 * Runs a paged wizard that gathers the package icons, a signing key store and key (an existing one
 * or a new one), and the application's identity, then builds the package on a worker thread and
 * shows where it went. Every edit calls Refresh, which asks PageVerdict to validate the current
 * page and enables Next only when that verdict is complete. Next dispatches on the page to a
 * NextFrom* step that writes the page's values into the shared UserSettings and moves on with
 * ShowPage. FormShow snapshots the settings first, and reject writes that snapshot back unless a
 * build succeeded. The build thread reports each step and its outcome through queued calls, so
 * ShowBuildStep and BuildFinished run on the dialog's thread.
 */
#include "ui/publishwizard.h"

#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/publish.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"
#include "toolchain/process.h"
#include "toolchain/shellopen.h"
#include "ui/formlanguage.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui_publishwizard.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QSettings>
#include <QStyle>
#include <QThread>

namespace {

// Package prefix offered by FormShow when the user has none saved.
const QString kDefaultPrefix = QStringLiteral("com.korvane.magazine");
// QSettings key for the last package format index. FormShow reads it, and BuildFinished writes it
// only after a successful build.
const QString kPackageFormatKey = QStringLiteral("publish/packageFormat");
const QString kIconFilter =
    QStringLiteral("Android Image files(*.png *.jpg *.gif *.bmp);;PNG files(*.png);;"
                   "JPEG files(*.jpg);;GIF files(*.gif);;Bitmap files(*.bmp)");

// Absolute folder of a path, passed through IncludeBackslash so that a file name can be appended
// directly, as FormShow and MagazineNameChanged do.
QString FolderOf(const QString &path)
{
    return IncludeBackslash(QFileInfo(path).absolutePath());
}

// Pictures shipped under the program folder. They serve as each icon's default and are what the
// delete buttons put back.
QString TemplatePicture(const QString &name)
{
    return GetProgramFolder() + QStringLiteral("Resources/Tessaro/res/drawable/") + name;
}

// The settings' values in property order, to put back when the wizard
// closes without a build.
QVariantList SettingsValues()
{
    // Walks only the properties declared by the settings class itself, from propertyOffset, so
    // inherited properties are neither saved nor restored.
    const TUser &user = UserSettings();
    const QMetaObject *meta = user.metaObject();
    QVariantList values;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        values << meta->property(i).read(&user);
    return values;
}

// Writes the values back by position along the same property walk as SettingsValues. The size
// check skips properties for which the snapshot has no value.
void RestoreSettings(const QVariantList &values)
{
    TUser &user = UserSettings();
    const QMetaObject *meta = user.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const int at = i - meta->propertyOffset();
        if (at < values.size())
            meta->property(i).write(&user, values.at(at));
    }
}

// Joins the tooltip pieces, one per line.
QString InfoPanel(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Builds the form, styles the header, the error and info icons and the required-field stars, sets
// the filters and default icons, and opens on the icon page.
TfrmPublish::TfrmPublish(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmPublish>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QPalette white = ui->pnlHeader->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->pnlHeader->setPalette(white);
    ui->lblInformation->setStyleSheet(QStringLiteral("color: red"));
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    ui->imgError->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconSize, iconSize));
    const QPixmap info =
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize, iconSize);
    for (QLabel *label : {ui->imgInfoName, ui->imgInfoPrefix, ui->imgInfoPackage})
        label->setPixmap(info);
    ui->imgInfoName->setToolTip(
        InfoPanel({QStringLiteral("Application name "), QStringLiteral("shown in android "),
                   QStringLiteral("system.")}));
    ui->imgInfoPrefix->setToolTip(
        InfoPanel({QStringLiteral("Package prefix and "), QStringLiteral("package name is the "),
                   QStringLiteral("unique id of android"), QStringLiteral("application.")}));
    ui->imgInfoPackage->setToolTip(InfoPanel(
        {QStringLiteral("We create a new random "), QStringLiteral("package name when "),
         QStringLiteral("creating a new magazine, "), QStringLiteral("when you save or export "),
         QStringLiteral("magazine, we save "), QStringLiteral("package name for it")}));
    for (QLabel *star :
         {ui->lblStarLocation, ui->lblStarPassword, ui->lblStarConfirm, ui->lblStarValidity})
        star->setStyleSheet(QStringLiteral("color: red"));
    // The progress panel stays hidden until StartBuild. The bar's range runs up to ps_StepCount,
    // so ShowBuildStep can set a step number as the bar's value directly.
    ui->pnlProgress->hide();
    ui->pbBuild->setRange(0, ps_StepCount);

    FilterFolderNameKey(ui->edtDestPath);
    FilterWholeNumberKey(ui->edtVaidity);
    // Key presses on the key combo go through eventFilter first.
    ui->cbbSelectKey->installEventFilter(this);

    // The defaults are set before ConnectControls because the icon handlers compare against them.
    fDefaultApplication = TemplatePicture(QStringLiteral("icon.png"));
    fDefaultLoading = TemplatePicture(QStringLiteral("load.png"));
    fDefaultThumbnail = TemplatePicture(QStringLiteral("thumbnail.png"));
    ui->nbPublish->setCurrentIndex(pgSetIcon);
    ConnectControls();
}

// A running build is asked to stop and joined before its thread object is deleted, because the
// thread's lambda captures this and posts calls back to it.
TfrmPublish::~TfrmPublish()
{
    if (fBuildThread) {
        RequestStop();
        fBuildThread->wait();
        delete fBuildThread;
    }
}

void TfrmPublish::ConnectControls()
{
    // Shared handler: any change revalidates the page and resets the buttons.
    const auto refresh = [this] { Refresh(); };
    connect(ui->btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(ui->btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmPublish::reject);
    connect(ui->nbPublish, &QStackedWidget::currentChanged, this, refresh);

    connect(ui->edtApplicationIcon, &QLineEdit::textChanged, this, [this] {
        IconChanged(ui->edtApplicationIcon, ui->imgMiddleIcon, ui->btnDelAppIcon,
                    fDefaultApplication);
    });
    connect(ui->edtLoadingIcon, &QLineEdit::textChanged, this, [this] {
        IconChanged(ui->edtLoadingIcon, ui->imgLowIcon, ui->btnDelLoadIcon, fDefaultLoading);
    });
    connect(ui->edtThumbnailIcon, &QLineEdit::textChanged, this, [this] {
        IconChanged(ui->edtThumbnailIcon, ui->imgHighIcon, ui->btnDelThumbIcon, fDefaultThumbnail);
    });
    // Restoring the default text fires textChanged, which refreshes the preview through
    // IconChanged.
    connect(ui->btnDelAppIcon, &QPushButton::clicked, this,
            [this] { ui->edtApplicationIcon->setText(fDefaultApplication); });
    connect(ui->btnDelLoadIcon, &QPushButton::clicked, this,
            [this] { ui->edtLoadingIcon->setText(fDefaultLoading); });
    connect(ui->btnDelThumbIcon, &QPushButton::clicked, this,
            [this] { ui->edtThumbnailIcon->setText(fDefaultThumbnail); });
    connect(ui->btnApplicationIcon, &QPushButton::clicked, this,
            [this] { BrowseIcon(ui->edtApplicationIcon); });
    connect(ui->btnLoadingIcon, &QPushButton::clicked, this,
            [this] { BrowseIcon(ui->edtLoadingIcon); });
    connect(ui->btnThumbnailIcon, &QPushButton::clicked, this,
            [this] { BrowseIcon(ui->edtThumbnailIcon); });
    // Refresh enables the thumbnail path controls only for the rbDoNotCreateThumb choice.
    for (QRadioButton *choice : {ui->rbCreateThumb, ui->rbDoNotCreateThumb, ui->rbDoNotShowThumb})
        connect(choice, &QRadioButton::toggled, this, refresh);

    // toggled fires on both checking and unchecking, so this one connection also covers a switch
    // to the new-store button.
    connect(ui->rbUseExistsStore, &QRadioButton::toggled, this, [this] { StoreChoiceClicked(); });
    connect(ui->btnSelLocation, &QPushButton::clicked, this, [this] {
        // Starts in the keytool's key root when no store is entered, otherwise in the entered
        // store's folder.
        const QString start = ui->edtLocation->text().isEmpty() ? fKeytool.keyRootPath()
                                                                : FolderOf(ui->edtLocation->text());
        const QString chosen = QFileDialog::getOpenFileName(this, tr("Key store"), start);
        if (!chosen.isEmpty())
            ui->edtLocation->setText(QDir::toNativeSeparators(chosen));
    });
    for (QLineEdit *box :
         {ui->edtLocation, ui->edtPassword, ui->edtNewConfirm, ui->edtKeyPassword, ui->edtDestPath,
          ui->edtPackagePrefix, ui->edtPackageName, ui->edtVersionName, ui->edtAdmobPublish})
        connect(box, &QLineEdit::textChanged, this, refresh);
    connect(ui->cbbSelectKey, &QComboBox::currentIndexChanged, this, refresh);
    connect(ui->chkEmbedAd, &QCheckBox::toggled, this, refresh);
    connect(ui->rbAdmob, &QRadioButton::toggled, this, refresh);

    // The new-key fields are pushed into fKeytool as they change, because CreateKey later reads
    // them from there. PageVerdict validates the boxes themselves.
    connect(ui->edtNewLocation, &QLineEdit::textChanged, this, [this](const QString &text) {
        fKeytool.setKeyPath(text);
        Refresh();
    });
    connect(ui->edtNewPassword, &QLineEdit::textChanged, this, [this](const QString &text) {
        fKeytool.setKeyPassword(text);
        Refresh();
    });
    connect(ui->edtVaidity, &QLineEdit::textChanged, this, [this](const QString &text) {
        // toInt gives 0 for empty or non-numeric text. edtVaidity is also filtered to whole
        // numbers.
        fKeytool.setValidity(text.toInt());
        Refresh();
    });
    // Each distinguished-name box paired with its keytool setter; the loop below connects every
    // pair through the member pointer.
    const std::pair<QLineEdit *, void (TKeyTool::*)(const QString &)> names[] = {
        {ui->edtCN, &TKeyTool::setCreatorName},     {ui->edtOU, &TKeyTool::setOrganizationalUnit},
        {ui->edtO, &TKeyTool::setOrganizational},   {ui->edtL, &TKeyTool::setCityOrLocality},
        {ui->edtST, &TKeyTool::setStateOrProvince}, {ui->edtC, &TKeyTool::setCountryCode},
    };
    for (const auto &[box, setter] : names) {
        connect(box, &QLineEdit::textChanged, this, [this, setter](const QString &text) {
            (fKeytool.*setter)(text);
            Refresh();
        });
    }
    connect(ui->chkShowPswd, &QCheckBox::toggled, this, &TfrmPublish::ShowPasswords);
    // Opens in the folder of the last created store, or in the keytool's key root if there is
    // none.
    connect(ui->btnSelNewLocation, &QPushButton::clicked, this, [this] {
        const QString settled = UserSettings().newKeyStorePath;
        const QString start = settled.isEmpty() ? fKeytool.keyRootPath() : FolderOf(settled);
        QFileDialog dialog(this, tr("New key store"), start,
                           QStringLiteral("Key store files(*.key)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without a suffix gets .key.
        dialog.setDefaultSuffix(QStringLiteral("key"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            ui->edtNewLocation->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    });

    connect(ui->edtMagazineName, &QLineEdit::textChanged, this, &TfrmPublish::MagazineNameChanged);
    connect(ui->cbbPackageFormat, &QComboBox::currentIndexChanged, this,
            &TfrmPublish::PackageFormatChanged);
    connect(ui->btnBrowse, &QPushButton::clicked, this, [this] {
        const QString suffix = DestinationSuffix();
        const QString filter = ui->cbbPackageFormat->currentIndex() == 0
                                   ? QStringLiteral("Android app file(*.apk)")
                                   : QStringLiteral("Android App Bundle(*.aab)");
        QFileDialog dialog(this, tr("Destination"), FolderOf(UserSettings().apkPath), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // mid(1) drops the dot, so ".aab" becomes "aab".
        dialog.setDefaultSuffix(suffix.mid(1));
        // The wizard asks itself before it replaces a file, after Next.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            ui->edtDestPath->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    });

    // The market, test and how-to links open message table entries taken as paths under the
    // program folder.
    connect(ui->lblOpenFolder, &QLabel::linkActivated, this,
            [] { ShellOpen(FolderOf(UserSettings().apkPath)); });
    connect(ui->lblOpenMarket, &QLabel::linkActivated, this,
            [] { ShellOpen(GetProgramFolder() + MessageTableEntry(68)); });
    connect(ui->lblTestSuggest, &QLabel::linkActivated, this,
            [] { ShellOpen(GetProgramFolder() + MessageTableEntry(69)); });
    connect(ui->lblHowToBuild, &QLabel::linkActivated, this,
            [] { ShellOpen(GetProgramFolder() + MessageTableEntry(76)); });
}

// The first show alone fills the form; later shows, such as after a restore, keep what the user
// entered.
void TfrmPublish::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (fShown)
        return;
    fShown = true;
    RunGuarded(this, [this] { FormShow(); });
}

// Fills the form from the user settings. The snapshot is taken before any step writes to the
// settings, so cancelling restores the values from before the wizard.
void TfrmPublish::FormShow()
{
    LoadWindowLanguage(this);
    fSettingsBefore = SettingsValues();
    TUser &user = UserSettings();
    setWindowTitle(FormatMessage(53, {user.ApplicationName}));

    // An empty stored icon path stands for the shipped default.
    ui->edtLoadingIcon->setText(user.loadingIcon.isEmpty() ? fDefaultLoading : user.loadingIcon);
    ui->edtApplicationIcon->setText(user.applicationIcon.isEmpty() ? fDefaultApplication
                                                                   : user.applicationIcon);
    // createThumbnail 0, 1 and 2 select the three radio buttons, in the same encoding
    // NextFromIcons writes. Any other value leaves the form's initial choice.
    switch (user.createThumbnail) {
    case 0:
        ui->rbCreateThumb->setChecked(true);
        break;
    case 1:
        ui->rbDoNotCreateThumb->setChecked(true);
        break;
    case 2:
        ui->rbDoNotShowThumb->setChecked(true);
        break;
    default:
        break;
    }
    ui->edtThumbnailIcon->setText(user.thumbnailIcon.isEmpty() ? fDefaultThumbnail
                                                               : user.thumbnailIcon);
    ui->edtLocation->setText(user.keyStorePath);

    // The destination folder is that of the last package. Without one, it is an Applications
    // folder under the user data folder, created here.
    QString folder;
    if (!user.apkPath.isEmpty()) {
        folder = FolderOf(user.apkPath);
    } else {
        folder = IncludeBackslash(GetUserDataFolder() + QStringLiteral("Applications"));
        QDir().mkpath(folder);
    }
    // Only a stored 1 selects the bundle; anything else gives APK. The format is set before the
    // destination because DestinationSuffix reads this combo.
    ui->cbbPackageFormat->setCurrentIndex(QSettings().value(kPackageFormatKey, 0).toInt() == 1 ? 1
                                                                                               : 0);
    ui->edtPackagePrefix->setText(user.PackagePrefix.isEmpty() ? kDefaultPrefix
                                                               : user.PackagePrefix);
    // Example: folder "D:/Apps/", name "Book" and format APK give "D:/Apps/Book.apk". Characters
    // that RemoveInvalidFileNameChars drops are left out of the name.
    ui->edtDestPath->setText(folder + RemoveInvalidFileNameChars(user.ApplicationName) +
                             DestinationSuffix());
    // This fires MagazineNameChanged, which may rebuild the destination from the same folder and
    // name.
    ui->edtMagazineName->setText(user.ApplicationName);
    ui->edtPackageName->setText(user.packageName);
    ui->udVersionCode->setValue(user.VersionCode);
    ui->edtVersionName->setText(user.VersionName);
    // magazineType 1 means a magazine with AdMob ads.
    ui->chkEmbedAd->setChecked(user.magazineType == 1);
    if (user.magazineType == 1)
        ui->rbAdmob->setChecked(true);
    ui->edtAdmobPublish->setText(user.admobPublishId);
    // The new-store choice is taken when no store path is saved. StoreChoiceClicked then sets the
    // existing-store fields to match.
    ui->rbCreateNewStore->setChecked(ui->edtLocation->text().isEmpty());
    StoreChoiceClicked();
    Refresh();
}

// Fields in the order TIconInput takes them: loading, application, thumbnail, then whether the
// user supplies the thumbnail.
TIconInput TfrmPublish::IconInput() const
{
    return {ui->edtLoadingIcon->text(), ui->edtApplicationIcon->text(),
            ui->edtThumbnailIcon->text(), ui->rbDoNotCreateThumb->isChecked()};
}

// Ads count only when both the ad box and AdMob are checked. NextFromIdentity uses the same rule.
TIdentityInput TfrmPublish::IdentityInput() const
{
    TIdentityInput input;
    input.destination = ui->edtDestPath->text();
    input.magazineName = ui->edtMagazineName->text();
    input.packagePrefix = ui->edtPackagePrefix->text();
    input.packageName = ui->edtPackageName->text();
    input.versionCode = ui->udVersionCode->value();
    input.versionName = ui->edtVersionName->text();
    input.withAds = ui->chkEmbedAd->isChecked() && ui->rbAdmob->isChecked();
    input.publishId = ui->edtAdmobPublish->text();
    return input;
}

// Validation for each page. The result page, and any other, gets a default verdict.
TVerdict TfrmPublish::PageVerdict(int page) const
{
    switch (page) {
    case pgSetIcon:
        return TPublishValidation::CheckIcons(IconInput());
    case pgSelectKeystore:
        return TPublishValidation::CheckStore(
            {ui->rbUseExistsStore->isChecked(), ui->edtLocation->text(), ui->edtPassword->text()});
    case pgSelectKey:
        return TPublishValidation::CheckKey(
            {ui->cbbSelectKey->currentText(), ui->edtKeyPassword->text()});
    case pgNewKey:
        return TPublishValidation::CheckNewKey(
            {ui->edtNewLocation->text(),
             ui->edtNewPassword->text(),
             ui->edtNewConfirm->text(),
             ui->edtVaidity->text(),
             {ui->edtCN->text(), ui->edtOU->text(), ui->edtO->text(), ui->edtL->text(),
              ui->edtST->text(), ui->edtC->text()}});
    case pgCreateAndSign:
        return TPublishValidation::CheckIdentity(IdentityInput());
    default:
        return TVerdict();
    }
}

// Re-derives the message, the button states and the dependent controls from the current page and
// its verdict.
void TfrmPublish::Refresh()
{
    const int page = ui->nbPublish->currentIndex();
    const TVerdict verdict = PageVerdict(page);
    ui->lblInformation->setText(verdict.message());
    // The error icon shows only while there is a message.
    ui->imgError->setVisible(!ui->lblInformation->text().isEmpty());

    // While a build runs, Back and Next stay off, but Cancel stays on so the build can be stopped.
    // On the result page only OK is enabled.
    const bool idle = !building();
    ui->btnBack->setEnabled(idle && page != pgSetIcon && page != pgSignResult);
    ui->btnCancel->setEnabled(page != pgSignResult);
    ui->btnNext->setEnabled(idle && page != pgSignResult && verdict.complete);
    ui->btnOK->setEnabled(page == pgSignResult);
    // Enter finishes on the result page and goes on everywhere else.
    ui->btnNext->setDefault(page != pgSignResult);
    ui->btnOK->setDefault(page == pgSignResult);

    // The thumbnail path controls apply only when the user provides the thumbnail.
    const bool ownThumbnail = ui->rbDoNotCreateThumb->isChecked();
    ui->edtThumbnailIcon->setEnabled(ownThumbnail);
    ui->btnThumbnailIcon->setEnabled(ownThumbnail);
    ui->btnDelThumbIcon->setEnabled(ownThumbnail);
    const bool ads = ui->chkEmbedAd->isChecked();
    ui->rbAdmob->setEnabled(ads);
    ui->lblAdmobPublish->setEnabled(ads);
    ui->edtAdmobPublish->setEnabled(ads);
}

// Switches all four buttons at once. Used to block them during a Next step, after which Refresh
// restores each one's state for the page.
void TfrmPublish::SetButtonsEnabled(bool enabled)
{
    for (QPushButton *button : {ui->btnBack, ui->btnNext, ui->btnOK, ui->btnCancel})
        button->setEnabled(enabled);
}

// Shows a page and gives focus to its first enabled control that takes tab focus.
void TfrmPublish::ShowPage(int page)
{
    ui->nbPublish->setCurrentIndex(page);
    // The first field of the page takes the keys, so Enter and typing go on
    // where the user looks.
    QWidget *shown = ui->nbPublish->currentWidget();
    // Follows the focus chain from the page, only while it stays inside the page, and stops if it
    // comes back round to the page.
    for (QWidget *w = shown->nextInFocusChain(); w != shown && shown->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
            w->setFocus();
            return;
        }
    }
}

// A disabled Next does nothing. The wait cursor and the disabled buttons cover the step. A TError
// from the step is shown to the user, and either way Refresh re-enables the buttons for whatever
// page is current.
void TfrmPublish::btnNextClick()
{
    if (!ui->btnNext->isEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetButtonsEnabled(false);
    try {
        switch (ui->nbPublish->currentIndex()) {
        case pgSetIcon:
            NextFromIcons();
            break;
        case pgSelectKeystore:
            NextFromStore();
            break;
        case pgSelectKey:
            NextFromKey();
            break;
        case pgNewKey:
            NextFromNewKey();
            break;
        case pgCreateAndSign:
            NextFromIdentity();
            break;
        default:
            break;
        }
    } catch (const TError &error) {
        QApplication::restoreOverrideCursor();
        ShowError(this, error.message());
        Refresh();
        return;
    }
    QApplication::restoreOverrideCursor();
    Refresh();
}

// Saves the icon page into the settings, encoding the thumbnail choice the same way FormShow reads
// it, as 0, 1 or 2.
void TfrmPublish::NextFromIcons()
{
    TUser &user = UserSettings();
    user.loadingIcon = ui->edtLoadingIcon->text();
    user.applicationIcon = ui->edtApplicationIcon->text();
    user.thumbnailIcon = ui->edtThumbnailIcon->text();
    user.createThumbnail = ui->rbCreateThumb->isChecked()        ? 0
                           : ui->rbDoNotCreateThumb->isChecked() ? 1
                                                                 : 2;
    ShowPage(pgSelectKeystore);
}

// Records the store and key for the build; StartBuild copies these into the build thread.
void TfrmPublish::KeepKey(const QString &store, const QString &storePass, const QString &key,
                          const QString &keyPass)
{
    fStoreName = store;
    fStorePass = storePass;
    fKeyName = key;
    fKeyPass = keyPass;
}

// Goes to the new-key page, straight to the identity page, or to the key picker, depending on the
// store choice and on the store's key names.
void TfrmPublish::NextFromStore()
{
    const QString location = ui->edtLocation->text();
    const QString password = ui->edtPassword->text();
    // New store: proposes default.key in the folder of the last created store and clears both
    // password boxes. fCreatedNewStore is reset, so Back offers the new store only once CreateKey
    // has succeeded.
    if (!ui->rbUseExistsStore->isChecked()) {
        const QString settled = UserSettings().newKeyStorePath;
        const QString folder = settled.isEmpty() ? fKeytool.keyRootPath() : FolderOf(settled);
        // Setting this text also passes the path to fKeytool through the textChanged handler.
        ui->edtNewLocation->setText(folder + QStringLiteral("default.key"));
        ui->chkShowPswd->setChecked(true);
        // No password is proposed: one everybody knows protects nothing.
        ui->edtNewPassword->clear();
        ui->edtNewConfirm->clear();
        ui->edtCN->setText(QStringLiteral("korvane"));
        fCreatedNewStore = false;
        ShowPage(pgNewKey);
        return;
    }
    UserSettings().keyStorePath = location;
    // The wait cursor is lifted around the modal error and set again afterwards, so btnNextClick's
    // single restore still balances it.
    if (!fKeytool.ValidateStorePassword(location, password)) {
        QApplication::restoreOverrideCursor();
        ShowError(this, FormatMessage(62));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Keys made by this program are named after their store and share its
    // password: such a store needs no key page.
    const QString alias = QFileInfo(location).completeBaseName().toLower();
    if (fKeytool.ValidateKeyPassword(location, password, alias, password)) {
        KeepKey(location, password, alias, password);
        ShowPage(pgCreateAndSign);
        return;
    }
    // Otherwise the user picks a key. An empty list leaves no selection, so CheckKey sees empty
    // text.
    QStringList keys;
    fKeytool.GetKeyList(location, password, &keys);
    ui->cbbSelectKey->clear();
    ui->cbbSelectKey->addItems(keys);
    ui->cbbSelectKey->setCurrentIndex(keys.isEmpty() ? -1 : 0);
    ui->edtKeyPassword->clear();
    ShowPage(pgSelectKey);
}

// Accepts the picked alias only if the store and key passwords both open it.
void TfrmPublish::NextFromKey()
{
    const QString location = ui->edtLocation->text();
    const QString password = ui->edtPassword->text();
    const QString alias = ui->cbbSelectKey->currentText();
    const QString keyPassword = ui->edtKeyPassword->text();
    if (!fKeytool.ValidateKeyPassword(location, password, alias, keyPassword)) {
        QApplication::restoreOverrideCursor();
        ShowError(this, FormatMessage(62));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    KeepKey(location, password, alias, keyPassword);
    ShowPage(pgCreateAndSign);
}

// Creates the new store's folder, then the key. A folder failure is thrown to btnNextClick, while
// key failures are reported here.
void TfrmPublish::NextFromNewKey()
{
    const QString folder = QFileInfo(fKeytool.KeyPath()).absolutePath();
    if (!QDir().mkpath(folder))
        throw TError(FormatMessage(64, {QStringLiteral("%1: the folder cannot be created.")
                                            .arg(QDir::toNativeSeparators(folder))}));
    try {
        fKeytool.CreateKey();
    } catch (const TError &error) {
        QApplication::restoreOverrideCursor();
        // This error text is treated as a Java runtime that is too old. The user is told, message
        // 73 is opened, and the dialog closes through a queued reject, which runs only after
        // btnNextClick has finished and restored the cursor.
        if (error.message().contains(QLatin1String("UnsupportedClassVersionError"))) {
            ShowInformation(this, FormatMessage(72));
            ShellOpen(MessageTableEntry(73));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QMetaObject::invokeMethod(this, &TfrmPublish::reject, Qt::QueuedConnection);
            return;
        }
        ShowError(this, FormatMessage(64, {error.message()}));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // The new store's password serves as both the store password and the key password.
    KeepKey(fKeytool.KeyPath(), fKeytool.KeyPassword(), fKeytool.KeyName(), fKeytool.KeyPassword());
    TUser &user = UserSettings();
    // Both paths are kept: keyStorePath fills the store box next time, and newKeyStorePath sets
    // the folder for the next new store.
    user.keyStorePath = ui->edtNewLocation->text();
    user.newKeyStorePath = ui->edtNewLocation->text();
    fCreatedNewStore = true;
    ShowPage(pgCreateAndSign);
}

// Asks before replacing an existing destination. Answering No leaves the user on this page.
void TfrmPublish::NextFromIdentity()
{
    const QString destination = ui->edtDestPath->text();
    if (QFileInfo::exists(destination)) {
        QApplication::restoreOverrideCursor();
        const auto answer = ShowQuestion(this, FormatMessage(45, {destination}),
                                         QMessageBox::Yes | QMessageBox::No);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (answer != QMessageBox::Yes)
            return;
    }
    // The build gets a publish id only with ads, but the typed id is saved in the settings either
    // way.
    const bool withAds = ui->chkEmbedAd->isChecked() && ui->rbAdmob->isChecked();
    const int bookType = withAds ? 1 : 0;
    const QString publishId = withAds ? ui->edtAdmobPublish->text() : QString();
    TUser &user = UserSettings();
    user.PackagePrefix = ui->edtPackagePrefix->text();
    user.apkPath = destination;
    user.admobPublishId = ui->edtAdmobPublish->text();
    user.magazineType = bookType;
    user.ApplicationName = ui->edtMagazineName->text();
    user.packageName = ui->edtPackageName->text();
    user.VersionCode = ui->udVersionCode->value();
    user.VersionName = ui->edtVersionName->text();
    StartBuild(bookType, publishId);
}

// Shows the progress panel and runs the publish on its own thread. The thread gets copies of
// everything it needs, so edits made in the dialog later do not reach the running build.
void TfrmPublish::StartBuild(int bookType, const QString &publishId)
{
    // Clears any stop request left from a cancelled earlier build, which would otherwise stop this
    // one.
    ClearStopRequest();
    fCancelled = false;
    ui->pbBuild->setValue(0);
    ui->lblStep->clear();
    ui->pnlProgress->show();
    const TPackageFormat format =
        ui->cbbPackageFormat->currentIndex() == 1 ? TPackageFormat::Bundle : TPackageFormat::Apk;
    const TUser &user = UserSettings();
    // The build gets the project file as its only input, or no input at all when there is none.
    const QStringList inputs = fProjectFile.isEmpty() ? QStringList() : QStringList({fProjectFile});
    fBuildThread = QThread::create([this, format, inputs, bookType, publishId, store = fStoreName,
                                    storePass = fStorePass, key = fKeyName, keyPass = fKeyPass,
                                    destination = user.apkPath, prefix = user.PackagePrefix,
                                    images = FimagePool, cover = FcoverConfig] {
        QString failure;
        try {
            TPublish publish(images, cover);
            publish.setInputFiles(inputs);
            publish.setPackageFormat(format);
            // Runs on the worker thread: it posts the step to the dialog, and it returns false
            // once a stop has been requested.
            publish.setOnProgress([this](TPublishStep step) {
                QMetaObject::invokeMethod(
                    this, [this, step] { ShowBuildStep(step); }, Qt::QueuedConnection);
                return !StopRequested();
            });
            publish.PublishBook(store, storePass, key, keyPass, destination, prefix, bookType,
                                publishId);
        } catch (const TError &error) {
            failure = error.message();
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        // The thread always ends by posting its outcome, so BuildFinished runs exactly once for
        // each build.
        QMetaObject::invokeMethod(
            this, [this, failure] { BuildFinished(failure); }, Qt::QueuedConnection);
    });
    fBuildThread->start();
    Refresh();
    ui->btnCancel->setFocus();
}

// Steps that arrive after a cancellation or after the thread has finished are ignored. The bar
// takes the step as it is, and the label counts from 1, so step 0 reads "Step 1 of N".
void TfrmPublish::ShowBuildStep(int step)
{
    if (!building() || fCancelled)
        return;
    ui->pbBuild->setValue(step);
    ui->lblStep->setText(
        FormatMessageOr(201, {step + 1, int(ps_StepCount), PublishStepText(TPublishStep(step))},
                        QStringLiteral("Step %d of %d: %s")));
}

// Joins and frees the thread first. A cancelled build closes the dialog, a failed one stays on the
// identity page so the user can retry, and a successful one records the format and shows the
// result page.
void TfrmPublish::BuildFinished(const QString &error)
{
    fBuildThread->wait();
    delete fBuildThread;
    fBuildThread = nullptr;
    ui->pnlProgress->hide();
    if (fCancelled) {
        reject();
        return;
    }
    if (!error.isEmpty()) {
        Refresh();
        ShowError(this, error);
        return;
    }
    fBuilt = true;
    QSettings().setValue(kPackageFormatKey, ui->cbbPackageFormat->currentIndex());
    const QString destination = UserSettings().apkPath;
    ui->lblSuccess->setText(FormatMessage(66, {QFileInfo(destination).fileName()}));
    // The folder text is HTML-escaped because a path may contain & or <.
    ui->lblOpenFolder->setText(
        QStringLiteral("<a href=\"#\">%1</a>")
            .arg(FormatMessage(67, {QDir::toNativeSeparators(FolderOf(destination))})
                     .toHtmlEscaped()));
    ShowPage(pgSignResult);
    Refresh();
    ui->btnOK->setFocus();
}

// Handles Cancel, Esc and closing the window. While a build runs it only asks the build to stop,
// and BuildFinished closes the dialog afterwards.
void TfrmPublish::reject()
{
    if (building()) {
        // The build stops at its next step or stops the tool it waits for;
        // the window closes once it has cleaned up.
        fCancelled = true;
        RequestStop();
        ui->btnCancel->setEnabled(false);
        ui->lblStep->setText(FormatMessageOr(142, {}, QStringLiteral("The build was cancelled.")));
        return;
    }
    // After a successful build, closing counts as accepting, so the saved settings are kept.
    if (fBuilt) {
        accept();
        return;
    }
    // The snapshot is empty if FormShow never ran, and then nothing is restored.
    if (!fSettingsBefore.isEmpty())
        RestoreSettings(fSettingsBefore);
    QDialog::reject();
}

// Steps back one page. Both key pages go back to the store page.
void TfrmPublish::btnBackClick()
{
    switch (ui->nbPublish->currentIndex()) {
    case pgSelectKeystore:
        ShowPage(pgSetIcon);
        break;
    case pgSelectKey:
    case pgNewKey:
        ShowPage(pgSelectKeystore);
        break;
    case pgCreateAndSign:
        // A store created during this run is selected as the existing store, so going forward
        // again signs with it instead of creating another.
        if (ui->rbCreateNewStore->isChecked() && fCreatedNewStore) {
            // The store just made is offered for reuse.
            ui->rbUseExistsStore->setChecked(true);
            ui->edtLocation->setText(ui->edtNewLocation->text());
        }
        ShowPage(pgSelectKeystore);
        break;
    case pgSignResult:
        ShowPage(pgCreateAndSign);
        break;
    default:
        break;
    }
    Refresh();
}

// Enables the existing-store controls only while that choice is checked.
void TfrmPublish::StoreChoiceClicked()
{
    const bool existing = ui->rbUseExistsStore->isChecked();
    for (QWidget *control :
         std::initializer_list<QWidget *>{ui->lblLocation, ui->edtLocation, ui->btnSelLocation,
                                          ui->lblPassword, ui->edtPassword})
        control->setEnabled(existing);
    Refresh();
}

// Previews the icon scaled to the label. The reset button is enabled unless the box already holds
// the default; an unreadable path clears the preview and keeps reset available.
void TfrmPublish::IconChanged(QLineEdit *box, QLabel *preview, QPushButton *defaultButton,
                              const QString &defaultPath)
{
    const QString path = box->text();
    QPixmap picture;
    if (QFileInfo(path).isFile() && picture.load(path)) {
        preview->setPixmap(
            picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        defaultButton->setEnabled(path != defaultPath);
    } else {
        preview->clear();
        defaultButton->setEnabled(true);
    }
    Refresh();
}

// Starts in the folder of the current icon path. Cancelling leaves the box unchanged.
void TfrmPublish::BrowseIcon(QLineEdit *box)
{
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("Icon"), FolderOf(box->text()), kIconFilter);
    if (!chosen.isEmpty())
        box->setText(QDir::toNativeSeparators(chosen));
}

// Affects only the new-key password boxes. Existing-store passwords stay hidden.
void TfrmPublish::ShowPasswords(bool shown)
{
    const QLineEdit::EchoMode mode = shown ? QLineEdit::Normal : QLineEdit::Password;
    ui->edtNewPassword->setEchoMode(mode);
    ui->edtNewConfirm->setEchoMode(mode);
}

// The destination follows the name, keeping its folder, but only while the name is not blank and
// passes IsValidDestination.
void TfrmPublish::MagazineNameChanged(const QString &name)
{
    Refresh();
    if (!name.trimmed().isEmpty() && TPublishValidation::IsValidDestination(name))
        ui->edtDestPath->setText(FolderOf(ui->edtDestPath->text()) +
                                 RemoveInvalidFileNameChars(name) + DestinationSuffix());
}

// Index 1 is the app bundle; every other index gives APK.
QString TfrmPublish::DestinationSuffix() const
{
    return ui->cbbPackageFormat->currentIndex() == 1 ? QStringLiteral(".aab")
                                                     : QStringLiteral(".apk");
}

// Swaps a known suffix for the new one. Examples: "D:/A/book.apk" becomes "D:/A/book.aab",
// "D:/A/book" becomes "D:/A/book.aab", and "book.zip" becomes "book.zip.aab". An empty box is left
// alone.
void TfrmPublish::PackageFormatChanged()
{
    const QString path = ui->edtDestPath->text();
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    const QString suffix = file.suffix().toLower();
    QString stem = path;
    if (suffix == QLatin1String("apk") || suffix == QLatin1String("aab"))
        stem.chop(suffix.size() + 1);
    ui->edtDestPath->setText(stem + DestinationSuffix());
}

// Only printable keys are swallowed. Keys with no text, such as the arrows, still move through the
// list.
bool TfrmPublish::eventFilter(QObject *watched, QEvent *event)
{
    // The key's alias can only be picked: typing would search the list.
    if (watched == ui->cbbSelectKey && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
