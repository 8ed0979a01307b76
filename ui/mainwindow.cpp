/*
 * Builds the main window and keeps its commands in step with the page list, the preview and the
 * settings tabs. The constructor assembles the menus and the tool bar, then ConnectCommands routes
 * each action through ConnectGuarded so that it runs inside RunGuarded. Any change that can affect
 * a command, such as the selection, the audio text, a settings edit or the busy flag, ends in
 * UpdateCommandState. That method gives a snapshot to fCommandState and applies the enabled states
 * it returns, looking each one up by object name. FormShow runs only on the first show, and
 * closing asks about unsaved changes before it writes settings and stops the device bridge.
 */
#include "ui/mainwindow.h"

#include "app/javacheck.h"
#include "app/lifecycle.h"
#include "model/imageinfopool.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/preview.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "ui/devicetesting.h"
#include "ui/formlanguage.h"
#include "ui/glyphs.h"
#include "ui/inputstring.h"
#include "ui/messages.h"
#include "ui/pagelistpanel.h"
#include "ui/previewpanel.h"
#include "ui/settingstabs.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QToolButton>

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>())
{
    // setupUi must come first, because every ui-> member used below is created by it.
    ui->setupUi(this);
    setWindowIcon(ProgramIcon());

    // The panels sit in the form, so Tab follows the layout.
    fPageList = ui->pnlPageList;
    fPreview = ui->pnlPageView;
    // The preview receives the QAction children that exist at this point, which are the ones
    // setupUi created.
    fPreview->BindActions(findChildren<QAction *>());
    fSettingsTabs = ui->pnlSetParam;
    fSettingsTabs->setCloseAction(ui->actCloseConfig);
    // Stretch factor 1 gives the second pane any extra width when the window grows. The starting
    // sizes of 180 and 820 pixels can later be replaced by RestoreGeometry's stored splitter
    // state.
    ui->splList->setStretchFactor(1, 1);
    ui->splList->setSizes({180, 820});

    // The status label is created in code rather than in the form. ShowStatus and statusText both
    // read and write through it.
    fStatusText = new QLabel(this);
    fStatusText->setObjectName(QStringLiteral("lblStatus"));
    fStatusText->setAccessibleName(QStringLiteral("Status"));
    fStatusText->setMinimumWidth(400);
    ui->statMain->addWidget(fStatusText);

    // The Run menu starts hidden. ShowOrHideRunMenu shows it once an adb program is found for the
    // SDK setting.
    ui->miRun->menuAction()->setVisible(false);
    CreatePopupMenus();
    CreateToolBar();
    // ConnectCommands also creates fAdbTool, through ConnectDeviceCommands, and closeEvent relies
    // on that object.
    ConnectCommands();
    CreateThumbnailProgress();
    setAcceptDrops(true);
}

TfrmMain::~TfrmMain()
{
    // The pages and, through them, their objects and GIF timers end with the window.
    fPageList->clear();
    // The page list is cleared before the info pool is freed.
    FreeImageInfoPool();
}

QAction *TfrmMain::actSaveProject() const
{
    return ui->actSaveProject;
}

void TfrmMain::CreatePopupMenus()
{
    fAddImagesMenu = new QMenu(this);
    fAddImagesMenu->setObjectName(QStringLiteral("pmAddImages"));
    fAddImagesMenu->addActions({ui->actAddImageFiles, ui->actAddImageFolder});

    fImageListMenu = new QMenu(this);
    fImageListMenu->setObjectName(QStringLiteral("pmImageList"));
    fImageListMenu->addActions({ui->actAddImageFiles, ui->actAddImageFolder, ui->actAddPDF});
    fImageListMenu->addSeparator();
    fImageListMenu->addAction(ui->actSelectAll);
    fImageListMenu->addSeparator();
    fImageListMenu->addActions({ui->actMovefirst, ui->actMoveup, ui->actMovedown, ui->actMovelast});
    fImageListMenu->addSeparator();
    fImageListMenu->addActions({ui->actRemove, ui->actClear});
    // customContextMenuRequested reports the point in the viewport's coordinates, so the point is
    // mapped from the viewport and not from the view.
    connect(fPageList->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                fImageListMenu->popup(fPageList->view()->viewport()->mapToGlobal(at));
            });
}

