/*
 * Drives the main window's page list from the outside, the way a user would. Pages are added from
 * real pictures, selected by clicking rows, and changed through the window's named actions, keys,
 * drops and model calls. Each test checks three things: the page order (as a string of base
 * names), the selected rows in click order, and the save action's enabled state. A temporary home
 * and message table are set up once, and the image info pool is freed after every test, so pool
 * sizes start from zero each time. Thumbnails, the preview and audio are checked through the
 * panels the window owns.
 */
#include "acquire/imagesource.h"
#include "acquire/thumbnails.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"
#include "ui/previewpanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <memory>

namespace {

// Writes a 60×80 picture of one colour. QVERIFY returns from this helper on failure, so the
// calling test goes on and fails at its own next check.
void WritePicture(const QString &path, QColor colour = Qt::blue)
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

// Page names in list order.
QString Order(const TPageListPanel *list)
{
    // Concatenates each page's base name, so pages A..E in their starting order read "ABCDE".
    QString names;
    for (const TImageInfo *page : list->pages())
        names += QFileInfo(page->resourceImage()).completeBaseName();
    return names;
}

void ClickRow(QListView *view, int row, Qt::KeyboardModifiers modifiers = {})
{
    // Scrolls first so the row's visual rect lies inside the viewport; a rect outside it would
    // miss the row.
    view->scrollTo(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(view->model()->index(row, 0)).center());
}

bool Enabled(const TfrmMain &window, const char *action)
{
    // Looks the action up by object name, so the string must match the window's action name
    // exactly.
    return window.findChild<QAction *>(action)->isEnabled();
}

void Drop(QWidget *target, const QStringList &paths)
{
    // Builds a file-URL drag that lives on the stack for the enter and drop events sent
    // synchronously here.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The drop is only meaningful if the target accepted the enter event. On failure QVERIFY
    // returns before the drop is sent.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

class TestPageList : public QObject
{
    Q_OBJECT

private:
    // Temporary home for the settings; UseTemporaryHome points the program's settings at it for
    // the whole test case.
    QTemporaryDir fHome;
    // Folder holding the generated pictures, shared by all tests and reused between them.
    QTemporaryDir fPictures;
    // Data folder returned by UseTemporaryHome; the thumbnail cache is expected to live under it.
    QString fData;

    // Pages A..E (or as many letters as given), real pictures.
    QStringList Pictures(const QString &letters)
    {
        // One path per letter, e.g. "AB" gives A.png and B.png; files already written by an
        // earlier test are reused, not rewritten.
        QStringList paths;
        for (QChar letter : letters) {
            const QString path = fPictures.filePath(QString(letter) + ".png");
            if (!QFile::exists(path))
                WritePicture(path);
            paths << path;
        }
        return paths;
    }

    // Pages A to E in a shown window, clicked in the order given (Ctrl from
    // the second click on).
    TPageListPanel *FivePages(TfrmMain &window, const QList<int> &clicks)
    {
        // The window is shown so that clicks and visual rects refer to a laid-out view.
        window.show();
        window.AddPages(Pictures("ABCDE"));
        // The first click is plain and replaces the selection; later clicks hold Ctrl and add to
        // it, so {3, 1} selects D then B.
        for (int i = 0; i < clicks.size(); ++i)
            ClickRow(window.pageList()->view(), clicks.at(i),
                     i ? Qt::ControlModifier : Qt::NoModifier);
        return window.pageList();
    }

private slots:
    void initTestCase()
    {
        // Kept for thumbnailsComeFromTheDiskCache, which checks that the cache file lies under
        // this folder.
        fData = UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
    }

    // Runs after every test, so records left in the pool by removals or by undo history never
    // carry into the next test.
    void cleanup() { FreeImageInfoPool(); }

    // Clicks select in the order given (Ctrl for the second and later),
    // then the command runs through its action.
    void movesFollowTheSelection_data()
    {
        // Selected rows are compared in click order, not sorted order.
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("selectedAfter");

        // B and D each move one place up past their neighbour: B swaps with A and D with C, giving
        // BADCE, and they now sit in rows 0 and 2.
        QTest::newRow("up B D") << QList<int>{1, 3} << "actMoveup"
                                << "BADCE" << QList<int>{0, 2};
        // Same move with the clicks reversed; the result keeps the click order, so the rows come
        // back as {2, 0}.
        QTest::newRow("up D B") << QList<int>{3, 1} << "actMoveup"
                                << "BADCE" << QList<int>{2, 0};
        QTest::newRow("down B D") << QList<int>{1, 3} << "actMovedown"
                                  << "ACBED" << QList<int>{2, 4};
        // First and last shift the whole selection while keeping its gaps. C at 2 and E at 4 move
        // by 2 to rows 0 and 2, and A, B, D fill in around them: CAEBD.
        QTest::newRow("first C E") << QList<int>{2, 4} << "actMovefirst"
                                   << "CAEBD" << QList<int>{0, 2};
        // A at 0 and C at 2 shift by 2 so that C lands on the last row 4, leaving A at 2: BDAEC.
        QTest::newRow("last A C") << QList<int>{0, 2} << "actMovelast"
                                  << "BDAEC" << QList<int>{2, 4};
    }

    void movesFollowTheSelection()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        QFETCH(QList<int>, selectedAfter);

        TfrmMain window;
        TPageListPanel *list = FivePages(window, clicks);
        // Confirms the click helper produced the intended selection before the command runs.
        QCOMPARE(list->selectedRows(), clicks);
        // Cleared here so the check after the move shows the move itself re-enabled saving.
        window.actSaveProject()->setEnabled(false);

        window.findChild<QAction *>(action)->trigger();
        QCOMPARE(Order(list), expected);
        QCOMPARE(list->selectedRows(), selectedAfter);
        QVERIFY(window.actSaveProject()->isEnabled());
    }

    void movesAtTheEndsAreDisabled_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");

        QTest::newRow("first and middle") << QList<int>{0, 2} << false << true;
        QTest::newRow("middle and last") << QList<int>{1, 4} << true << false;
        // With the first and last rows both selected, neither direction can move, so all four move
        // actions are disabled.
        QTest::newRow("both ends") << QList<int>{4, 0} << false << false;
        QTest::newRow("middle") << QList<int>{2} << true << true;
    }

