/*
 * Checks the main window's behaviour end to end: start-up state, menu and tool bar layout, action
 * captions and shortcuts, save and rename questions, busy state, desktop links, browser preview,
 * the about box, and which settings and geometry close writes. initTestCase must run first: it
 * moves the user data into a temporary home, loads the message table that FormatMessage reads, and
 * sends file and web URLs to fCatcher so that nothing really opens. UserSettings() is shared
 * state: tests set fields on it and read them back after window commands. Dialog answers from
 * AnswerNextDialog, ChooseFile, PressButton and TypeIntoInputString are queued before the action
 * that opens the dialog.
 */
#include "model/customcontent.h"
#include "model/custommanager.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "support_dialogs.h"
#include "support_urlcatcher.h"
#include "support_window.h"
#include "toolchain/folders.h"
#include "toolchain/programversion.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"
#include "ui/settingstabs.h"
#include "version.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Separators become "-" and every other entry its object name, so the layout is checked whatever
// the captions' language.
QStringList MenuEntries(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << (action->isSeparator() ? QString("-") : action->objectName());
    return entries;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fHome;
    QString fData;
    TUrlCatcher fCatcher;

private slots:
    void initTestCase()
    {
        // The returned data folder is used with file names appended directly, as in fData +
        // "UserConfig.xml".
        fData = UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        // Qt calls fCatcher's open slot with the URL in place of the desktop's handler.
        QDesktopServices::setUrlHandler("file", &fCatcher, "open");
        QDesktopServices::setUrlHandler("https", &fCatcher, "open");
        QDesktopServices::setUrlHandler("http", &fCatcher, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
    }

    // Runs before every test function, so each test sees only the URLs it produced.
    void init() { fCatcher.urls.clear(); }

    void opensOnNewMagazine()
    {
        TfrmMain window;
        window.show();
        QCOMPARE(window.windowTitle(), QString("Vellumet-New magazine"));
        QCOMPARE(UserSettings().ApplicationName, QString("New magazine"));
        QVERIFY(QFile::exists(fData + "UserConfig.xml"));
        QVERIFY(!window.actSaveProject()->isEnabled());
        // Message 102 with a count of 0 must read "Pages: 0", which ties the message number to its
        // English text.
        QCOMPARE(window.statusText(), FormatMessage(102, {0}));
        QCOMPARE(window.statusText(), QString("Pages: 0"));

        auto *tabs = window.findChild<QTabWidget *>("pgcPages");
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QString("Page view"));
        QVERIFY(tabs->isTabVisible(0));
        // At start only the page view tab is visible; tabs 1 and 2 stay hidden.
        QVERIFY(!tabs->isTabVisible(1));
        QVERIFY(!tabs->isTabVisible(2));
        QVERIFY(!window.findChild<QWidget *>("pnlInstallApk")->isVisible());
        QVERIFY(!window.findChild<QAction *>("actCloseProject")->isEnabled());
    }

    void menusFollowTheLayout()
    {
        TfrmMain window;
        window.show();
        QStringList titles;
        // Hidden top-level menus are left out, so only the visible titles are compared.
        for (QAction *top : window.menuBar()->actions())
            if (top->isVisible())
                titles << top->text();
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&Image", "&Build", "&Help"}));
        QCOMPARE(
            MenuEntries(window.findChild<QMenu *>("miFile")),
            QStringList({"actAddImageFiles", "actAddImageFolder", "actAddPDF", "-",
                         "actCloseProject", "actRenameProject", "-", "actLoadProject",
                         "actSaveProject", "actSaveProjectAs", "-", "actImportProject",
                         "actExportProject", "-", "actSetGsPath", "actOpenRoot", "-", "actExit"}));
        QCOMPARE(MenuEntries(window.findChild<QMenu *>("miImage")),
                 QStringList({"actSelectAll", "-", "actMovefirst", "actMoveup", "actMovedown",
                              "actMovelast", "-", "actRemove", "actClear"}));
        QCOMPARE(MenuEntries(window.findChild<QMenu *>("miBuild")),
                 QStringList({"actBuild", "actPreview", "actSetAndroidSdk"}));
        QCOMPARE(MenuEntries(window.findChild<QMenu *>("miHelp")),
                 QStringList({"actHelp", "actAbout", "actContact"}));
        QCOMPARE(MenuEntries(window.findChild<QMenu *>("pmAddImages")),
                 QStringList({"actAddImageFiles", "actAddImageFolder"}));
        // The pop-up menu of the page list has 13 entries, separators included.
        QCOMPARE(window.findChild<QMenu *>("pmImageList")->actions().size(), 13);
    }

    void actionsCarryCaptionShortcutAndHint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("hint");
        QTest::newRow("save") << "actSaveProject"
                              << "Save magazine"
                              << "Ctrl+S"
                              << "Save the info of magazine and image path into config file";
        QTest::newRow("save as") << "actSaveProjectAs"
                                 << "Save magazine as..."
                                 << "Ctrl+Shift+S"
                                 << "Save the config file of magazine as...";
        QTest::newRow("export") << "actExportProject"
                                << "Export magazine"
                                << "Ctrl+E"
                                << "Export the config and image files to a magazine file";
        QTest::newRow("load") << "actLoadProject"
                              << "Load magazine"
                              << "Ctrl+L"
                              << "Load magazine info and images from config file";
        QTest::newRow("new") << "actCloseProject"
                             << "New magazine"
                             << "Ctrl+N"
                             << "Close current magazine and create a new magazine";
        QTest::newRow("rename") << "actRenameProject"
                                << "Rename magazine"
                                << "Ctrl+R"
                                << "Rename current magazine";
        QTest::newRow("import") << "actImportProject"
                                << "Import magazine"
                                << "Ctrl+I"
                                << "Load config and image files from  a magazine file";
        QTest::newRow("build") << "actBuild"
                               << "Build magazine"
                               << "Ctrl+B"
                               << "Build as android application";
        QTest::newRow("help") << "actHelp"
                              << "Help"
                              << "F1"
                              << "Help";
        QTest::newRow("contact") << "actContact"
                                 << "Contact us..."
                                 << ""
                                 << "Contact us";
        QTest::newRow("move up") << "actMoveup"
                                 << "Move up"
                                 << "Ctrl+Up"
                                 << "Move up";
        QTest::newRow("move down") << "actMovedown"
                                   << "Move down"
                                   << "Ctrl+Down"
                                   << "Move down";
    }

    void actionsCarryCaptionShortcutAndHint()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, hint);
        TfrmMain window;
        const QAction *action = window.findChild<QAction *>(name);
        QVERIFY(action);
        // text() is copied into a QString so remove('&') can strip the accelerator marks and the
        // caption compare without them.
        QCOMPARE(QString(action->text()).remove('&'), caption);
        // toString() gives the portable form such as "Ctrl+Shift+S"; an action with no shortcut
        // gives an empty string, as for actContact.
        QCOMPARE(action->shortcut().toString(), shortcut);
        QCOMPARE(action->toolTip().remove('&'), hint);
    }

    void toolBarHasItsEightButtons()
    {
        TfrmMain window;
        window.show();
        QStringList names;
        // widgetForAction() gives null for an action without a tool bar widget; those and the
        // separators are skipped.
        for (QAction *entry : window.findChild<QToolBar *>("clbrMain")->actions())
            if (auto *widget = window.findChild<QToolBar *>("clbrMain")->widgetForAction(entry);
                widget && !entry->isSeparator())
                names << widget->objectName();
        QCOMPARE(names, QStringList({"btnAddImages", "btnSelAddWay", "btnAddPDF", "btnLoadMagazine",
                                     "btnSaveMagazine", "btnSetting", "btnBuild", "btnHelp"}));
        auto *save = window.findChild<QAbstractButton *>("btnSaveMagazine");
        // A fresh magazine has nothing to save, so the button starts disabled, yet it still has an
        // icon.
        QVERIFY(!save->isEnabled());
        QVERIFY(!save->icon().isNull());
    }

    void newMagazineKeepsAuthorAndGetsNewPackageName()
    {
        TfrmMain window;
        window.show();
        UserSettings().author = "Ann";
        UserSettings().in_Start = "Los";
        const QString before = UserSettings().packageName;
        // Lets at least 5 ms pass, with events handled, before the new magazine is made.
        QTest::qWait(5);
        AddPages(window, 1);
        window.actCloseProjectExecute();
        // The new magazine gets a different package name, while author and in_Start carry over.
        QVERIFY(UserSettings().packageName != before);
        QCOMPARE(UserSettings().author, QString("Ann"));
        QCOMPARE(UserSettings().in_Start, QString("Los"));
        QCOMPARE(window.pageList()->count(), 0);
    }

    // The save question names the file; Cancel keeps the magazine, Yes goes
    // on even when the save dialog is cancelled.
    void saveQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
        QTest::newRow("no") << int(QMessageBox::No) << true;
        QTest::newRow("yes, save dialog cancelled") << int(QMessageBox::Yes) << true;
    }

    void saveQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        TfrmMain window;
        window.show();
        AddPages(window, 2);
        UserSettings().ApplicationName = "Kept";
        window.MarkModified();
        QVERIFY(window.actSaveProject()->isEnabled());
        QString text;
        // The handler runs on the next dialog the window opens. For Yes it first queues an empty
        // file choice, so the save dialog that follows counts as cancelled.
        AnswerNextDialog([answer, &text](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box);
            text = box->text();
            if (answer == QMessageBox::Yes)
                ChooseFile("");
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        window.actCloseProjectExecute();
        // The question is message 97 with "New magazine" filled in.
        QCOMPARE(text, FormatMessage(97, {"New magazine"}));
        // Cancel leaves the name "Kept" and both pages; No and Yes reset the name to "New
        // magazine" and clear the list.
        QCOMPARE(UserSettings().ApplicationName,
                 goesOn ? QString("New magazine") : QString("Kept"));
        QCOMPARE(window.pageList()->count(), goesOn ? 0 : 2);
    }

    void closeAsksAboutUnsavedChanges()
    {
        TfrmMain window;
        window.show();
        AddPages(window, 1);
        window.MarkModified();
        // The Cancel answer is queued before close(), so the question closes on its own; close()
        // then returns false and the window stays visible.
        PressButton(QMessageBox::Cancel);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
    }

    void renameUnsavedMagazine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("caption");
        QTest::newRow("name") << "Tour"
                              << "Vellumet-Tour";
        QTest::newRow("cancelled") << ""
                                   << "Vellumet-New magazine";
    }

    void renameUnsavedMagazine()
    {
        QFETCH(QString, input);
        QFETCH(QString, caption);
        TfrmMain window;
        window.show();
        // An empty input is the cancelled row: the caption and the name stay as they were.
        TypeIntoInputString(input);
        window.findChild<QAction *>("actRenameProject")->trigger();
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(UserSettings().ApplicationName, input.isEmpty() ? "New magazine" : input);
        // Renaming an unsaved magazine writes no project file, so the path stays empty.
        QVERIFY(window.projectPath().isEmpty());
    }

    void configViewAndPageClick()
    {
        TfrmMain window;
        window.show();
        AddPages(window, 2);
        auto *tabs = window.findChild<QTabWidget *>("pgcPages");
        auto *config = window.findChild<QAction *>("actConfig");
        config->trigger();
        // After two triggers the config tab, index 2, is current and the page view tab is hidden.
        config->trigger();
        QCOMPARE(tabs->currentIndex(), 2);
        QVERIFY(tabs->isTabVisible(2));
        QVERIFY(!tabs->isTabVisible(0));

        QListView *list = window.pageList()->view();
        // Clicks the centre of row 1 in the list's viewport, as a user would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(1, 0)).center());
        // Choosing a page returns to the page view and hides the config tab again.
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!tabs->isTabVisible(2));
        // A picture page has no search text tab.
        QVERIFY(!tabs->isTabVisible(1));
        QCOMPARE(window.pageList()->selectedRows(), QList<int>{1});
        // Message 104 names the path of the chosen page; row 1 is "/pages/p1.png".
        QCOMPARE(window.statusText(), FormatMessage(104, {"/pages/p1.png"}));
        window.actCloseProjectExecute();
    }

    void busyKeepsCommandsAndWindow()
    {
        TfrmMain window;
        window.show();
        AddPages(window, 2);
        window.SetBusyState(true);
        // With the busy flag set, recomputing the command state leaves every listed action
        // disabled.
        window.UpdateCommandState();
        for (const char *name : {"actLoadProject", "actImportProject", "actConfig",
                                 "actRenameProject", "actCloseProject", "actSaveProjectAs",
                                 "actExit", "actAddPDF", "actBuild", "actPreview"})
            QVERIFY2(!window.findChild<QAction *>(name)->isEnabled(), name);
        QVERIFY(!window.findChild<QWidget *>("btnAddImages")->isEnabled());
        // The window refuses to close while busy.
        QVERIFY(!window.close());
        // No call to UpdateCommandState() follows here: clearing the busy flag alone enables the
        // commands again.
        window.SetBusyState(false);
        QVERIFY(window.findChild<QAction *>("actLoadProject")->isEnabled());
        QVERIFY(window.findChild<QAction *>("actCloseProject")->isEnabled());
        window.actCloseProjectExecute();
    }

    void helpAndFoldersOpenOnTheDesktop_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QUrl>("url");
        // Data functions run after initTestCase, so fData is already set when this row is built.
        QTest::newRow("help") << "actHelp"
                              << QUrl::fromLocalFile(GetProgramFolder() + "Help/index.html");
        QTest::newRow("magazines folder")
            << "actOpenRoot" << QUrl::fromLocalFile(fData + "Magazines");
        QTest::newRow("contact") << "actContact"
                                 << QUrl("https://www.korvane.com/vellumet/contact");
    }

    void helpAndFoldersOpenOnTheDesktop()
    {
        QFETCH(QString, action);
        QFETCH(QUrl, url);
        TfrmMain window;
        window.findChild<QAction *>(action)->trigger();
        // Exactly one URL per action, because init() cleared the list.
        QCOMPARE(fCatcher.urls, QList<QUrl>{url});
    }

    // The open magazine's reader is served on the loopback address and opened
    // in the desktop's browser; the address answers with the reader.
    void previewInBrowserServesTheReader()
    {
        QTemporaryDir pictures;
        QImage page(60, 80, QImage::Format_RGB32);
        page.fill(Qt::darkCyan);
        const QString picture = pictures.filePath("page.png");
        QVERIFY(page.save(picture));
        TfrmMain window;
        // AddPages() takes the image paths here, unlike the AddPages(window, n) helper used
        // elsewhere.
        window.AddPages({picture});
        window.findChild<QAction *>("actPreview")->trigger();
        QCOMPARE(fCatcher.urls.size(), 1);
        const QUrl address = fCatcher.urls.first();
        QCOMPARE(address.host(), QString("127.0.0.1"));
        QNetworkAccessManager network;
        // Redirects are followed unless they go from https to plain http.
        network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        // unique_ptr owns the reply, since the manager does not delete it; it is declared after
        // network, so it is destroyed first.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(address)));
        // Waits up to 10 seconds while handling events, which lets the window's local server
        // answer.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(reply->readAll().contains("<html"));
        // The preview command stays enabled after the page has been served.
        QVERIFY(window.findChild<QAction *>("actPreview")->isEnabled());
    }

    void helpPagesShipBesideTheProgram()
    {
        for (int entry : {68, 69, 75, 76}) {
            // Each listed entry holds a path relative to the program folder; the message names a
            // missing page on failure.
            const QString page = GetProgramFolder() + MessageTableEntry(entry);
            QVERIFY2(QFile::exists(page), qPrintable(page));
        }
    }

    void aboutShowsTheVersion()
    {
        TfrmMain window;
        QString version;
        // The handler reads the version label and clicks bQuit to close the box.
        AnswerNextDialog([&version](QWidget *dialog) {
            version = dialog->findChild<QLabel *>("lblVersion")->text();
            dialog->findChild<QAbstractButton *>("bQuit")->click();
        });
        window.findChild<QAction *>("actAbout")->trigger();
        QCOMPARE(version, GetVersionString());
        // The shown version begins with major.minor.patch built from the version macros.
        QVERIFY(version.startsWith(QString("%1.%2.%3")
                                       .arg(VELLUMET_VERSION_MAJOR)
                                       .arg(VELLUMET_VERSION_MINOR)
                                       .arg(VELLUMET_VERSION_PATCH)));
    }

    void closeWritesSettingsAndKeepsCustomFile()
    {
        TCustomContent pairs;
        pairs.Add(TCustomInfo{"key", "value"});
        // The custom file is written before any window exists, so closing must leave its single
        // pair in place.
        TCustomManager::SaveToSingleFile(pairs, fData + "custom.xml");
        {
            TfrmMain window;
            window.show();
            // The settings tabs are given empty custom content before close, yet custom.xml must
            // still keep its entry.
            window.settingsTabs()->setCustomContent({});
            UserSettings().author = "Closing author";
            QVERIFY(window.close());
        }
        // A separate TUser reads the saved settings from disk, proving that close() wrote the
        // author.
        TUser reread(fData + "UserConfig");
        reread.LoadConfigs();
        QCOMPARE(reread.author, QString("Closing author"));
        QCOMPARE(TCustomManager::LoadFromSingleFile(fData + "custom.xml").Count(), 1);
    }

    void geometryAndSplitterRemembered()
    {
        QList<int> sizes;
        {
            TfrmMain window;
            window.show();
            window.resize(900, 600);
            auto *splitter = window.findChild<QSplitter *>("splList");
            // The sizes are read back after setSizes() because the splitter may change the
            // requested values.
            splitter->setSizes({260, 600});
            sizes = splitter->sizes();
            QVERIFY(window.close());
        }
        TfrmMain window;
        // RestoreGeometry() must succeed before show(), using what the earlier window saved on
        // close.
        QVERIFY(window.RestoreGeometry());
        window.show();
        QCOMPARE(window.size(), QSize(900, 600));
        QCOMPARE(window.findChild<QSplitter *>("splList")->sizes(), sizes);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
