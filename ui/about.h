#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAbout;
}

// The About window: the program's name, picture and version.
class TfrmAbout : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("LanguageUnit", "uFrmAbout")

public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

private:
    std::unique_ptr<Ui::TfrmAbout> ui;
};

// Shows the About window modally, centred on the screen.
void ShowAboutBox(QWidget *parent);
