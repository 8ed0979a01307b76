#pragma once

#include "acquire/pdfrender.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSelectPDF;
}

// Asks for the PDF file and how to turn it into pages: resolution, cache,
// storage and renderer. The results keep their reset values unless OK was
// pressed on an existing file.
class TfrmSelectPDF : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("LanguageUnit", "uFrmSelectPDF")

public:
    explicit TfrmSelectPDF(QWidget *parent = nullptr);
    ~TfrmSelectPDF() override;

    QString PDFFile;
    int DPI = 0;
    bool ClearCache = false;
    int Storage = 0;
    TPdfRenderer Renderer = kDefaultPdfRenderer;

    // The resolution of the quality presets "&Low", "&Normal", "&High"; the
    // custom one keeps the number it has.
    static int PresetDpi(int qualityType, int customDpi);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadSettings();
    void SaveSettings() const;
    int QualityType() const;
    void ApplyQuality();
    void btnBrowseClick();
    void btnOKClick();

    std::unique_ptr<Ui::TfrmSelectPDF> ui;
};