void TfrmMain::CreateToolBar()
{
    // Menus show the same pictures as the tool bar.
    ui->actConfig->setIcon(GlyphIcon(gl_Settings));
    ui->actBuild->setIcon(GlyphIcon(gl_Build));
    ui->actHelp->setIcon(GlyphIcon(gl_Help));
    ui->actLoadProject->setIcon(GlyphIcon(gl_Load));
    ui->actSaveProject->setIcon(GlyphIcon(gl_Save));
    ui->actAddPDF->setIcon(GlyphIcon(gl_AddPdf));
    ui->actAddImageFiles->setIcon(GlyphIcon(gl_AddImages));

    QToolBar *bar = ui->clbrMain;
    bar->setIconSize(QSize(24, 24));
    // Each button shows its text under its icon and is at least width pixels wide. Buttons are
    // appended in call order, so the bar's layout follows the order of the calls below.
    const auto addButton = [bar](const QString &name, TGlyph glyph, int width) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setIcon(GlyphIcon(glyph));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setMinimumWidth(width);
        bar->addWidget(button);
        return button;
    };
    // A button with its own caption that runs an action and follows its state.
    const auto bindButton = [](QToolButton *button, QAction *action, const QString &caption) {
        button->setText(caption);
        button->setToolTip(action->toolTip());
        // The enabled state is copied once and then follows enabledChanged. The caption and tool
        // tip are copied only once and do not follow later changes to the action.
        button->setEnabled(action->isEnabled());
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    };

    fAddImagesButton = addButton(QStringLiteral("btnAddImages"), gl_AddImages, 100);
    fAddImagesButton->setText(tr("Add images"));
    fAddImagesButton->setToolTip(ui->actAddImageFiles->toolTip());
    connect(fAddImagesButton, &QToolButton::clicked, ui->actAddImageFiles, &QAction::trigger);
    // This narrow drop-down button opens the add-images menu just below the lower left corner of
    // the main Add images button.
    fAddWayButton = addButton(QStringLiteral("btnSelAddWay"), gl_DropDown, 16);
    fAddWayButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    fAddWayButton->setAccessibleName(tr("More ways to add images"));
    fAddWayButton->setToolTip(fAddWayButton->accessibleName());
    connect(fAddWayButton, &QToolButton::clicked, this, [this] {
        fAddImagesMenu->popup(fAddImagesButton->mapToGlobal(QPoint(0, fAddImagesButton->height())));
    });
    bar->addSeparator();
    bindButton(addButton(QStringLiteral("btnAddPDF"), gl_AddPdf, 105), ui->actAddPDF,
               tr("Add &PDF file"));
    bar->addSeparator();
    bindButton(addButton(QStringLiteral("btnLoadMagazine"), gl_Load, 75), ui->actLoadProject,
               tr("Load"));
    bindButton(addButton(QStringLiteral("btnSaveMagazine"), gl_Save, 75), ui->actSaveProject,
               tr("Save"));
    bar->addSeparator();
    // setDefaultAction keeps these buttons in sync with their action's text, icon, tool tip and
    // enabled state, unlike the bound buttons above, which carry captions of their own.
    addButton(QStringLiteral("btnSetting"), gl_Settings, 90)->setDefaultAction(ui->actConfig);
    addButton(QStringLiteral("btnBuild"), gl_Build, 120)->setDefaultAction(ui->actBuild);
    bar->addSeparator();
    addButton(QStringLiteral("btnHelp"), gl_Help, 40)->setDefaultAction(ui->actHelp);
}

void TfrmMain::ConnectGuarded(QAction *action, void (TfrmMain::*command)())
{
    // The checked argument of triggered is ignored. On every trigger the member pointer is called
    // through this, inside RunGuarded.
    connect(action, &QAction::triggered, this,
            [this, command] { RunGuarded(this, [this, command] { (this->*command)(); }); });
}

