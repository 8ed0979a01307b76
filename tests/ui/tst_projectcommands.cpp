// Saving and loading a magazine through the main window's commands.
#include "model/embeddedinfo.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"
#include "ui/settingstabs.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncates first, so shorter content leaves none of the earlier bytes behind.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Makes the folder refuse new files, also for root, who ignores permission
// bits: the immutable flag does that. False when neither works here.
bool LockFolder(const QString &folder, bool locked)
{
    // A folder that does not exist counts as not lockable, and unlocking it also reports false.
    if (!QFileInfo::exists(folder))
        return false;
    // Whether chattr or setPermissions took effect is learned only from the probe below.
    if (geteuid() == 0)
        QProcess::execute("chattr", {locked ? "+i" : "-i", folder});
    else
        QFile::setPermissions(folder, locked
                                          ? QFile::ReadOwner | QFile::ExeOwner
                                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Unlocking is not verified: it reports true once the attribute or bits have been reset.
    if (!locked)
        return true;
    // The lock is checked by trying to create a file; if that works, the probe is removed and
    // false tells the caller that this file system cannot refuse the write.
    QFile probe(folder + "/probe");
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

} // namespace

// Each test drives the main window's project commands (save, save as, load, close) with dialogs
// answered in advance, then checks the files, window title, page list, user settings and whether
// the save action is enabled.
class TestProjectCommands : public QObject
{
    Q_OBJECT

private:
    // Temporary home for the whole run; fFolder is the folder that UseTemporaryHome returns for
    // it, and every project and image file is written there.
    QTemporaryDir fHome;
    QString fFolder;

    // Two pages with a link and a text object, settings and custom rows.
    void FillMagazine(TfrmMain &window)
    {
        // Pages go into the shared image pool, and the page list is then given the pool's list, so
        // both hold the same records.
        TImageInfoPool *pool = GetImageInfoPool();
        // Each image is saved to disk because the page records refer to it by path.
        for (const char *name : {"one.png", "two.png"}) {
            QImage image(40, 60, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(fFolder + name));
            auto *page = new TImageInfo;
            page->setResourceImage(fFolder + name);
            page->setResourceFile(fFolder + name);
            page->setSearchText("harbour");
            pool->put(page);
        }
        // The fractional left value 12.3456 and the font size 8.5 must survive save and load
        // exactly, or the byte comparison in the first test fails.
        auto link = std::make_unique<TLinkEmbeddedInfo>();
        link->setLinkType(elk_page);
        link->setLinkDest("2");
        link->setLeft(12.3456);
        link->setWidth(50);
        pool->list().at(0)->embeddedInfos().Add(std::move(link), et_Link);
        auto text = std::make_unique<TTextEmbeddedInfo>();
        text->setText("Welcome");
        text->setFontSize(8.5);
        text->setBold(true);
        pool->list().at(1)->embeddedInfos().Add(std::move(text), et_Text);
        window.pageList()->setPages(pool->list());

        // Settings live in a global user object, not in the window, so they stay set across tests
        // unless a test overwrites them.
        TUser &user = UserSettings();
        user.ApplicationName = "Tour";
        user.author = "Ann";
        user.in_Start = "Los";
        user.textDirection = 1;
        TCustomContent custom;
        custom.Add({"issue", "4"});
        window.settingsTabs()->setCustomContent(custom);
        // Marks unsaved changes, which enables the save action that SavedMagazine triggers next.
        window.MarkModified();
    }

    // A shown window holding the magazine, saved to the path.
    void SavedMagazine(TfrmMain &window, const QString &path)
    {
        window.show();
        FillMagazine(window);
        // Removing the old file means the save never meets an existing file, so no overwrite
        // question appears.
        QFile::remove(path);
        // The file choice is queued before the trigger because the save action opens its file
        // dialog inside the trigger call.
        ChooseFile(path);
        window.actSaveProject()->trigger();
        QCOMPARE(window.projectPath(), path);
    }

private slots:
    void initTestCase()
    {
        fFolder = UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        // failedLoadLeavesTheMagazine builds its expected text from entry 140, so the loaded table
        // must contain it.
        QVERIFY(!MessageTableEntry(140).isEmpty());
    }

    void cleanup()
    {
        // Both folders are unlocked after each test, even one that failed while they were locked;
        // for a folder never created this just returns false.
        LockFolder(fFolder, false);
        LockFolder(fHome.filePath("locked"), false);
    }

    void saveNewLoadGivesBackTheMagazine()
    {
        TfrmMain window;
        const QString first = fFolder + "Tour.xml";
        SavedMagazine(window, first);
        // The title is a fixed prefix joined to the ApplicationName set in FillMagazine.
        QCOMPARE(window.windowTitle(), QString("Vellumet-Tour"));
        QVERIFY(!window.actSaveProject()->isEnabled());
        QCOMPARE(UserSettings().saveProjectFile, first);

        // Closing empties the page list; the author and custom rows are then changed, so the load
        // has to restore them from the file.
        window.actCloseProjectExecute();
        QCOMPARE(window.pageList()->count(), 0);
        QCOMPARE(window.windowTitle(), QString("Vellumet-New magazine"));
        UserSettings().author = "Someone else";
        window.settingsTabs()->setCustomContent({});

        ChooseFile(first);
        window.findChild<QAction *>("actLoadProject")->trigger();
        QCOMPARE(window.projectPath(), first);
        QCOMPARE(window.windowTitle(), QString("Vellumet-Tour"));
        QCOMPARE(window.pageList()->count(), 2);
        // After loading, row 0 is selected and the status line shows entry 104 with the first
        // page's image path.
        QCOMPARE(window.pageList()->selectedRows(), QList<int>{0});
        QCOMPARE(window.statusText(), FormatMessage(104, {fFolder + "one.png"}));
        QCOMPARE(UserSettings().author, QString("Ann"));
        QCOMPARE(UserSettings().loadProjectFile, first);
        QCOMPARE(window.settingsTabs()->GetCustomContent().Count(), 1);
        QVERIFY(!window.actSaveProject()->isEnabled());
        QVERIFY(window.findChild<QAction *>("actExportProject")->isEnabled());

        // Everything came back: the same magazine writes the same file.
        const QString second = fFolder + "Again.xml";
        // Identical bytes from a second save show that the load restored every field that the
        // first save wrote.
        QVERIFY(window.SaveProject(second));
        QCOMPARE(ReadAll(second), ReadAll(first));
    }

    void failedLoadLeavesTheMagazine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not XML") << QByteArray("<project><config>");
        // Well-formed, but carrying a different ApplicationName, packageName and cover flags, so
        // the test can tell whether any of them leaked into the settings when the load is refused.
        QTest::newRow("fails after its settings were read")
            << QByteArray("<?xml version=\"1.0\"?><project><config><ApplicationName>Intruder"
                          "</ApplicationName><packageName>intruder</packageName></config>"
                          "<cover><addCover>True</addCover><showAuthor>True</showAuthor>"
                          "<showBlog>True</showBlog><showContact>True</showContact>"
                          "<lockOrientation>True</lockOrientation><needAudio>true</needAudio>"
                          "<custom/></cover><images/></project>");
    }

    void failedLoadLeavesTheMagazine()
    {
        QFETCH(QByteArray, content);
        TfrmMain window;
        const QString good = fFolder + "Good.xml";
        SavedMagazine(window, good);
        // Captured before the load, so the checks afterwards compare against what was actually
        // saved.
        const QString packageName = UserSettings().packageName;
        const bool showBlog = UserSettings().showBlog;
        const TImageInfoList pages = window.pageList()->pages();
        const QString damaged = fFolder + "Damaged.xml";
        WriteAll(damaged, content);

        QString shown;
        ChooseFile(damaged, [&shown] { PressButton(QMessageBox::Ok, &shown); });
        window.findChild<QAction *>("actLoadProject")->trigger();
        // The expected text is entry 140 with the damaged path and an empty second argument, minus
        // its last character; startsWith lets the shown text carry any detail after that.
        QVERIFY2(shown.startsWith(FormatMessage(140, {damaged, ""}).chopped(1)), qPrintable(shown));
        // Both the page list and the pool must still hold the very same records as before the
        // load.
        QCOMPARE(window.pageList()->pages(), pages);
        QCOMPARE(GetImageInfoPool()->list(), pages);
        QCOMPARE(window.projectPath(), good);
        QCOMPARE(window.windowTitle(), QString("Vellumet-Tour"));
        QCOMPARE(UserSettings().ApplicationName, QString("Tour"));
        QCOMPARE(UserSettings().packageName, packageName);
        QCOMPARE(UserSettings().showBlog, showBlog);
        // Even after a failed load, the window must leave its busy state and keep loading
        // available.
        QVERIFY(!window.isBusy());
        QVERIFY(window.findChild<QAction *>("actLoadProject")->isEnabled());
    }

    void saveToLockedFolderKeepsFileAndBinding()
    {
        TfrmMain window;
        const QString path = fFolder + "Kept.xml";
        SavedMagazine(window, path);
        const QByteArray before = ReadAll(path);
        // Skips rather than fails where neither the immutable flag nor permission bits stop a file
        // from being created.
        if (!LockFolder(fFolder, true))
            QSKIP("this file system cannot refuse writes to a folder");

        UserSettings().author = "Changed";
        window.MarkModified();
        QString shown;
        // The answer is armed before the trigger because the error box is modal.
        PressButton(QMessageBox::Ok, &shown);
        window.actSaveProject()->trigger();
        QVERIFY(!shown.isEmpty());
        // A failed save keeps the old bytes and the binding, and save stays enabled because the
        // changes are still unsaved.
        QCOMPARE(ReadAll(path), before);
        QCOMPARE(window.projectPath(), path);
        QVERIFY(window.actSaveProject()->isEnabled());

        // Save as into another locked folder keeps the binding too.
        const QString locked = fHome.filePath("locked");
        // The second folder sits in the home beside fFolder, so cleanup can unlock it by the same
        // path.
        QDir().mkpath(locked);
        QVERIFY(LockFolder(locked, true));
        shown.clear();
        ChooseFile(locked + "/Elsewhere.xml", [&shown] { PressButton(QMessageBox::Ok, &shown); });
        window.findChild<QAction *>("actSaveProjectAs")->trigger();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(window.projectPath(), path);
        // A failed save as neither creates the file nor rebinds the window to it.
        QVERIFY(!QFile::exists(locked + "/Elsewhere.xml"));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        // Both rows save as onto an existing file: No keeps the file and the binding, Yes replaces
        // both.
        QTest::newRow("no") << int(QMessageBox::No) << false;
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    }

    void overwriteQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        TfrmMain window;
        const QString path = fFolder + "First.xml";
        SavedMagazine(window, path);
        const QString other = fFolder + "Other.xml";
        WriteAll(other, "keep me");
        UserSettings().author = "Overwriter";
        window.MarkModified();

        QString question;
        // The callback given to ChooseFile arms the answer for the next message box, which is the
        // overwrite question.
        ChooseFile(other, [&question, answer] {
            PressButton(QMessageBox::StandardButton(answer), &question);
        });
        window.findChild<QAction *>("actSaveProjectAs")->trigger();
        QCOMPARE(question, FormatMessage(100, {other}));
        // The file keeps its "keep me" content exactly when the answer was No.
        QCOMPARE(ReadAll(other) == "keep me", !replaced);
        QCOMPARE(window.projectPath(), replaced ? other : path);
        // Save as leaves the unsaved-changes state as it was.
        QVERIFY(window.actSaveProject()->isEnabled());
    }

    // Yes in the unsaved-changes question really saves, before the magazine goes.
    void unsavedQuestionSaves_data()
    {
        // command is an action's object name, and entry is the table entry that its
        // unsaved-changes question should show.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("entry");
        QTest::newRow("new magazine") << "actCloseProject" << 97;
        QTest::newRow("load") << "actLoadProject" << 95;
    }

    void unsavedQuestionSaves()
    {
        QFETCH(QString, command);
        QFETCH(int, entry);
        TfrmMain window;
        const QString path = fFolder + "Asked.xml";
        SavedMagazine(window, path);
        UserSettings().author = "Saved on the way out";
        window.MarkModified();

        QString question;
        // The handler requires a message box, records its text and clicks Yes.
        AnswerNextDialog([&question, command](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box);
            question = box->text();
            // After saving, load goes on to its file dialog, so a choice for that dialog is queued
            // before Yes is clicked.
            if (command == "actLoadProject")
                ChooseFile("");
            box->button(QMessageBox::Yes)->click();
        });
        window.findChild<QAction *>(command)->trigger();
        // The question is formatted with the file name only, not the folder.
        QCOMPARE(question, FormatMessage(entry, {"Asked.xml"}));
        // The new author text in the file shows that Yes saved before the magazine was replaced.
        QVERIFY(ReadAll(path).contains("Saved on the way out"));
    }

    void cancelInQuestionKeepsTheMagazine()
    {
        TfrmMain window;
        SavedMagazine(window, fFolder + "Stay.xml");
        // Marked modified again so the load asks first; Cancel must stop the load and keep both
        // pages and the unsaved state.
        window.MarkModified();
        PressButton(QMessageBox::Cancel);
        window.findChild<QAction *>("actLoadProject")->trigger();
        QCOMPARE(window.pageList()->count(), 2);
        QVERIFY(window.actSaveProject()->isEnabled());
    }
};

// Expands to a main that creates the application and runs every private slot as a test.
QTEST_MAIN(TestProjectCommands)
#include "tst_projectcommands.moc"
