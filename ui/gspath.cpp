/*
 * Dialog for choosing between the automatically found Ghostscript folder and a folder set by hand.
 * The settings are read again on every show. UpdateControls enables the controls of the chosen
 * mode and checks that the manual folder holds the program. OK writes both the path and the mode
 * back and saves them. ShowToolStatus is shared for any found or not-found mark.
 */
#include "ui/gspath.h"

#include "persist/messagetable.h"
#include "persist/user.h"
#include "toolchain/folders.h"
#include "toolchain/ghostscript.h"
#include "ui/browsefolder.h"
#include "ui/formlanguage.h"
#include "ui_gspath.h"

#include <QDir>
#include <QStyle>

namespace {

// Message-table entry of the not-found text in the automatic row.
const int kNotFoundEntry = 133;
// Side in pixels of the status mark.
const int kStatusSize = 20;

} // namespace

void ShowToolStatus(QLabel *label, bool found, const QString &what)
{
    const QStyle::StandardPixmap mark =
        found ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical;
    label->setPixmap(label->style()->standardIcon(mark).pixmap(kStatusSize, kStatusSize));
    // The accessible name states the result in words, since the mark itself is only a picture.
    label->setAccessibleName(found ? QObject::tr("%1 found").arg(what)
                                   : QObject::tr("%1 not found").arg(what));
}

TfrmGsPath::TfrmGsPath(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmGsPath>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->rbAuto, &QRadioButton::toggled, this, &TfrmGsPath::UpdateControls);
    connect(ui->edtGsPath, &QLineEdit::textChanged, this, &TfrmGsPath::UpdateControls);
    connect(ui->btnBrowse, &QPushButton::clicked, this, &TfrmGsPath::btnBrowseClick);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmGsPath::btnOKClick);
    LoadWindowLanguage(this);
}

TfrmGsPath::~TfrmGsPath() = default;

void TfrmGsPath::showEvent(QShowEvent *event)
{
    // Loading on every show, not in the constructor, repeats the search and shows the current
    // settings each time the dialog opens.
    LoadSettings();
    QDialog::showEvent(event);
}

void TfrmGsPath::LoadSettings()
{
    const TUser &settings = UserSettings();
    const QString found = FindGhostscriptFolder();
    if (found.isEmpty()) {
        ui->lblAutoValue->setText(
            FormatMessageOr(kNotFoundEntry, {}, QStringLiteral("Ghostscript was not found.")));
        ui->lblAutoValue->setStyleSheet(QStringLiteral("color: red"));
    } else {
        ui->lblAutoValue->setText(found);
        ui->lblAutoValue->setStyleSheet(QString());
    }
    ui->edtGsPath->setText(settings.gsPath);
    (settings.gsPathType == 1 ? ui->rbManual : ui->rbAuto)->setChecked(true);
    UpdateControls();
}

void TfrmGsPath::UpdateControls()
{
    const bool automatic = ui->rbAuto->isChecked();
    ui->lblAutoPath->setEnabled(automatic);
    ui->lblAutoValue->setEnabled(automatic);
    ui->lblManualPath->setEnabled(!automatic);
    ui->edtGsPath->setEnabled(!automatic);
    ui->btnBrowse->setEnabled(!automatic);
    ui->imgStatus->setVisible(!automatic);
    if (automatic) {
        // Automatic mode never blocks OK, even when no folder was found.
        ui->btnOK->setEnabled(true);
        return;
    }
    // A folder without the program would make every PDF import fail.
    const bool found = !GetGsConsoleExe(ExcludeBackslash(ui->edtGsPath->text())).isEmpty();
    ShowToolStatus(ui->imgStatus, found, QStringLiteral("Ghostscript"));
    ui->btnOK->setEnabled(found);
}

void TfrmGsPath::btnBrowseClick()
{
    QString folder;
    if (BrowseForFolder(this, tr("select ghostscript path"), QString(), folder))
        ui->edtGsPath->setText(ExcludeBackslash(QDir::toNativeSeparators(folder)));
}

void TfrmGsPath::btnOKClick()
{
    TUser &settings = UserSettings();
    settings.gsPath = ExcludeBackslash(ui->edtGsPath->text());
    // The manual path is saved even when automatic mode is chosen, so it is still there when the
    // user switches back.
    settings.gsPathType = ui->rbManual->isChecked() ? 1 : 0;
    settings.SaveConfigs();
    accept();
}