void TfrmMain::ConnectCommands()
{
    ConnectGuarded(ui->actCloseProject, &TfrmMain::actCloseProjectExecute);
    ConnectGuarded(ui->actRenameProject, &TfrmMain::actRenameProjectExecute);
    ConnectGuarded(ui->actSaveProject, &TfrmMain::actSaveProjectExecute);
    ConnectGuarded(ui->actSaveProjectAs, &TfrmMain::actSaveProjectAsExecute);
    ConnectGuarded(ui->actLoadProject, &TfrmMain::actLoadProjectExecute);
    ConnectGuarded(ui->actHelp, &TfrmMain::actHelpExecute);
    ConnectGuarded(ui->actContact, &TfrmMain::actContactExecute);
    ConnectGuarded(ui->actAbout, &TfrmMain::actAboutExecute);
    ConnectGuarded(ui->actOpenRoot, &TfrmMain::actOpenRootExecute);
    ConnectGuarded(ui->actConfig, &TfrmMain::actConfigExecute);
    ConnectGuarded(ui->actPreview, &TfrmMain::actPreviewExecute);
    ConnectGuarded(ui->actBuild, &TfrmMain::actBuildExecute);
    ConnectGuarded(ui->actCloseConfig, &TfrmMain::actCloseConfigExecute);
    // Exit is connected directly and is not passed through RunGuarded.
    connect(ui->actExit, &QAction::triggered, this, [this] { actExitExecute(); });
    // The close button only hides the install panel, so its messages remain for the next time it
    // is shown.
    connect(ui->btnCloseInstall, &QToolButton::clicked, ui->pnlInstallApk, &QWidget::hide);

    connect(fPageList, &TPageListPanel::selectionChanged, this, [this] { UpdateCommandState(); });
    // Clicking a page leaves the settings view. actCloseConfigExecute returns at once when the
    // cover tab is not current.
    connect(fPageList, &TPageListPanel::clicked, ui->actCloseConfig, &QAction::trigger);
    connect(fSettingsTabs, &TSettingsTabs::customContentChanged, this,
            [this] { UpdateCommandState(); });
    // Only settings edits mark the magazine as modified. The other signals here only refresh which
    // commands are available.
    connect(fSettingsTabs, &TSettingsTabs::settingsEdited, this, [this] { MarkModified(); });
    connect(fPreview->audioEdit(), &QLineEdit::textChanged, this, [this] { UpdateCommandState(); });
    ConnectPageCommands();
    ConnectEditorCommands();
    ConnectPackageCommands();
    ConnectDeviceCommands();
}

bool TfrmMain::FormCreate()
{
    if (!CheckJava(this))
        return false;
    // A folder that cannot be made is not reported here: whoever writes
    // into it later reports its own failure.
    const QString userData = GetUserDataFolder();
    // mkpath also succeeds when the folder already exists, so repeated starts are harmless. The
    // sub-folder names are appended directly, so GetUserDataFolder has to end with a separator.
    for (const QString &folder :
         {userData, userData + QStringLiteral("Magazines"), userData + QStringLiteral("Projects")})
        QDir().mkpath(folder);
    return true;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent fires on every show, for example after the window is restored from minimized.
    // fShown is set before FormShow runs, so a show that happens during FormShow cannot start it a
    // second time.
    if (fShown)
        return;
    fShown = true;
    RunGuarded(this, [this] { FormShow(); });
}

void TfrmMain::FormShow()
{
    LoadWindowLanguage(this);
    ResetToNewMagazine();
    // The window starts in page view, with the search and cover tabs hidden and the preview tab
    // current.
    ui->pgcPages->setTabVisible(kSearchTab, false);
    ui->pgcPages->setTabVisible(kCoverTab, false);
    ui->pgcPages->setCurrentIndex(kPreviewTab);
    fPreview->EnablePositionEditors(false);
    fSettingsTabs->ShowCoverSettings(true);
    ShowOrHideRunMenu();
    UpdateCommandState();
}

void TfrmMain::ResetToNewMagazine()
{
    fPageList->clear();
    fStatusText->clear();
    // Because the project path is cleared, a later rename changes only the settings and the title,
    // not a file.
    ApplyNewMagazineDefaults(UserSettings());
    fProjectPath.clear();
    fModified = false;
    // actRenameProjectExecute builds its title from the same prefix followed by the new name.
    setWindowTitle(QStringLiteral("Vellumet-New magazine"));
    UpdateCommandState();
}

