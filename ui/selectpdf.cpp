/*
 * Runs the dialog that asks for a PDF file and how to render it. Each show clears the result
 * fields and fills the controls from the user settings. The quality radio buttons drive the
 * resolution box through ApplyQuality. OK copies the controls into the public results and saves
 * them to the settings only when the path names an existing file.
 */
#include "ui/selectpdf.h"

#include "persist/messagetable.h"
#include "persist/user.h"
#include "ui/formlanguage.h"
#include "ui/messages.h"
#include "ui_selectpdf.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Message-table entry for the warning shown, with the typed path filled in, when OK finds no file
// at that path.
const int kMissingFileEntry = 93;

} // namespace

TfrmSelectPDF::TfrmSelectPDF(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSelectPDF>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    for (QRadioButton *preset : {ui->rbLow, ui->rbNormal, ui->rbHigh, ui->rbCustom})
        connect(preset, &QRadioButton::clicked, this, &TfrmSelectPDF::ApplyQuality);
    connect(ui->btnBrowse, &QPushButton::clicked, this, &TfrmSelectPDF::btnBrowseClick);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmSelectPDF::btnOKClick);
    LoadWindowLanguage(this);
}

TfrmSelectPDF::~TfrmSelectPDF() = default;

// Types 0, 1 and 2 map to 48, 96 and 144. Any other type, such as 3 for custom, returns customDpi
// unchanged, so PresetDpi(3, 200) is 200.
int TfrmSelectPDF::PresetDpi(int qualityType, int customDpi)
{
    static const int presets[] = {48, 96, 144};
    return qualityType >= 0 && qualityType < 3 ? presets[qualityType] : customDpi;
}

// The results are reset on every show, so a second run cannot report the values of the first;
// Renderer is not reset here.
void TfrmSelectPDF::showEvent(QShowEvent *event)
{
    PDFFile.clear();
    DPI = 0;
    ClearCache = false;
    Storage = 0;
    LoadSettings();
    ui->edtPDFFile->setFocus();
    QDialog::showEvent(event);
}

void TfrmSelectPDF::LoadSettings()
{
    const TUser &settings = UserSettings();
    ui->edtPDFFile->setText(settings.loadPDFPath);
    // The stored value goes in before the preset is applied, so the custom choice keeps it while a
    // preset overwrites it.
    ui->udDPI->setValue(settings.qualityValue);
    QRadioButton *presets[] = {ui->rbLow, ui->rbNormal, ui->rbHigh, ui->rbCustom};
    // A stored type out of range is clamped: 7 selects custom and -1 selects low.
    presets[std::clamp(settings.qualityType, 0, 3)]->setChecked(true);
    ApplyQuality();
    ui->chkClearCache->setChecked(settings.clearCache != 0);
    (settings.pdfStorage == 1 ? ui->rbSaveImages : ui->rbSavePDF)->setChecked(true);
    // Combo indexes are TPdfRenderer values, cast here and back in btnOKClick, so the item order
    // must follow the enum. Any stored value other than Ghostscript shows the built-in renderer.
    ui->cbbRenderer->setCurrentIndex(settings.pdfRenderer == pr_Ghostscript ? pr_Ghostscript
                                                                            : pr_Builtin);
}

void TfrmSelectPDF::SaveSettings() const
{
    TUser &settings = UserSettings();
    settings.loadPDFPath = PDFFile;
    settings.qualityValue = ui->udDPI->value();
    settings.qualityType = QualityType();
    settings.clearCache = ClearCache ? 1 : 0;
    settings.pdfStorage = Storage;
    settings.pdfRenderer = Renderer;
    settings.SaveConfigs();
}

int TfrmSelectPDF::QualityType() const
{
    if (ui->rbLow->isChecked())
        return 0;
    if (ui->rbHigh->isChecked())
        return 2;
    if (ui->rbCustom->isChecked())
        return 3;
    return 1;
}

void TfrmSelectPDF::ApplyQuality()
{
    const int type = QualityType();
    ui->udDPI->setValue(PresetDpi(type, ui->udDPI->value()));
    const bool custom = type == 3;
    ui->udDPI->setEnabled(custom);
    ui->lblDPI->setEnabled(custom);
}

void TfrmSelectPDF::btnBrowseClick()
{
    // Starts in the folder of the last saved PDF, not of the typed path. With none saved, the
    // dialog picks its own folder.
    const QString start = UserSettings().loadPDFPath.isEmpty()
                              ? QString()
                              : QFileInfo(UserSettings().loadPDFPath).absolutePath();
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Select PDF file"), start, tr("PDF Files(*.pdf)"));
    if (!file.isEmpty())
        ui->edtPDFFile->setText(file);
}

void TfrmSelectPDF::btnOKClick()
{
    PDFFile = ui->edtPDFFile->text();
    // A missing file warns and still closes the dialog, with PDFFile set but DPI at 0 and the
    // settings not saved.
    if (!QFileInfo(PDFFile).isFile()) {
        ShowWarning(this, FormatMessage(kMissingFileEntry, {PDFFile}));
        accept();
        return;
    }
    DPI = ui->udDPI->value();
    ClearCache = ui->chkClearCache->isChecked();
    Storage = ui->rbSaveImages->isChecked() ? 1 : 0;
    Renderer = TPdfRenderer(ui->cbbRenderer->currentIndex());
    // SaveSettings reads PDFFile, ClearCache, Storage and Renderer, so they must be set before it
    // runs.
    SaveSettings();
    accept();
}
