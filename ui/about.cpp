/*
 * Builds and shows the About dialog. The constructor fills the generated form with the picture, a
 * bold title and the version text, then loads the window's translations. ShowAboutBox sizes the
 * dialog, centres it on its screen and runs it modally.
 */
#include "ui/about.h"

#include "toolchain/programversion.h"
#include "ui/formlanguage.h"
#include "ui/glyphs.h"
#include "ui_about.h"

#include <QScreen>

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAbout>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->imgAbout->setPixmap(ProgramPicture(150));
    QFont title = ui->mmoTitle->font();
    title.setBold(true);
    title.setPixelSize(19);
    ui->mmoTitle->setFont(title);
    ui->mmoTitle->setText(QStringLiteral("Vellumet"));
    ui->lblVersion->setText(GetVersionString());
    LoadWindowLanguage(this);
}

TfrmAbout::~TfrmAbout() = default;

void ShowAboutBox(QWidget *parent)
{
    TfrmAbout about(parent);
    // Sized first so the width and height used for centring are final.
    about.adjustSize();
    if (const QScreen *screen = about.screen()) {
        // The available area leaves out task bars, so the dialog centres in the usable part.
        const QRect area = screen->availableGeometry();
        about.move(area.x() + (area.width() - about.width()) / 2,
                   area.y() + (area.height() - about.height()) / 2);
    }
    about.exec();
}