bool TfrmMain::AskSaveChanges(int messageEntry)
{
    // The save action's enabled state, set by UpdateCommandState, decides whether there is
    // anything to ask about. When it is disabled the caller goes on without a question.
    if (!ui->actSaveProject->isEnabled())
        return true;
    const QString text = FormatMessage(messageEntry, {ProjectDisplayName(fProjectPath)});
    // Yes and No both let the caller go on. Cancel, or closing the box, falls into the default
    // case and returns false.
    switch (ShowQuestion(this, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // The window goes on whatever the save's outcome, also when the
        // user cancels the save dialog.
        RunGuarded(this, [this] { actSaveProjectExecute(); });
        return true;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TfrmMain::MarkModified()
{
    fModified = true;
    UpdateCommandState();
}

void TfrmMain::actCloseProjectExecute()
{
    if (!AskSaveChanges(97))
        return;
    ResetToNewMagazine();
}

void TfrmMain::actRenameProjectExecute()
{
    TUser &settings = UserSettings();
    // An empty result leaves the name, the file and the title unchanged.
    const QString name = InputString(this, MessageTableEntry(106), settings.ApplicationName);
    if (name.isEmpty())
        return;
    settings.ApplicationName = name;
    if (!fProjectPath.isEmpty())
        RenameInProjectFile(fProjectPath, name);
    setWindowTitle(QStringLiteral("Vellumet-") + name);
}

void TfrmMain::actExitExecute()
{
    // Ends at once: no question, and the close-time writes do not run.
    QCoreApplication::exit(0);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The running work still needs the window.
    if (fBusy || !AskSaveChanges(97)) {
        event->ignore();
        return;
    }
    // FormClose and stopping the bridge run in that order. If either throws TError, the error is
    // shown and the window stays open, and any steps after the failing one are skipped. For
    // example, if SaveConfigs throws, the custom file is not saved and the bridge is not stopped.
    try {
        FormClose();
        fAdbTool->Stop();
    } catch (const TError &error) {
        ShowError(this, error.message());
        event->ignore();
        return;
    }
    event->accept();
}

void TfrmMain::FormClose()
{
    // The geometry goes to QSettings first, then the user configuration, then the custom settings
    // file.
    SaveGeometry();
    UserSettings().SaveConfigs();
    fSettingsTabs->SaveCustomFile();
}

bool TfrmMain::RestoreGeometry()
{
    QSettings settings;
    const QByteArray splitter = settings.value(QStringLiteral("frmMain/splitter")).toByteArray();
    // The splitter is restored on its own. The return value reports only the window geometry, so a
    // stored splitter is applied even when this method returns false.
    if (!splitter.isEmpty())
        ui->splList->restoreState(splitter);
    const QByteArray geometry = settings.value(QStringLiteral("frmMain/geometry")).toByteArray();
    return !geometry.isEmpty() && restoreGeometry(geometry);
}

void TfrmMain::SaveGeometry() const
{
    QSettings settings;
    // These keys match the ones RestoreGeometry reads.
    settings.setValue(QStringLiteral("frmMain/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("frmMain/splitter"), ui->splList->saveState());
}

QString TfrmMain::statusText() const
{
    return fStatusText->text();
}

void TfrmMain::ShowStatus(const QString &text)
{
    fStatusText->setText(text);
}

void TfrmMain::UpdateCommandState()
{
    TCommandInput input;
    input.pageCount = fPageList->count();
    input.selectedRows = fPageList->selectedRows();
    // With no current page, the three resource fields keep TCommandInput's defaults.
    if (const TImageInfo *page = fPageList->currentPage()) {
        input.currentImagePath = page->resourceImage();
        input.currentResourceType = page->resourceType();
        input.currentResourceFile = page->resourceFile();
    }
    input.selectedObjects = fPreview->selectedObjectCount();
    input.zoom = fPreview->zoom();
    input.audioText = fPreview->audioEdit()->text();
    input.projectPath = fProjectPath;
    input.modified = fModified;
    input.busy = fBusy;
    input.coverTabActive = ui->pgcPages->currentIndex() == kCoverTab;
    fCommandState.Update(input);

    const QHash<QString, bool> &states = fCommandState.enabledStates();
    // Each name is looked up first as an action and then as a widget, and findChild returns the
    // first match among all descendants. A name that matches neither is ignored.
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        if (auto *action = findChild<QAction *>(it.key()))
            action->setEnabled(it.value());
        else if (auto *control = findChild<QWidget *>(it.key()))
            control->setEnabled(it.value());
    }
    // While a page's audio plays, its path and the commands that change it rest.
    const bool playing = audioPlaying();
    fPreview->audioEdit()->setReadOnly(fCommandState.audioReadOnly() || playing);
    // This can only switch the two audio commands off. When nothing is playing, they keep the
    // states the loop above gave them.
    if (playing) {
        ui->actSelectAudio->setEnabled(false);
        ui->actClearAudio->setEnabled(false);
    }
    // A page without its picture has nothing to place objects on.
    const bool pictureShown = !fPreview->showsMissing();
    fPreview->EnableObjectTools(fCommandState.objectToolsEnabled() && pictureShown);
    fPreview->EnablePositionEditors(fCommandState.positionEditorsEnabled() && pictureShown);
    UpdateSearchTab();
    // While work is running, the status line keeps whatever that work shows.
    if (!fBusy)
        ShowStatus(fCommandState.statusText());
}

void TfrmMain::UpdateSearchTab()
{
    // In the settings view the tabs are left alone, because actCloseConfigExecute sets them when
    // leaving that view.
    if (ui->pgcPages->currentIndex() == kCoverTab)
        return;
    ui->pgcPages->setTabVisible(kSearchTab, fCommandState.searchTabVisible());
    // The view switches back to the preview only when fCommandState asks for it; otherwise the
    // current tab stays.
    if (fCommandState.showPageView())
        ui->pgcPages->setCurrentIndex(kPreviewTab);
}

void TfrmMain::SetBusyState(bool busy)
{
    // The busy flag also makes closeEvent refuse to close and stops UpdateCommandState from
    // overwriting the status line.
    fBusy = busy;
    UpdateCommandState();
}
