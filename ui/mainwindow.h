#pragma once

#include "ui/commandstate.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QProgressBar;
class QPushButton;
class QMenu;
class QToolButton;
class TImageInfo;
class TImageInfoPool;
class TPageListPanel;
class TPreview;
class TPreviewPanel;
class TSettingsTabs;
class TAdbTool;

namespace Ui {
class TfrmMain;
}

// The main window: one magazine at a time, bound to a project file or not.
// It owns the page list, the preview and the settings tabs and wires them to
// its actions; which command is available is decided by TCommandState.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The checks and folders the window needs before it is shown. False
    // when the program cannot run and must end.
    bool FormCreate();

    // Asks whether to save unsaved changes, naming the project file in the
    // given message-table entry. Returns false when the user cancelled.
    bool AskSaveChanges(int messageEntry);
    void ResetToNewMagazine();

    const QString &projectPath() const { return fProjectPath; }
    QAction *actSaveProject() const;
    TPageListPanel *pageList() const { return fPageList; }
    TSettingsTabs *settingsTabs() const { return fSettingsTabs; }
    QString statusText() const;

    // Editing commands call this: the magazine now differs from its file.
    void MarkModified();

    void actCloseProjectExecute();
    void actRenameProjectExecute();
    void actExitExecute();
    void actSaveProjectExecute();
    void actSaveProjectAsExecute();
    void actLoadProjectExecute();
    void actHelpExecute();
    void actContactExecute();
    void actAboutExecute();
    void actOpenRootExecute();
    void actPreviewExecute();
    // Opens the publish wizard; after a build the magazine is saved to its
    // project file, or counts as changed when it has none.
    void actBuildExecute();
    void actConfigExecute();
    void actCloseConfigExecute();

    // Writes the magazine to the path and binds it to that path. False when
    // the document could not be built; throws TError when it could not be
    // written. In both cases the binding and the previous file stay.
    bool SaveProject(const QString &path);
    // Asks for a file and saves to it; false when cancelled or not saved.
    bool SaveProjectAs();
    // Replaces the magazine by the file's content once the whole file has
    // loaded. Throws TError and leaves the open magazine as it was otherwise.
    void LoadProject(const QString &path);

    // Pages: the list, its commands and the page-audio bar.
    void actSelectAllExecute();
    void actMoveupExecute();
    void actMovedownExecute();
    void actMovefirstExecute();
    void actMovelastExecute();
    void actRemoveExecute();
    void actClearExecute();
    void actAddImageFilesExecute();
    void actAddImageFolderExecute();
    void actSelectAudioExecute();
    void actClearAudioExecute();
    void actRunAudioExecute();
    void actStopAudioExecute();
    // Appends one picture page per path after the existing pages.
    void AddPages(const QStringList &paths);
    // Dropped files and folders: their page pictures become pages.
    void DropFiles(const QStringList &paths);
    void ShowSelectedPage();
    // The pages in list order for a build: the same records, owned by none.
    std::unique_ptr<TImageInfoPool> BuildImageInfoPool() const;
    void StopAllGifs();
    // The page the preview and the page editors show, or null.
    const TImageInfo *shownPage() const { return fShownPage; }
    bool audioPlaying() const;

    // Magazine packages.
    void actExportProjectExecute();
    void actImportProjectExecute();
    // Saves the magazine beside the package and packs it; false when the
    // user declined a question. Throws TError when it failed.
    bool ExportPackage(const QString &package);
    // Unpacks the package below the Magazines folder and opens its magazine;
    // false when the user declined. Throws TError when it failed.
    bool ImportPackage(const QString &package);

    // Device testing: the Tool menu, the device list and the installation panel.
    void ShowOrHideRunMenu();
    void listVirtualDevicesMenu();
    void InstallToDevices(const QStringList &serials, const QString &apkFile);
    void actManageSDKExecute();
    void actManageAVDExecute();
    TAdbTool *adbTool() const { return fAdbTool; }

    void UpdateCommandState();
    void SetBusyState(bool busy);
    // The window's size, place and splitter as the last run left them;
    // false when there is nothing to restore.
    bool RestoreGeometry();
    bool isBusy() const { return fBusy; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Tabs of the page control.
    static constexpr int kPreviewTab = 0;
    static constexpr int kSearchTab = 1;
    static constexpr int kCoverTab = 2;

    void CreateToolBar();
    void CreatePopupMenus();
    void ConnectCommands();
    // The action runs the command; an error it throws is shown to the user.
    void ConnectGuarded(QAction *action, void (TfrmMain::*command)());
    void FormShow();
    void FormClose();
    void SaveGeometry() const;
    void UpdateSearchTab();
    void ShowStatus(const QString &text);
    void ConnectPageCommands();
    // The preview's zoom commands, the object editor and the window's undo.
    void ConnectEditorCommands();
    void CreateThumbnailProgress();
    void iemFilesImageSelect();
    void MovePages(int move);
    // Puts the page's audio path and search text into their editors
    // without taking them for edits.
    void ShowPageTexts(const TImageInfo *page);
    void StoreAudioText();
    void StoreSearchText();
    void ConnectPackageCommands();
    void ConnectDeviceCommands();
    void miRunAppInClick(const QStringList &serials);

    std::unique_ptr<Ui::TfrmMain> ui;
    TPageListPanel *fPageList = nullptr;
    TPreviewPanel *fPreview = nullptr;
    // The magazine's reader served to the desktop's browser, once asked for.
    std::unique_ptr<TPreview> fBrowserPreview;
    TSettingsTabs *fSettingsTabs = nullptr;
    QLabel *fStatusText = nullptr;
    QMenu *fAddImagesMenu = nullptr;
    QMenu *fImageListMenu = nullptr;
    QToolButton *fAddImagesButton = nullptr;
    QToolButton *fAddWayButton = nullptr;
    QProgressBar *fThumbnailBar = nullptr;
    QPushButton *fThumbnailCancel = nullptr;
    QMediaPlayer *fAudioPlayer = nullptr;
    QAudioOutput *fAudioOutput = nullptr;
    const TImageInfo *fShownPage = nullptr;
    bool fFillingEditors = false;

    TAdbTool *fAdbTool = nullptr;

    TCommandState fCommandState;
    QString fProjectPath;
    bool fModified = false;
    bool fBusy = false;
    bool fShown = false;
};
