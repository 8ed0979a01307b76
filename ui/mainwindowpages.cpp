// The page list of the main window: its commands, adding pages, the page
// shown in the preview, the page-audio bar and the search text.
#include "acquire/imagesource.h"
#include "acquire/thumbnails.h"
#include "model/imageinfopool.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "ui/imagesource.h"
#include "ui/mainwindow.h"
#include "ui/messages.h"
#include "ui/pagelistpanel.h"
#include "ui/previewpanel.h"
#include "ui_mainwindow.h"

#include <QAudioOutput>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMediaPlayer>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoStack>
#include <algorithm>

namespace {

// The search text keeps the line breaks of the box it was typed in.
QString ToStoredText(QString text)
{
    // CRLF is first turned into LF, so that existing pairs do not become "\r\r\n". For example,
    // "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QStringList LocalPaths(const QMimeData *data)
{
    QStringList paths;
    // URLs that are not local files, such as web addresses, are dropped.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace

void TfrmMain::ConnectPageCommands()
{
    ConnectGuarded(ui->actSelectAll, &TfrmMain::actSelectAllExecute);
    ConnectGuarded(ui->actMoveup, &TfrmMain::actMoveupExecute);
    ConnectGuarded(ui->actMovedown, &TfrmMain::actMovedownExecute);
    ConnectGuarded(ui->actMovefirst, &TfrmMain::actMovefirstExecute);
    ConnectGuarded(ui->actMovelast, &TfrmMain::actMovelastExecute);
    ConnectGuarded(ui->actRemove, &TfrmMain::actRemoveExecute);
    ConnectGuarded(ui->actClear, &TfrmMain::actClearExecute);
    ConnectGuarded(ui->actAddImageFiles, &TfrmMain::actAddImageFilesExecute);
    ConnectGuarded(ui->actAddImageFolder, &TfrmMain::actAddImageFolderExecute);
    ConnectGuarded(ui->actSelectAudio, &TfrmMain::actSelectAudioExecute);
    ConnectGuarded(ui->actClearAudio, &TfrmMain::actClearAudioExecute);
    ConnectGuarded(ui->actRunAudio, &TfrmMain::actRunAudioExecute);
    ConnectGuarded(ui->actStopAudio, &TfrmMain::actStopAudioExecute);

    // The page change runs guarded, so an error while a page is shown appears as an error box
    // instead of leaving the slot as an exception.
    connect(fPageList, &TPageListPanel::currentPageChanged, this,
            [this] { RunGuarded(this, [this] { iemFilesImageSelect(); }); });
    // Key requests from the list go through the actions, so they get the same guard and
    // confirmation as the menu.
    connect(fPageList, &TPageListPanel::selectAllRequested, ui->actSelectAll, &QAction::trigger);
    connect(fPageList, &TPageListPanel::removeRequested, ui->actRemove, &QAction::trigger);
    connect(fPageList, &TPageListPanel::pagesDropped, this, [this] { MarkModified(); });
    // The paths are captured by reference, which holds because RunGuarded runs the command before
    // the slot returns.
    connect(fPageList, &TPageListPanel::filesDropped, this,
            [this](const QStringList &paths) { RunGuarded(this, [&] { DropFiles(paths); }); });
    connect(fPreview->audioEdit(), &QLineEdit::textChanged, this, [this] { StoreAudioText(); });
    connect(ui->mmoSearchText, &QPlainTextEdit::textChanged, this, [this] { StoreSearchText(); });
    // The search box is filled only while its tab is shown, so switching to the tab loads the
    // current page's text.
    connect(ui->pgcPages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kSearchTab)
            ShowPageTexts(fPageList->currentPage());
    });
}

void TfrmMain::CreateThumbnailProgress()
{
    fThumbnailBar = new QProgressBar(this);
    fThumbnailBar->setObjectName(QStringLiteral("pbThumbnails"));
    fThumbnailBar->setAccessibleName(tr("Thumbnails made"));
    fThumbnailBar->setFormat(tr("Thumbnails %v of %m"));
    fThumbnailBar->setMaximumWidth(260);
    fThumbnailCancel = new QPushButton(tr("Cancel"), this);
    fThumbnailCancel->setObjectName(QStringLiteral("btnCancelThumbnails"));
    fThumbnailCancel->setAccessibleName(tr("Cancel making thumbnails"));
    ui->statMain->addPermanentWidget(fThumbnailBar);
    ui->statMain->addPermanentWidget(fThumbnailCancel);
    fThumbnailBar->hide();
    fThumbnailCancel->hide();
    // Cancel goes straight to the loader and does not pass through the window.
    connect(fThumbnailCancel, &QPushButton::clicked, fPageList->loader(),
            &TThumbnailLoader::Cancel);
    // A total of zero hides both widgets, and the range's upper end is kept at least 1, because a
    // range of 0 to 0 turns QProgressBar into a busy indicator.
    connect(fPageList, &TPageListPanel::thumbnailProgress, this, [this](int done, int total) {
        fThumbnailBar->setVisible(total > 0);
        fThumbnailCancel->setVisible(total > 0);
        fThumbnailBar->setRange(0, std::max(total, 1));
        fThumbnailBar->setValue(done);
    });
}

void TfrmMain::actSelectAllExecute()
{
    fPageList->SelectAll();
    UpdateCommandState();
}

void TfrmMain::MovePages(int move)
{
    // The magazine is marked modified only when the list reports that pages actually moved, but
    // the commands are refreshed either way.
    if (fPageList->MovePages(TPageListPanel::TMove(move)))
        MarkModified();
    UpdateCommandState();
}

void TfrmMain::actMoveupExecute()
{
    MovePages(TPageListPanel::mv_Up);
}

void TfrmMain::actMovedownExecute()
{
    MovePages(TPageListPanel::mv_Down);
}

void TfrmMain::actMovefirstExecute()
{
    MovePages(TPageListPanel::mv_First);
}

void TfrmMain::actMovelastExecute()
{
    MovePages(TPageListPanel::mv_Last);
}

void TfrmMain::actRemoveExecute()
{
    // With nothing selected, nothing is asked and nothing changes.
    if (fPageList->selectedRows().isEmpty())
        return;
    if (ShowQuestion(this, MessageTableEntry(123), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    fPageList->RemoveSelected();
    // Only when no page is left are the preview, the shown page, the undo history and the pool
    // cleared; a partial removal keeps them.
    if (fPageList->count() == 0) {
        fPreview->ClearImage();
        fShownPage = nullptr;
        // The records are freed: nothing that refers to them can be undone.
        fPageList->undoStack()->clear();
        GetImageInfoPool()->Clear();
    }
    MarkModified();
}

void TfrmMain::actClearExecute()
{
    if (fPageList->count() == 0)
        return;
    if (ShowQuestion(this, MessageTableEntry(124), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // GIFs are stopped while the pages are still in the list, because StopAllGifs walks the list
    // and the clear empties it.
    StopAllGifs();
    fPageList->clear();
    fPreview->ClearImage();
    fShownPage = nullptr;
    GetImageInfoPool()->Clear();
    // An empty message clears the status bar.
    ShowStatus(QString());
    MarkModified();
}

void TfrmMain::actAddImageFilesExecute()
{
    AddPages(TImageFromFile().LoadImages(this));
}

void TfrmMain::actAddImageFolderExecute()
{
    AddPages(TImageFromFolder().LoadImages(this));
}

void TfrmMain::AddPages(const QStringList &paths)
{
    // GIFs are stopped before the list changes, then the window is busy while records are made.
    StopAllGifs();
    SetBusyState(true);
    // Records are cheap to make; the pictures are read by the thumbnail
    // workers as the list shows them, so the window never waits for them.
    TImageInfoList added;
    added.reserve(paths.size());
    TImageInfoPool *pool = GetImageInfoPool();
    for (const QString &path : paths) {
        // Each path becomes an image record whose image and file are both that path. It is put in
        // the pool and then collected for the list.
        auto *page = new TImageInfo;
        page->setResourceType(irt_Image);
        page->setResourceImage(path);
        page->setResourceFile(path);
        pool->put(page);
        added << page;
    }
    // first is the row of the first page added. For example, with 3 pages and 2 added, the new
    // rows are 3 and 4, so first is 3.
    const int first = fPageList->count();
    fPageList->appendPages(added);
    SetBusyState(false);
    // With no paths, the busy state is restored and the magazine stays unmodified.
    if (paths.isEmpty())
        return;
    MarkModified();
    // A list that had no current page shows the first page added.
    if (!fPageList->currentPage())
        fPageList->selectRow(first);
    ShowSelectedPage();
}

void TfrmMain::DropFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    AddPages(DroppedPageImages(paths));
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry URLs are accepted, and none while the window is busy.
    if (event->mimeData()->hasUrls() && !fBusy)
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    // The paths are taken out of the event's data before the drop is handled, and errors are shown
    // through RunGuarded.
    const QStringList paths = LocalPaths(event->mimeData());
    event->acceptProposedAction();
    RunGuarded(this, [&] { DropFiles(paths); });
}

std::unique_ptr<TImageInfoPool> TfrmMain::BuildImageInfoPool() const
{
    // The pool holds the page list's own records in list order under po_RefersOnly; the caller
    // owns the pool.
    auto pool = std::make_unique<TImageInfoPool>(TImageInfoPool::po_RefersOnly);
    for (TImageInfo *page : fPageList->pages())
        pool->put(page);
    return pool;
}

void TfrmMain::StopAllGifs()
{
    for (TImageInfo *page : fPageList->pages())
        page->embeddedInfos().stopGifs();
}

void TfrmMain::ShowSelectedPage()
{
    // With no current page, the preview keeps what it shows.
    const TImageInfo *page = fPageList->currentPage();
    if (!page)
        return;
    // A picture that cannot be read gets the preview's notice instead.
    fPreview->ShowPage(fPageList->currentPage());
    // Recording the shown page lets iemFilesImageSelect skip reloading the same page.
    fShownPage = page;
    UpdateCommandState();
}

void TfrmMain::iemFilesImageSelect()
{
    const TImageInfo *page = fPageList->currentPage();
    // The preview is cleared only when the list is empty and something was shown; a lost selection
    // while pages remain keeps the preview.
    if (!page) {
        if (fPageList->count() == 0 && fShownPage) {
            actStopAudioExecute();
            fPreview->ClearImage();
            fShownPage = nullptr;
            ShowPageTexts(nullptr);
        }
        UpdateCommandState();
        return;
    }
    // Selecting the page already shown reloads nothing, so its GIFs and audio keep running.
    if (page != fShownPage) {
        StopAllGifs();
        fShownPage = page;
        // A missing picture still gets its own notice and its own texts:
        // nothing of the page shown before stays to be edited by mistake.
        fPreview->ShowPage(fPageList->currentPage());
        ShowPageTexts(page);
        actStopAudioExecute();
    }
    UpdateCommandState();
}

void TfrmMain::ShowPageTexts(const TImageInfo *page)
{
    // fFillingEditors keeps StoreAudioText and StoreSearchText from writing the filled text back
    // to the page and marking the magazine modified.
    fFillingEditors = true;
    fPreview->audioEdit()->setText(page ? page->audioFile() : QString());
    // The search box is filled only while its tab is current, or cleared when there is no page;
    // otherwise the tab switch fills it later.
    if (ui->pgcPages->currentIndex() == kSearchTab || !page)
        ui->mmoSearchText->setPlainText(page ? page->searchText() : QString());
    fFillingEditors = false;
}

void TfrmMain::StoreAudioText()
{
    TImageInfo *page = fPageList->currentPage();
    if (fFillingEditors || !page)
        return;
    const QString text = fPreview->audioEdit()->text();
    // Text equal to the stored path leaves the page and the modified flag alone.
    if (text == page->audioFile())
        return;
    page->setAudioFile(text);
    // The path is remembered so the audio dialog next opens in its folder.
    UserSettings().imageAudioFile = text;
    MarkModified();
}

void TfrmMain::StoreSearchText()
{
    TImageInfo *page = fPageList->currentPage();
    if (fFillingEditors || !page)
        return;
    // The box's text is converted before the comparison, because the stored text uses CRLF.
    const QString text = ToStoredText(ui->mmoSearchText->toPlainText());
    if (text == page->searchText())
        return;
    page->setSearchText(text);
    MarkModified();
}

void TfrmMain::actSelectAudioExecute()
{
    if (!fPageList->currentPage())
        return;
    TUser &settings = UserSettings();
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Select audio"), QFileInfo(settings.imageAudioFile).absolutePath(),
        tr("Android Audio files(*.mp3 *.wav *.wma);;MP3 files(*.mp3);;WAV files(*.wav);;"
           "WMA files(*.wma)"));
    // A cancelled dialog returns an empty path, which leaves the box and the setting unchanged.
    if (!path.isEmpty()) {
        // The box's change stores the path in the page and the setting.
        fPreview->audioEdit()->setText(path);
        settings.imageAudioFile = path;
    }
    UpdateCommandState();
}

void TfrmMain::actClearAudioExecute()
{
    if (!fPageList->currentPage())
        return;
    fPreview->audioEdit()->clear();
    UpdateCommandState();
}

bool TfrmMain::audioPlaying() const
{
    // Playback is tracked by which of the run and stop actions is visible, as run and stop set
    // them, not by the player's own state.
    return ui->actStopAudio->isVisible();
}

void TfrmMain::actRunAudioExecute()
{
    const QString path = fPreview->audioEdit()->text().trimmed();
    // An empty path, or one that is not a regular file, plays nothing and changes no action.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The player and its output are made at the first play and kept, owned by the window.
    if (!fAudioPlayer) {
        fAudioPlayer = new QMediaPlayer(this);
        fAudioPlayer->setObjectName(QStringLiteral("mpAudio"));
        fAudioOutput = new QAudioOutput(this);
        fAudioPlayer->setAudioOutput(fAudioOutput);
    }
    ui->actRunAudio->setVisible(false);
    ui->actStopAudio->setVisible(true);
    fAudioPlayer->setSource(QUrl::fromLocalFile(path));
    fAudioPlayer->play();
    UpdateCommandState();
}

void TfrmMain::actStopAudioExecute()
{
    // When nothing is playing, the actions stay as they are.
    if (!audioPlaying())
        return;
    ui->actRunAudio->setVisible(true);
    ui->actStopAudio->setVisible(false);
    if (fAudioPlayer) {
        fAudioPlayer->stop();
        // Clearing the source releases the file as well as stopping playback.
        fAudioPlayer->setSource(QUrl());
    }
    UpdateCommandState();
}
