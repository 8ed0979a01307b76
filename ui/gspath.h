#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmGsPath;
}
class QLabel;

// Where Ghostscript is: found automatically, or in a folder set by hand
// that must hold the program.
class TfrmGsPath : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("LanguageUnit", "uFrmGsPath")

public:
    explicit TfrmGsPath(QWidget *parent = nullptr);
    ~TfrmGsPath() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadSettings();
    void UpdateControls();
    void btnBrowseClick();
    void btnOKClick();

    std::unique_ptr<Ui::TfrmGsPath> ui;
};

// Shows a found or not-found mark in a status label, named for screen readers.
void ShowToolStatus(QLabel *label, bool found, const QString &what);
