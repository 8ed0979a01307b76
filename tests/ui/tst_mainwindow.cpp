#include "model/customcontent.h"
#include "model/custommanager.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "persist/xmlhelper.h"
#include "ui/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Answers the next modal dialog the window opens.
static void answerNextDialog(const std::function<void(QWidget *)> &answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            answerNextDialog(answer);
            return;
        }
        answer(dialog);
    });
}

static void pressButton(QMessageBox::StandardButton which, QString *shownText = nullptr)
{
    answerNextDialog([which, shownText](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        if (shownText)
            *shownText = box->text();
        box->button(which)->click();
    });
}

static void typeIntoInputDialog(const QString &text)
{
    answerNextDialog([text](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        QVERIFY(input);
        input->setTextValue(text);
        if (text.isEmpty())
            input->reject();
        else
            input->accept();
    });
}

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fHome;

    QString dataFolder() const { return fHome.filePath("Documents/korvane/Vellumet/"); }

private slots:
    void initTestCase()
    {
        qputenv("HOME", fHome.path().toLocal8Bit());
        QDir().mkpath(dataFolder());
        LoadUserSettings(dataFolder() + "UserConfig");
        SetMessageTableEntry(97, "Save changes to %s?");
        SetMessageTableEntry(106, "Name of the magazine:");
    }

    void opensOnNewMagazine()
    {
        TfrmMain window;
        window.show();
        QCOMPARE(window.windowTitle(), QString("Vellumet-New magazine"));
        QCOMPARE(UserSettings().ApplicationName, QString("New magazine"));
        QVERIFY(QFile::exists(dataFolder() + "UserConfig.xml"));
        QVERIFY(!window.actSaveProject()->isEnabled());
    }

    void newMagazineKeepsAuthorAndGetsNewPackageName()
    {
        TfrmMain window;
        window.show();
        UserSettings().author = "Ann";
        UserSettings().in_Start = "Los";
        const QString before = UserSettings().packageName;
        QTest::qWait(5);
        window.actCloseProjectExecute();
        QVERIFY(UserSettings().packageName != before);
        QCOMPARE(UserSettings().author, QString("Ann"));
        QCOMPARE(UserSettings().in_Start, QString("Los"));
    }

    // The save question names the file; Cancel keeps the magazine, Yes goes
    // on even though nothing could be saved.
    void saveQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
        QTest::newRow("no") << int(QMessageBox::No) << true;
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    }

    void saveQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        TfrmMain window;
        window.show();
        UserSettings().ApplicationName = "Kept";
        window.actSaveProject()->setEnabled(true);
        QString text;
        pressButton(QMessageBox::StandardButton(answer), &text);
        window.actCloseProjectExecute();
        QCOMPARE(text, QString("Save changes to New magazine?"));
        QCOMPARE(UserSettings().ApplicationName,
                 goesOn ? QString("New magazine") : QString("Kept"));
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
        typeIntoInputDialog(input);
        window.actRenameProjectExecute();
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(UserSettings().ApplicationName, input.isEmpty() ? "New magazine" : input);
        QVERIFY(window.projectPath().isEmpty());
    }

    void closeWritesSettingsAndKeepsCustomFile()
    {
        TCustomContent pairs;
        pairs.Add(TCustomInfo{"key", "value"});
        TCustomManager::SaveToSingleFile(pairs, dataFolder() + "custom.xml");
        {
            TfrmMain window;
            window.show();
            UserSettings().author = "Closing author";
            QVERIFY(window.close());
        }
        TUser reread(dataFolder() + "UserConfig");
        reread.LoadConfigs();
        QCOMPARE(reread.author, QString("Closing author"));
        QCOMPARE(TCustomManager::LoadFromSingleFile(dataFolder() + "custom.xml").Count(), 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
