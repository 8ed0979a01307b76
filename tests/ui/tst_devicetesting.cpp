// The Tool menu and the installation panel of the main window, on a fake
// bridge that answers as adb does.
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "support/fakeadb.h"
#include "support_dialogs.h"
#include "ui/devicetesting.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Collects the texts of the menu's non-separator actions whose enabled state equals the argument,
// in menu order, so enabled and disabled items can be compared as separate lists.
QStringList Items(QMenu *menu, bool enabled)
{
    QStringList items;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled() == enabled)
            items << action->text();
    }
    return items;
}

} // namespace

// Every test builds its own TfrmMain; how the fake bridge behaves (device list, delay, install
// output, exit code) is chosen through FAKE_ADB_* environment variables that init resets before
// each test.
class TestDeviceTesting : public QObject
{
    Q_OBJECT

private:
    // Temporary home for the whole run: the user settings, the fake SDK and the app file all live
    // in it.
    QTemporaryDir fHome;
    QString fSdk;
    QString fApk;

private slots:
    void initTestCase()
    {
        // Redirects the home folder before any window reads settings, and loads the message table
        // so FormatMessage(137) in the tests gives the program's own start line.
        UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        // An empty result means the fake SDK could not be made, and nothing below could run.
        fSdk = MakeFakeAdbSdk(fHome.filePath("sdk"));
        QVERIFY(!fSdk.isEmpty());
        fApk = fHome.filePath("harbour.apk");
        QFile apk(fApk);
        // A short non-empty file is written so the app path names a real file.
        QVERIFY(apk.open(QIODevice::WriteOnly));
        apk.write("PK");
    }

    void init()
    {
        // Points every test at the fake SDK; init clears the delay and exit code so only tests
        // that set them get a slow or failing bridge, and makes a successful install the default
        // answer for tests that do not set one.
        UserSettings().androidSdk = fSdk + "/";
        qunsetenv("FAKE_ADB_SLEEP");
        qunsetenv("FAKE_ADB_EXIT");
        qputenv("FAKE_ADB_INSTALL", "Performing Streamed Install\nSuccess\n");
    }

    void toolMenuFollowsTheSdk_data()
    {
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<bool>("visible");
        QTest::newRow("with adb") << "sdk/" << true;
        QTest::newRow("folder without adb") << "." << false;
        QTest::newRow("no folder") << "" << false;
    }

    void toolMenuFollowsTheSdk()
    {
        QFETCH(QString, sdk);
        QFETCH(bool, visible);
        // An empty setting stays empty for the "no folder" row; "." names the home folder itself,
        // which holds no adb; "sdk/" names the fake SDK.
        UserSettings().androidSdk = sdk.isEmpty() ? sdk : fHome.filePath(sdk);
        TfrmMain window;
        window.show();
        // Called after show so the visibility read next reflects the SDK setting of this row.
        window.ShowOrHideRunMenu();
        QCOMPARE(window.findChild<QMenu *>("miRun")->menuAction()->isVisible(), visible);
    }

    void deviceListFillsTheMenu_data()
    {
        QTest::addColumn<QByteArray>("devices");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        // Rows cover CR LF and LF line ends; ready devices are enabled items, not-ready ones are
        // disabled items with the reason, and "&All ready devices" appears only in the row with
        // two ready devices.
        QTest::newRow("none") << QByteArray("List of devices attached\r\n\r\n") << QStringList()
                              << QStringList{"No device connected"};
        QTest::newRow("one ready, CR LF")
            << QByteArray("List of devices attached\r\nemulator-5554\tdevice\r\n\r\n")
            << QStringList{"emulator-5554"} << QStringList();
        QTest::newRow("not ready ones disabled")
            << QByteArray(
                   "List of devices attached\nemulator-5554\toffline\n0123ABC\tunauthorized\n"
                   "R58M12\tdevice\nemulator-5556\tdevice\n")
            << QStringList{"R58M12", "emulator-5556", "&All ready devices"}
            << QStringList{"emulator-5554 (offline: cannot be installed to)",
                           "0123ABC (unauthorized: cannot be installed to)"};
    }

    void deviceListFillsTheMenu()
    {
        QFETCH(QByteArray, devices);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        qputenv("FAKE_ADB_DEVICES", devices);
        // A slow bridge shows that the window goes on meanwhile.
        qputenv("FAKE_ADB_SLEEP", "1");
        TfrmMain window;
        window.show();
        auto *menu = window.findChild<QMenu *>("miRunAppIn");
        QElapsedTimer clock;
        clock.start();
        // The bridge sleeps one second, so returning in under 500 ms shows the listing runs
        // asynchronously; until it ends the menu holds just one disabled placeholder.
        window.listVirtualDevicesMenu();
        QVERIFY(clock.elapsed() < 500);
        QCOMPARE(Items(menu, false), QStringList{"Looking for devices..."});
        // Waits up to ten seconds for the slow listing, then for the menu to be rebuilt from its
        // answer.
        QTRY_VERIFY_WITH_TIMEOUT(!window.adbTool()->isListing(), 10000);
        QTRY_COMPARE(Items(menu, true), enabled);
        QCOMPARE(Items(menu, false), disabled);
    }

