#pragma once

#include "model/customcontent.h"

#include <QMainWindow>

class QAction;
class QLabel;

// The main window: one magazine at a time, bound to a project file or not.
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
    QAction *actSaveProject() const { return fActSaveProject; }

    void actCloseProjectExecute();
    void actRenameProjectExecute();
    void actExitExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void UpdateCommandState();
    // Saves to the project file, or asks for one when there is none yet.
    void SaveProjectCommand();

    QString fProjectPath;
    // The custom key/value properties, kept in their file between runs.
    TCustomContent fCustomContent;
    bool fShown = false;
    QAction *fActSaveProject = nullptr;
    QAction *fActExportProject = nullptr;
    QAction *fActCloseProject = nullptr;
    QAction *fActRenameProject = nullptr;
    QAction *fActExit = nullptr;
    QLabel *fStatusText = nullptr;
};