    void movesAtTheEndsAreDisabled()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, up);
        QFETCH(bool, down);

        TfrmMain window;
        FivePages(window, clicks);
        QCOMPARE(Enabled(window, "actMoveup"), up);
        QCOMPARE(Enabled(window, "actMovefirst"), up);
        QCOMPARE(Enabled(window, "actMovedown"), down);
        QCOMPARE(Enabled(window, "actMovelast"), down);
    }

    void movesAreUndoable()
    {
        TfrmMain window;
        TPageListPanel *list = FivePages(window, {3, 1});
        QAction *undo = window.findChild<QAction *>("actUndo");
        QAction *redo = window.findChild<QAction *>("actRedo");
        // Adding the pages is the step before the moves.
        const int added = list->undoStack()->index();
        // From D, B selected: movedown gives ACBED with rows {4, 2}; movefirst then shifts by 2 to
        // rows {2, 0}, giving BADCE.
        window.findChild<QAction *>("actMovedown")->trigger();
        window.findChild<QAction *>("actMovefirst")->trigger();
        QCOMPARE(Order(list), QString("BADCE"));

        // Shortcuts reach only the active window.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->view()->setFocus();
        // Ctrl+Z undoes only the last move, back to ACBED.
        QTest::keyClick(list->view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Order(list), QString("ACBED"));
        undo->trigger();
        QCOMPARE(Order(list), QString("ABCDE"));
        // Undo restores the selection in its original click order, D then B.
        QCOMPARE(list->selectedRows(), QList<int>({3, 1}));
        QCOMPARE(list->undoStack()->index(), added);
        redo->trigger();
        QCOMPARE(Order(list), QString("ACBED"));
        QCOMPARE(list->selectedRows(), QList<int>({4, 2}));

        // A new change drops what could be redone.
        undo->trigger();
        // Adding a page is a new undoable step; it clears the redo history left by the undo just
        // before.
        window.AddPages(Pictures("F"));
        QCOMPARE(Order(list), QString("ABCDEF"));
        QVERIFY(!redo->isEnabled());
        // The undo removes only the added page F.
        undo->trigger();
        QCOMPARE(Order(list), QString("ABCDE"));
    }

    // Removed pages come back in their places, selected; added ones go again.
    void addAndRemoveAreUndoable()
    {
        TfrmMain window;
        TPageListPanel *list = FivePages(window, {3, 1});
        QAction *undo = window.findChild<QAction *>("actUndo");
        QAction *redo = window.findChild<QAction *>("actRedo");
        // Arms a Yes answer for the confirmation that the remove action asks next.
        PressButton(QMessageBox::Yes);
        window.findChild<QAction *>("actRemove")->trigger();
        QCOMPARE(Order(list), QString("ACE"));
        // Cleared so that the check after the undo shows the undo itself re-enabled saving.
        window.actSaveProject()->setEnabled(false);
        undo->trigger();
        QCOMPARE(Order(list), QString("ABCDE"));
        // Restored pages come back selected in list order {1, 3}, not in click order, and B (row
        // 1) is shown.
        QCOMPARE(list->selectedRows(), QList<int>({1, 3}));
        QCOMPARE(window.shownPage(), list->pages().at(1));
        QVERIFY(window.actSaveProject()->isEnabled());
        redo->trigger();
        QCOMPARE(Order(list), QString("ACE"));
        undo->trigger();
        // The second undo takes back the page addition itself, leaving an empty list and nothing
        // more to undo.
        undo->trigger();
        QCOMPARE(list->count(), 0);
        QVERIFY(!undo->isEnabled());
        redo->trigger();
        QCOMPARE(Order(list), QString("ABCDE"));
        // Removing every page frees the records: that cannot be undone.
        window.actSelectAllExecute();
        PressButton(QMessageBox::Yes);
        window.findChild<QAction *>("actRemove")->trigger();
        QCOMPARE(list->count(), 0);
        QVERIFY(!undo->isEnabled());
    }

    void draggingMovesThroughTheSameCode()
    {
        TfrmMain window;
        TPageListPanel *list = FivePages(window, {3, 1});
        window.actSaveProject()->setEnabled(false);

        TPageListModel *model = list->model();
        std::unique_ptr<QMimeData> data(
            model->mimeData(list->view()->selectionModel()->selectedIndexes()));
        QVERIFY(model->canDropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
        // The model reports the drop as not done so the view keeps the rows.
        QVERIFY(!model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
        // Dropping at row 0 puts B and D before A in list order: BDACE. The selection keeps click
        // order, D then B, so the rows are {1, 0}.
        QCOMPARE(Order(list), QString("BDACE"));
        QCOMPARE(list->selectedRows(), QList<int>({1, 0}));
        QVERIFY(window.actSaveProject()->isEnabled());

        // Dropped past the end.
        std::unique_ptr<QMimeData> again(model->mimeData({}));
        // Row and column of -1 mean a drop after the last row, so B and D go to the end: ACEBD.
        model->dropMimeData(again.get(), Qt::MoveAction, -1, -1, {});
        QCOMPARE(Order(list), QString("ACEBD"));
    }

    void removeAndClearAskFirst_data()
    {
        QTest::addColumn<QString>("action");
        // Message table entry whose text the confirmation must show.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("expected");
        // Pool size after the command. Removing keeps all five records for undo; a confirmed clear
        // frees them.
        QTest::addColumn<int>("poolSize");
        // An empty magazine has nothing to save.
        QTest::addColumn<bool>("saveEnabled");

        QTest::newRow("remove, no")
            << "actRemove" << 123 << QMessageBox::No << "ABCDE" << 5 << false;
        QTest::newRow("remove, yes")
            << "actRemove" << 123 << QMessageBox::Yes << "ACE" << 5 << true;
        QTest::newRow("clear, no") << "actClear" << 124 << QMessageBox::No << "ABCDE" << 5 << false;
        QTest::newRow("clear, yes") << "actClear" << 124 << QMessageBox::Yes << "" << 0 << false;
    }

    void removeAndClearAskFirst()
    {
        QFETCH(QString, action);
        QFETCH(int, entry);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, expected);
        QFETCH(int, poolSize);
        QFETCH(bool, saveEnabled);

        TfrmMain window;
        TPageListPanel *list = FivePages(window, {1, 3});
        window.actSaveProject()->setEnabled(false);

        // Receives the confirmation's text so it can be compared with the message table entry.
        QString asked;
        PressButton(answer, &asked);
        window.findChild<QAction *>(action)->trigger();
        QCOMPARE(asked, MessageTableEntry(entry));
        QCOMPARE(Order(list), expected);
        // The pool's record count, including removed records still held for undo.
        QCOMPARE(int(GetImageInfoPool()->list().size()), poolSize);
        QCOMPARE(window.actSaveProject()->isEnabled(), saveEnabled);
    }

    void buildSnapshotListsThePagesInOrder()
    {
        TfrmMain window;
        TPageListPanel *list = FivePages(window, {1, 3});
        // Removes B and D, leaving ACE. Select all then movelast changes nothing, since the block
        // already ends on the last row.
        PressButton(QMessageBox::Yes);
        window.findChild<QAction *>("actRemove")->trigger();
        window.findChild<QAction *>("actSelectAll")->trigger();
        window.findChild<QAction *>("actMovelast")->trigger();
        // Selects E alone; movefirst then brings it to row 0, giving EAC.
        ClickRow(list->view(), 2);
        window.findChild<QAction *>("actMovefirst")->trigger();

        {
            // Scoped so that releasing the snapshot happens before the checks below.
            const std::unique_ptr<TImageInfoPool> snapshot = window.BuildImageInfoPool();
            // The snapshot lists the pages but does not own them; the pool still holds the
            // records.
            QVERIFY(!snapshot->ownsRecords());
            QCOMPARE(snapshot->list(), list->pages());
            QCOMPARE(Order(list), QString("EAC"));
        }
        // Releasing the snapshot left every record in place.
        QCOMPARE(GetImageInfoPool()->list().size(), 5);
        QCOMPARE(QFileInfo(list->pages().at(0)->resourceImage()).completeBaseName(), QString("E"));
    }

    void removingEveryPageClearsPreviewAndPool()
    {
        TfrmMain window;
        window.show();
        window.AddPages(Pictures("AB"));
        QVERIFY(window.shownPage());
        PressButton(QMessageBox::Yes);
        window.findChild<QAction *>("actSelectAll")->trigger();
        window.findChild<QAction *>("actRemove")->trigger();
        // Removing every page empties the list, frees every record in the pool, and leaves no page
        // shown.
        QCOMPARE(window.pageList()->count(), 0);
        QVERIFY(GetImageInfoPool()->list().isEmpty());
        QVERIFY(!window.shownPage());
    }

    void removeWithNothingSelectedAsksNothing()
    {
        TfrmMain window;
        window.show();
        window.AddPages(Pictures("AB"));
        // With nothing selected, the call below must return without asking. A question here would
        // never be answered and the test would hang.
        window.pageList()->view()->clearSelection();
        // A question would block here; nothing answers it.
        window.actRemoveExecute();
        QCOMPARE(window.pageList()->count(), 2);
    }

    void keysOfTheList()
    {
        TfrmMain window;
        window.show();
        window.AddPages(Pictures("ABCD"));
        QListView *view = window.pageList()->view();
        view->setFocus();
        // Ctrl+A selects every row and leaves the current row on the last one.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window.pageList()->selectedRows(), QList<int>({0, 1, 2, 3}));
        QCOMPARE(window.pageList()->currentRow(), 3);

        QString asked;
        // A No answer checks that Delete asks the same question as the remove action, without
        // removing anything.
        PressButton(QMessageBox::No, &asked);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(asked, MessageTableEntry(123));
        QCOMPARE(window.pageList()->count(), 4);
    }

    void foldersListInNaturalOrder()
    {
        // The files are empty: the listing here goes only by file names and extensions.
        QTemporaryDir folder;
        // Only the names count here.
        QDir(folder.path()).mkdir("sub");
        for (const char *name :
             {"page10.jpg", "page2.jpg", "Page1.png", "page2b.gif", "page02c.png", "cover.jpeg",
              "scan.bmp", "notes.txt", "sub/page3.jpg"}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QStringList names;
        for (const QString &path : ListFolderImages(folder.path()))
            names << QFileInfo(path).fileName();
        // Only the .jpg, .png, .gif and .jpeg files are listed; the .bmp, .txt and the file in the
        // subfolder are not. Names compare case-insensitively with digit runs taken as numbers, so
        // page2 comes before page10 and Page1 before page2.
        QCOMPARE(names, QStringList({"cover.jpeg", "Page1.png", "page2.jpg", "page2b.gif",
                                     "page02c.png", "page10.jpg"}));
    }

    void droppedFilesAndFolders()
    {
        QTemporaryDir folder;
        WritePicture(folder.filePath("p10.jpg"));
        WritePicture(folder.filePath("p9.jpg"));
        // Longer than the 254 characters an old drop API allowed.
        const QString deep = fPictures.filePath(QString(120, 'd') + "/" + QString(120, 'e'));
        QVERIFY(QDir().mkpath(deep));
        const QString loose = deep + "/" + QString(40, 'f') + ".png";
        QVERIFY(loose.size() > 254);
        WritePicture(loose);
        const QString bitmap = fPictures.filePath("skip.bmp");
        WritePicture(bitmap);
        QFile pdf(fPictures.filePath("doc.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.close();

        TfrmMain window;
        window.show();
        // Of the five dropped items, only the long picture and the folder's two pictures become
        // pages. The bitmap, the PDF and the missing path add nothing.
        Drop(&window, {loose, folder.path(), bitmap, pdf.fileName(), "/no/such/file.png"});
        const TImageInfoList pages = window.pageList()->pages();
        QCOMPARE(pages.size(), 3);
        // A long path arrives whole.
        QCOMPARE(pages.at(0)->resourceImage(), loose);
        // The folder's pictures arrive in natural order, so p9 comes before p10.
        QCOMPARE(QFileInfo(pages.at(1)->resourceImage()).fileName(), QString("p9.jpg"));
        QCOMPARE(QFileInfo(pages.at(2)->resourceImage()).fileName(), QString("p10.jpg"));
        // A dropped picture is its own resource file, with resource type 0.
        QCOMPARE(pages.at(2)->resourceFile(), pages.at(2)->resourceImage());
        QCOMPARE(pages.at(2)->resourceType(), 0);
        QVERIFY(window.actSaveProject()->isEnabled());

        // Dropped on the list itself they take the same road.
        Drop(window.pageList()->view()->viewport(), {folder.path()});
        QCOMPARE(window.pageList()->count(), 5);
    }

    void pastedTextsAreStoredAndEnableSave()
    {
        TfrmMain window;
        window.show();
        const QStringList pictures = Pictures("AB");
        window.AddPages(pictures);
        TImageInfo *first = window.pageList()->pages().at(0);
        TImageInfo *second = window.pageList()->pages().at(1);
        // A page rasterised from a PDF and kept as a picture has a search text.
        second->setResourceFile(fPictures.filePath("book.pdf"));
        window.pageList()->selectRow(0);
        window.actSaveProject()->setEnabled(false);

        QLineEdit *audio = window.findChild<QLineEdit *>("edtAudio");
        QVERIFY(!audio->isReadOnly());
        QApplication::clipboard()->setText("/music/intro.mp3");
        audio->setFocus();
        QTest::keyClick(audio, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(first->audioFile(), QString("/music/intro.mp3"));
        // A pasted audio path is stored on the page and also remembered in the user settings.
        QCOMPARE(UserSettings().imageAudioFile, QString("/music/intro.mp3"));
        QVERIFY(window.actSaveProject()->isEnabled());

        // The next page shows its own (empty) audio; the first keeps its.
        window.pageList()->selectRow(1);
        // Changing pages reloads the audio field from the newly selected page, and the old value
        // is not written onto it.
        QCOMPARE(audio->text(), QString());
        QCOMPARE(first->audioFile(), QString("/music/intro.mp3"));

        auto *tabs = window.findChild<QTabWidget *>("pgcPages");
        // Tab 1 is the search text tab, shown here because the selected page has a PDF resource.
        QVERIFY(tabs->isTabVisible(1));
        tabs->setCurrentIndex(1);
        window.actSaveProject()->setEnabled(false);
        auto *search = window.findChild<QPlainTextEdit *>("mmoSearchText");
        QApplication::clipboard()->setText("first line\nsecond line");
        search->setFocus();
        QTest::keyClick(search, Qt::Key_V, Qt::ControlModifier);
        // Line breaks in pasted search text are stored as CRLF.
        QCOMPARE(second->searchText(), QString("first line\r\nsecond line"));
        QVERIFY(window.actSaveProject()->isEnabled());
        // The search text goes only to the selected page.
        QCOMPARE(first->searchText(), QString());
    }

    void missingPictureShowsANotice()
    {
        TfrmMain window;
        window.show();
        const QString missing = fPictures.filePath("gone.png");
        window.AddPages({Pictures("A").at(0), missing});
        TPreviewPanel *preview = window.findChild<TPreviewPanel *>("pnlPageView");
        // Giving page 0 an audio file and selecting away and back makes its editors load from that
        // state.
        window.pageList()->pages().at(0)->setAudioFile("/music/a.mp3");
        window.pageList()->selectRow(1);
        window.pageList()->selectRow(0);
        QVERIFY(!preview->showsMissing());
        QVERIFY(window.findChild<QWidget *>("btnAddLink")->isEnabled());

        window.pageList()->selectRow(1);
        QCOMPARE(window.shownPage(), window.pageList()->pages().at(1));
        QVERIFY(preview->showsMissing());
        // The notice names the missing file's path.
        QVERIFY(preview->findChild<QLabel *>("lblPageMissing")->text().contains(missing));
        // Nothing of the page before stays to be edited.
        QCOMPARE(window.findChild<QLineEdit *>("edtAudio")->text(), QString());
        QVERIFY(!window.findChild<QWidget *>("btnAddLink")->isEnabled());

        const QModelIndex row = window.pageList()->model()->index(1);
        // Asking for the decoration starts the thumbnail load; the state then turns to missing
        // asynchronously, hence QTRY_COMPARE.
        row.data(Qt::DecorationRole);
        QTRY_COMPARE(row.data(TPageListModel::ThumbStateRole).toInt(),
                     int(TPageListModel::ts_Missing));
    }

    void thumbnailsComeFromTheDiskCache()
    {
        TfrmMain window;
        window.show();
        const QString path = fPictures.filePath("cached.jpg");
        WritePicture(path, Qt::red);
        window.AddPages({path});
        TThumbnailLoader *loader = window.pageList()->loader();
        // Waits until no thumbnail loads are outstanding, so the cache file has been written.
        QTRY_COMPARE(loader->pending(), 0);
        const QString cached = loader->CacheFile(path);
        QVERIFY(cached.startsWith(fData));
        QVERIFY(QFile::exists(cached));
        QTRY_COMPARE(
            window.pageList()->model()->index(0).data(TPageListModel::ThumbStateRole).toInt(),
            int(TPageListModel::ts_Ready));

        // A changed picture is a new key: the old thumbnail is not shown for it.
        QTest::qWait(20);
        QImage bigger(90, 120, QImage::Format_RGB32);
        bigger.fill(Qt::green);
        QVERIFY(bigger.save(path));
        // The cache key depends on the picture file, so rewriting it gives a different cache file
        // name.
        QVERIFY(loader->CacheFile(path) != cached);
        // Make builds the thumbnail directly; for this small picture it keeps the full 90×120 size
        // and writes the new cache file.
        const QImage thumbnail = loader->Make(path);
        QCOMPARE(thumbnail.size(), QSize(90, 120));
        QVERIFY(QFile::exists(loader->CacheFile(path)));
    }

    void cancelledThumbnailsComeWhenShownAgain()
    {
        TfrmMain window;
        window.show();
        QStringList paths;
        // Forty pages give the loader enough work that the cancel lands while loads are still
        // queued.
        for (int i = 0; i < 40; ++i) {
            paths << fPictures.filePath(QString("cancel%1.png").arg(i));
            WritePicture(paths.last(), QColor::fromHsv(i * 9, 200, 200));
        }
        window.AddPages(paths);
        const QModelIndex first = window.pageList()->model()->index(0);
        // The request for row 0's thumbnail is queued before the cancel.
        first.data(Qt::DecorationRole);
        window.findChild<QAbstractButton *>("btnCancelThumbnails")->click();
        QTRY_COMPARE(window.pageList()->loader()->pending(), 0);
        QTRY_VERIFY(!window.findChild<QWidget *>("btnCancelThumbnails")->isVisible());
        // Asking again after the cancel queues the thumbnail anew, and it arrives as ready.
        first.data(Qt::DecorationRole);
        QTRY_COMPARE(first.data(TPageListModel::ThumbStateRole).toInt(),
                     int(TPageListModel::ts_Ready));
    }

    void audioPlaysAndStopsOnPageChange()
    {
        // A short silent WAV file; no sound device is needed for the states.
        const QString wav = fPictures.filePath("quiet.wav");
        {
            QFile file(wav);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Writes a standard RIFF/WAVE header for 8-bit mono PCM at 8000 Hz, followed by 8000
            // sample bytes, so the file is one second long.
            QByteArray samples(8000, '\0');
            QDataStream out(&file);
            out.setByteOrder(QDataStream::LittleEndian);
            out.writeRawData("RIFF", 4);
            out << quint32(36 + samples.size());
            out.writeRawData("WAVEfmt ", 8);
            out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000)
                << quint16(1) << quint16(8);
            out.writeRawData("data", 4);
            out << quint32(samples.size());
            out.writeRawData(samples.constData(), int(samples.size()));
        }
        TfrmMain window;
        window.show();
        window.AddPages(Pictures("AB"));
        window.pageList()->selectRow(0);
        QLineEdit *audio = window.findChild<QLineEdit *>("edtAudio");
        // The trailing spaces are part of the test: the run action is still enabled with them.
        audio->setText(wav + "  ");
        QVERIFY(Enabled(window, "actRunAudio"));
        window.findChild<QAction *>("actRunAudio")->trigger();
        QVERIFY(window.audioPlaying());
        // While audio plays, the audio path cannot be edited, selected or cleared.
        QVERIFY(audio->isReadOnly());
        QVERIFY(!Enabled(window, "actSelectAudio"));
        QVERIFY(!Enabled(window, "actClearAudio"));

        window.pageList()->selectRow(1);
        // Selecting another page stops playback and gives back the editing controls.
        QVERIFY(!window.audioPlaying());
        QVERIFY(!audio->isReadOnly());
        QVERIFY(Enabled(window, "actSelectAudio"));
        audio->setText("/no/such/audio.mp3");
        // An audio path that does not exist disables running, but the text is still stored on the
        // page.
        QVERIFY(!Enabled(window, "actRunAudio"));
        QCOMPARE(window.pageList()->pages().at(1)->audioFile(), QString("/no/such/audio.mp3"));
    }
};

QTEST_MAIN(TestPageList)
#include "tst_pagelist.moc"