    void installShowsWhatHappened_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<QString>("result");
        QTest::newRow("installed") << QByteArray("Performing Streamed Install\nSuccess\n")
                                   << QByteArray("0") << "The app was installed on R58M12.";
        QTest::newRow("refused")
            << QByteArray("adb: failed to install: Failure [INSTALL_FAILED_VERSION_DOWNGRADE]\n")
            << QByteArray("1") << "The installation on R58M12 failed.";
    }

    void installShowsWhatHappened()
    {
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, exitCode);
        QFETCH(QString, result);
        qputenv("FAKE_ADB_INSTALL", output);
        qputenv("FAKE_ADB_EXIT", exitCode);
        TfrmMain window;
        window.show();
        auto *panel = window.findChild<QWidget *>("pnlInstallApk");
        auto *memo = window.findChild<QPlainTextEdit *>("mmoInstallMessage");
        // The panel stays hidden until an installation starts, and appears at once on
        // InstallToDevices.
        QVERIFY(!panel->isVisible());
        window.InstallToDevices({"R58M12"}, fApk);
        QVERIFY(panel->isVisible());
        // The first line names the app file and the serial, from message 137; the result line and
        // the trimmed bridge output follow once the process ends.
        QVERIFY(memo->toPlainText().startsWith(FormatMessage(137, {fApk, "R58M12"})));
        QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().contains(result), 10000);
        QVERIFY(memo->toPlainText().contains(QString::fromUtf8(output).trimmed()));
        // Waiting for the tool to be idle lets the window be destroyed without a running
        // installation.
        QTRY_VERIFY(!window.adbTool()->isBusy());
    }

    // The second installation starts only once the first one's answer is
    // in the panel, so each answer follows its own start line.
    void installationsFollowEachOther()
    {
        TfrmMain window;
        window.show();
        auto *memo = window.findChild<QPlainTextEdit *>("mmoInstallMessage");
        // Each start waits until the tool is idle, so the second installation cannot begin while
        // the first one's output is still coming.
        for (const QString serial : {"emulator-5554", "R58M12"}) {
            QTRY_VERIFY(!window.adbTool()->isBusy());
            window.InstallToDevices({serial}, fApk);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window.adbTool()->isBusy(), 10000);
        const QStringList expected = {FormatMessage(137, {fApk, "emulator-5554"}),
                                      "Performing Streamed Install",
                                      "Success",
                                      "The app was installed on emulator-5554.",
                                      FormatMessage(137, {fApk, "R58M12"}),
                                      "Performing Streamed Install",
                                      "Success",
                                      "The app was installed on R58M12."};
        // Compared line by line: for each device its start line, the two lines of the default
        // install output, then its result line.
        QCOMPARE(memo->toPlainText().split('\n'), expected);
    }

    // The device item asks for the app file, remembers it and installs.
    void deviceItemAsksForTheApp()
    {
        // Only one ready device, so the menu's first action is that device.
        qputenv("FAKE_ADB_DEVICES", "List of devices attached\nR58M12\tdevice\n");
        TfrmMain window;
        window.show();
        auto *menu = window.findChild<QMenu *>("miRunAppIn");
        window.listVirtualDevicesMenu();
        QTRY_COMPARE(Items(menu, true), QStringList{"R58M12"});
        // Queues the answer for the file dialog that the device item opens, before the item is
        // triggered.
        ChooseFile(fApk);
        menu->actions().constFirst()->trigger();
        // The chosen file is stored in the settings as soon as the item runs, before the
        // installation ends.
        QCOMPARE(UserSettings().runAppPath, fApk);
        auto *memo = window.findChild<QPlainTextEdit *>("mmoInstallMessage");
        QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().contains("The app was installed on R58M12."),
                                 10000);
    }

    void closingStopsTheInstallation()
    {
        // A 30 second bridge makes waiting for it impossible within the 5 second limit below.
        qputenv("FAKE_ADB_SLEEP", "30");
        auto window = std::make_unique<TfrmMain>();
        window->show();
        window->InstallToDevices({"R58M12"}, fApk);
        QVERIFY(window->adbTool()->isBusy());
        QElapsedTimer clock;
        clock.start();
        // Closing must be accepted and must leave the tool idle at once, so the running process is
        // stopped rather than waited for.
        QVERIFY(window->close());
        QVERIFY(!window->adbTool()->isBusy());
        // The window is destroyed inside the timed span, so teardown also counts against the
        // limit.
        window.reset();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }
};

// Uses a full widget application, since the tests show TfrmMain and its menus.
QTEST_MAIN(TestDeviceTesting)
#include "tst_devicetesting.moc"
