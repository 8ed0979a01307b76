/*
 * Tests the bridge helpers from toolchain/adbtool against a fake adb script that is written once
 * into a temporary SDK folder; environment variables set by each test steer its output, exit code
 * and delay. initTestCase writes the script and points FAKE_ADB_LOG at a log file. Before every
 * test, init clears that log and the sleep and exit variables, so one row's settings never leak
 * into the next. Data rows hold printf escapes as literal backslash sequences, which the script
 * turns into real line ends and tabs. The headless command tests run the built vellumet-cli
 * against the same fake bridge and compare the log of calls it made.
 */
#include "support/fakeadb.h"
#include "support/requiredtool.h"

#include "toolchain/adbtool.h"
#include "toolchain/apperror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Registers the list type so that QTest columns and QFETCH can carry it inside a variant.
Q_DECLARE_METATYPE(QList<TAdbDevice>)

namespace {

// Builds an expected device list from serial and state pairs; for example {{"R58M12", "device"}}
// gives one device with that serial and state.
QList<TAdbDevice> Devices(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<TAdbDevice> devices;
    for (const auto &[serial, state] : list)
        devices << TAdbDevice{QString::fromLatin1(serial), QString::fromLatin1(state)};
    return devices;
}

// Flattens devices into "serial=state" entries joined by commas, such as
// "emulator-5554=offline,R58M12=device", so a failed QCOMPARE shows which entry differs; order
// counts.
QString Describe(const QList<TAdbDevice> &devices)
{
    QStringList lines;
    for (const TAdbDevice &device : devices)
        lines << device.serial + QLatin1Char('=') + device.state;
    return lines.join(QLatin1Char(','));
}

} // namespace

class TestAdbTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(fRoot.isValid());
        // The script goes under sdk/platform-tools, the path AdbProgram is expected to resolve; an
        // empty result means the script could not be written.
        fSdk = MakeFakeAdbSdk(fRoot.filePath(QStringLiteral("sdk")));
        QVERIFY(!fSdk.isEmpty());
        fLog = fRoot.filePath(QStringLiteral("adb.log"));
        // This is set once for the whole run, so every later script call appends its arguments to
        // this log.
        qputenv("FAKE_ADB_LOG", QFile::encodeName(fLog));
    }

    void init()
    {
        // Removing the log leaves only the current test's calls in it, which install and
        // cliCommands compare line by line.
        QFile::remove(fLog);
        // Unsetting these keeps the 20-second sleep from listingStopsAtTheTimeLimit, or a non-zero
        // exit code from an install row, from carrying over into later tests.
        qunsetenv("FAKE_ADB_SLEEP");
        qunsetenv("FAKE_ADB_EXIT");
    }

    void programs()
    {
        QCOMPARE(AdbProgram(fSdk), fSdk + QStringLiteral("/platform-tools/adb"));
        // An empty SDK path and a folder without platform-tools/adb both give an empty program
        // path.
        QCOMPARE(AdbProgram(QString()), QString());
        QCOMPARE(AdbProgram(fRoot.filePath(QStringLiteral("no-sdk"))), QString());
        // Before any manager file exists, neither manager is found.
        QCOMPARE(SdkManagerProgram(fSdk), QString());
        QCOMPARE(AvdManagerProgram(fSdk), QString());

        // The SDK manager may sit in the SDK folder's parent; a plain file
        // that cannot run does not count.
        const auto makeProgram = [](const QString &path, bool executable) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            // Only the owner's execute bit is added; without it the file exists but does not count
            // as a program that can run.
            if (executable)
                file.setPermissions(file.permissions() | QFile::ExeOwner);
        };
        makeProgram(fRoot.filePath(QStringLiteral("SDK Manager")), true);
        // This file is not executable, so AvdManagerProgram still returns empty below while the
        // SDK manager is found in the parent folder.
        makeProgram(fSdk + QStringLiteral("/AVD Manager"), false);
        QCOMPARE(SdkManagerProgram(fSdk), fRoot.filePath(QStringLiteral("SDK Manager")));
        QCOMPARE(AvdManagerProgram(fSdk), QString());
        // Once a runnable SDK Manager exists in the SDK folder itself, it is returned instead of
        // the parent's copy.
        makeProgram(fSdk + QStringLiteral("/SDK Manager"), true);
        makeProgram(fSdk + QStringLiteral("/AVD Manager"), true);
        QCOMPARE(SdkManagerProgram(fSdk), fSdk + QStringLiteral("/SDK Manager"));
        QCOMPARE(AvdManagerProgram(fSdk), fSdk + QStringLiteral("/AVD Manager"));
    }

    // Output as the bridge prints it, through the fake bridge, so the
    // line ends and tabs arrive exactly as a program writes them.
    void listDevices_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QList<TAdbDevice>>("expected");
        // The doubled backslashes keep "\n" as two characters in the row; printf in the script
        // expands them into a real line end.
        QTest::newRow("none") << "List of devices attached\\n\\n" << QList<TAdbDevice>();
        QTest::newRow("LF") << "List of devices attached\\nemulator-5554\\tdevice\\n\\n"
                            << Devices({{"emulator-5554", "device"}});
        QTest::newRow("CR LF")
            << "List of devices "
               "attached\\r\\nemulator-5554\\tdevice\\r\\nR58M12\\tdevice\\r\\n\\r\\n"
            << Devices({{"emulator-5554", "device"}, {"R58M12", "device"}});
        // Bare CR line ends must also split the output into lines.
        QTest::newRow("CR") << "List of devices attached\\remulator-5554\\tdevice\\r"
                            << Devices({{"emulator-5554", "device"}});
        // Daemon start-up lines printed before the heading must not turn into devices; only
        // emulator-5556 is expected.
        QTest::newRow("server starting")
            << "* daemon not running; starting now at tcp:5037\\n* daemon started "
               "successfully\\nList of devices attached\\nemulator-5556\\tdevice\\n"
            << Devices({{"emulator-5556", "device"}});
        QTest::newRow("offline and unauthorized")
            << "List of devices attached\\nemulator-5554\\toffline\\n0123ABC\\tunauthorized\\n"
               "R58M12\\tdevice\\n"
            << Devices({{"emulator-5554", "offline"},
                        {"0123ABC", "unauthorized"},
                        {"R58M12", "device"}});
        // A state may contain spaces; everything after the tab is kept as the state.
        QTest::newRow("no permissions")
            << "List of devices attached\\n0123ABC\\tno permissions (user in plugdev group)\\n"
            << Devices({{"0123ABC", "no permissions (user in plugdev group)"}});
    }

    void listDevices()
    {
        QFETCH(QString, output);
        QFETCH(QList<TAdbDevice>, expected);
        qputenv("FAKE_ADB_DEVICES", output.toUtf8());
        const QList<TAdbDevice> devices = ListAdbDevices(AdbProgram(fSdk));
        QCOMPARE(Describe(devices), Describe(expected));
        // isReady must hold exactly when the state is "device"; the offline, unauthorized and
        // no-permissions rows check the false case.
        for (const TAdbDevice &device : devices)
            QCOMPARE(device.isReady(), device.state == QLatin1String("device"));
    }

    void listingStopsAtTheTimeLimit()
    {
        // The script sleeps 20 s, far beyond the 500 ms limit passed below; the 5 s bound
        // afterwards shows the call gave up instead of waiting for the script.
        qputenv("FAKE_ADB_SLEEP", "20");
        QElapsedTimer clock;
        clock.start();
        try {
            ListAdbDevices(AdbProgram(fSdk), 500);
            QFAIL("a silent bridge gave a list");
        } catch (const TError &error) {
            // The thrown message must say the bridge did not answer; the message itself is printed
            // when it does not.
            QVERIFY2(error.message().contains(QLatin1String("did not answer")),
                     qPrintable(error.message()));
        }
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void missingBridgeIsAnError()
    {
        // Both an empty program path and a path that does not exist must throw TError rather than
        // return an empty list.
        QVERIFY_THROWS_EXCEPTION(TError, ListAdbDevices(QString()));
        QVERIFY_THROWS_EXCEPTION(TError,
                                 ListAdbDevices(fRoot.filePath(QStringLiteral("nothing/adb"))));
    }

    void install_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("success") << "Performing Streamed Install\\nSuccess\\n" << 0 << true;
        QTest::newRow("success CR LF") << "Performing Streamed Install\\r\\nSuccess\\r\\n"
                                       << 0 << true;
        QTest::newRow("failure, exit 1")
            << "Performing Streamed Install\\nadb: failed to install app.apk: Failure "
               "[INSTALL_FAILED_UPDATE_INCOMPATIBLE: Package com.korvane.x signatures do not "
               "match]\\n"
            << 1 << false;
        // Older bridges print the failure and still end with 0.
        QTest::newRow("failure, exit 0")
            << "\\tpkg: /data/local/tmp/app.apk\\nFailure [INSTALL_FAILED_OLDER_SDK]\\n"
            << 0 << false;
        // A vanished device gives a failure even though the script prints only an error line.
        QTest::newRow("device gone") << "error: device 'emulator-5554' not found\\n" << 1 << false;
        // Exit code 0 with no output is not a success; the next row shows that "Success" with exit
        // code 1 is not one either.
        QTest::newRow("silent exit 0") << "" << 0 << false;
        QTest::newRow("success but exit 1") << "Success\\n" << 1 << false;
    }

    void install()
    {
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(bool, succeeded);
        qputenv("FAKE_ADB_INSTALL", output.toUtf8());
        // Only the script's -s branch uses this code; the devices branch always exits 0.
        qputenv("FAKE_ADB_EXIT", QByteArray::number(exitCode));
        const QString apk = fRoot.filePath(QStringLiteral("my app.apk"));
        const TAdbInstallResult result =
            InstallWithAdb(AdbProgram(fSdk), QStringLiteral("emulator-5554"), apk);
        QCOMPARE(result.succeeded, succeeded);
        // Output is required only when the script printed something; the silent row may give an
        // empty output.
        if (!output.isEmpty())
            QVERIFY(!result.output.isEmpty());
        QFile log(fLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log holds a single call, so an install goes straight to "-s serial install -r path"
        // without listing devices first; trimmed drops the newline that echo adds.
        QCOMPARE(QString::fromUtf8(log.readAll()).trimmed(),
                 QStringLiteral("-s emulator-5554 install -r ") + apk);
    }

    void installThatCannotStartFails()
    {
        // The program does not exist, so no process can start; the result must still be a failure
        // and must carry some output text.
        const TAdbInstallResult result =
            InstallWithAdb(fRoot.filePath(QStringLiteral("nothing/adb")), QStringLiteral("x"),
                           QStringLiteral("a.apk"));
        QVERIFY(!result.succeeded);
        QVERIFY(!result.output.isEmpty());
    }

    // The real bridge with no device attached lists none, and the headless
    // command says so.
    void realAdbWithoutDevice()
    {
        const QString sdk = QStringLiteral("/usr/lib/android-sdk");
        const QString adb = AdbProgram(sdk);
        // Looks for adb under the Debian SDK path; when it is absent, a developer's machine skips
        // the test and CI fails it.
        if (adb.isEmpty())
            SKIP_OR_FAIL_IN_CI("Debian's adb is not installed");
        // The 60 s limit leaves time for the real bridge to start its daemon.
        const QList<TAdbDevice> devices = ListAdbDevices(adb, 60000);
        // With any device attached, the expected "No device connected" would not hold, so the test
        // skips.
        if (!devices.isEmpty())
            QSKIP("a device is attached to this machine");

        QProcess cli;
        cli.start(QStringLiteral(VELLUMET_BINARY_DIR "/bin/vellumet-cli"),
                  {QStringLiteral("devices"), QStringLiteral("--android-sdk"), sdk});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()).trimmed(),
                 QStringLiteral("No device connected"));

        // With no device attached, install must end with code 1 and report "No device connected"
        // on standard error.
        cli.start(QStringLiteral(VELLUMET_BINARY_DIR "/bin/vellumet-cli"),
                  {QStringLiteral("install"), QStringLiteral("--apk"),
                   QStringLiteral(VELLUMET_BINARY_DIR "/bin/vellumet-cli"),
                   QStringLiteral("--android-sdk"), sdk});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(cli.readAllStandardError().contains("No device connected"));
    }

    // The headless commands on the fake bridge: one line per device, and an
    // install that fails on any device ends with a non-zero code.
    void cliCommands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("install");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("log");
        const QString apk = QStringLiteral(VELLUMET_BINARY_DIR "/bin/vellumet-cli");
        // Each row's log is the expected call log with its lines joined by "|"; listing devices
        // makes a single "devices" call.
        QTest::newRow("devices") << QStringList{QStringLiteral("devices")} << "" << 0 << "devices";
        // Without --serial the install goes to R58M12, the only device in state "device"; the
        // offline emulator is passed over.
        QTest::newRow("install on the ready one")
            << QStringList{QStringLiteral("install"), QStringLiteral("--apk"), apk} << "Success\\n"
            << 0 << "devices|-s R58M12 install -r " + apk;
        QTest::newRow("install on the one named")
            << QStringList{QStringLiteral("install"), QStringLiteral("--apk"), apk,
                           QStringLiteral("--serial"), QStringLiteral("R58M12")}
            << "Success\\n"
            << 0 << "devices|-s R58M12 install -r " + apk;
        // The install call does run, but the failure output makes the command exit with 1.
        QTest::newRow("install fails")
            << QStringList{QStringLiteral("install"), QStringLiteral("--apk"), apk,
                           QStringLiteral("--serial"), QStringLiteral("R58M12")}
            << "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\\n"
            << 1 << "devices|-s R58M12 install -r " + apk;
        // Naming the offline emulator ends with code 1, and the log shows only the listing, no
        // install call.
        QTest::newRow("offline one named")
            << QStringList{QStringLiteral("install"), QStringLiteral("--apk"), apk,
                           QStringLiteral("--serial"), QStringLiteral("emulator-5554")}
            << "Success\\n"
            << 1 << "devices";
    }

    void cliCommands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, install);
        QFETCH(int, exitCode);
        QFETCH(QString, log);
        // These are real CR LF and tab bytes, not escapes; with no % or backslash in the string,
        // printf passes it through unchanged.
        qputenv("FAKE_ADB_DEVICES",
                "List of devices attached\r\nemulator-5554\toffline\r\nR58M12\tdevice\r\n\r\n");
        qputenv("FAKE_ADB_INSTALL", install.toUtf8());
        QProcess cli;
        cli.start(QStringLiteral(VELLUMET_BINARY_DIR "/bin/vellumet-cli"),
                  arguments + QStringList{QStringLiteral("--android-sdk"), fSdk});
        QVERIFY(cli.waitForFinished(60000));
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        // On a wrong exit code, the command's standard output and error are printed.
        QVERIFY2(cli.exitCode() == exitCode, qPrintable(out + err));
        if (arguments.first() == QLatin1String("devices"))
            QCOMPARE(out, QStringLiteral("emulator-5554\toffline\nR58M12\tdevice\n"));
        QFile file(fLog);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Joining the log lines with "|" gives the row's form, for example "devices|-s R58M12
        // install -r " followed by the apk path.
        QCOMPARE(QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n')).join('|'),
                 log);
    }

private:
    // Holds the fake SDK and the log for every test in this object and is removed together with
    // it.
    QTemporaryDir fRoot;
    QString fSdk;
    QString fLog;
};

QTEST_GUILESS_MAIN(TestAdbTool)
#include "tst_adbtool.moc"
