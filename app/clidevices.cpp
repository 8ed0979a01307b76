/*
 * Runs the "devices" and "install" commands over the Android debug bridge. Both choose the adb
 * program the same way through ChosenAdb, from a given SDK or else the first of several fallbacks,
 * and ask it for the devices. "install" then installs the app file on each ready device, or only
 * on the one named, and counts successes and failures to choose the exit code. Messages come from
 * the program's message table, with English fallbacks.
 */
#include "app/clicommands.h"

#include "persist/language.h"
#include "persist/messagetable.h"
#include "toolchain/adbtool.h"
#include "toolchain/apperror.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Shared by both commands, so they accept the same --android-sdk and --help options.
const QCommandLineOption kSdkOption(QStringLiteral("android-sdk"),
                                    QStringLiteral("The Android SDK folder."),
                                    QStringLiteral("DIR"));
const QCommandLineOption kHelpOption(QStringLiteral("help"), QStringLiteral("Show this help."));

// The SDK folder of the adb found on the search path, as Debian lays it
// out: <sdk>/platform-tools/adb.
QString SdkOfSearchPathAdb()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("adb"));
    if (found.isEmpty())
        return QString();
    // Links are resolved first, so a link to the adb inside an SDK's platform-tools folder leads
    // to that SDK.
    QDir folder = QFileInfo(QFileInfo(found).canonicalFilePath()).dir();
    if (folder.dirName() == QLatin1String("platform-tools") && folder.cdUp())
        return folder.absolutePath();
    return QString();
}

// The bridge of the SDK given, else of the desktop program's SDK, the
// environment's SDK or the adb on the search path, whichever has one first.
QString ChosenAdb(const QString &givenSdk)
{
    // A given SDK without adb is an error rather than a fallback, so the user's choice is never
    // silently replaced.
    if (!givenSdk.isEmpty()) {
        const QString adb = AdbProgram(givenSdk);
        if (adb.isEmpty())
            throw TError(QStringLiteral("%1 has no platform-tools/adb.").arg(givenSdk));
        return adb;
    }
    // Tried in order; the first candidate for which AdbProgram returns a path wins.
    for (const QString &sdk : {DesktopAndroidSdk(), qEnvironmentVariable("ANDROID_SDK_ROOT"),
                               qEnvironmentVariable("ANDROID_HOME"), SdkOfSearchPathAdb()}) {
        const QString adb = AdbProgram(sdk);
        if (!adb.isEmpty())
            return adb;
    }
    throw TError(QStringLiteral("No Android SDK with platform-tools/adb was found; "
                                "give one with --android-sdk."));
}

// Serial and state separated by a tab, for example "emulator-5554" then a tab and "device".
QString DeviceText(const TAdbDevice &device)
{
    return device.serial + QLatin1Char('\t') + device.state;
}

} // namespace

QString DevicesCommandHelp()
{
    return QStringLiteral(
        R"(vellumet-cli devices [--android-sdk DIR]
  Lists the connected devices and running emulators, one line each: serial,
  a tab and the state ("device" when ready for installation).
  --android-sdk DIR      the Android SDK folder (default: the desktop
                         program's setting, ANDROID_SDK_ROOT, ANDROID_HOME,
                         then the SDK of the adb found on the search path)
)");
}

QString InstallCommandHelp()
{
    return QStringLiteral(
        R"(vellumet-cli install --apk FILE.apk [--serial S] [--android-sdk DIR]
  Installs the app on every ready device, or on the one named, replacing an
  installed copy and keeping its data. Ends with a non-zero code when an
  installation failed or no device was ready.
  --apk FILE.apk         the app file
  --serial S             only this device
  --android-sdk DIR      the Android SDK folder, as for "devices"
)");
}

int RunDevicesCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions({kSdkOption, kHelpOption});
    QString error;
    bool helpOnly = false;
    const bool parsed =
        ReadCommandLine(parser, QStringLiteral("devices"), arguments, {}, error, helpOnly);
    const int finished =
        FinishCommandLine(QStringLiteral("devices"), parsed, error, helpOnly, DevicesCommandHelp());
    if (finished >= 0)
        return finished;
    LoadProgramMessageTable();
    // Failing to find adb becomes a message on standard error and exit code 1.
    return RunReportingErrors([&] {
        const QList<TAdbDevice> devices = ListAdbDevices(ChosenAdb(parser.value(kSdkOption)));
        QTextStream out(stdout);
        // For a listing, no device is not an error: the message goes to standard output and the
        // exit code stays 0.
        if (devices.isEmpty())
            out << FormatMessageOr(135, {}, QStringLiteral("No device connected")) << Qt::endl;
        for (const TAdbDevice &device : devices)
            out << DeviceText(device) << Qt::endl;
    });
}

int RunInstallCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption apkOption(QStringLiteral("apk"), QStringLiteral("The app file."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption serialOption(QStringLiteral("serial"),
                                          QStringLiteral("Only this device."), QStringLiteral("S"));
    parser.addOptions({apkOption, serialOption, kSdkOption, kHelpOption});
    QString error;
    bool helpOnly = false;
    const bool parsed = ReadCommandLine(parser, QStringLiteral("install"), arguments,
                                        {QStringLiteral("apk")}, error, helpOnly);
    const int finished =
        FinishCommandLine(QStringLiteral("install"), parsed, error, helpOnly, InstallCommandHelp());
    if (finished >= 0)
        return finished;
    LoadProgramMessageTable();
    // Made absolute before the work, so messages and the installation see the full path.
    const QString apk =
        QDir::toNativeSeparators(QFileInfo(parser.value(apkOption)).absoluteFilePath());
    const QString serial = parser.value(serialOption);
    return RunReportingErrors([&] {
        if (!QFileInfo(apk).isFile())
            throw TError(QStringLiteral("%1: no such file.").arg(apk));
        const QString adb = ChosenAdb(parser.value(kSdkOption));
        QTextStream out(stdout);
        QTextStream err(stderr);
        int installed = 0;
        int failed = 0;
        // Devices that do not match the serial are skipped without being counted, so a serial that
        // is not connected leaves both counts at zero.
        for (const TAdbDevice &device : ListAdbDevices(adb)) {
            if (!serial.isEmpty() && device.serial != serial)
                continue;
            // A device that is not ready is reported on standard error. It counts as a failure
            // only when it was named with --serial.
            if (!device.isReady()) {
                err << FormatMessageOr(218, {device.serial, device.state},
                                       QStringLiteral("%s (%s: cannot be installed to)"))
                    << Qt::endl;
                // Only the device asked for by name was meant to get the app.
                if (!serial.isEmpty())
                    ++failed;
                continue;
            }
            out << FormatMessageOr(137, {apk, device.serial},
                                   QStringLiteral("Installing %s on %s..."))
                << Qt::endl;
            const TAdbInstallResult result = InstallWithAdb(adb, device.serial, apk);
            // adb's own output, trimmed, is shown for every device, whether the installation
            // succeeded or not.
            out << result.output.trimmed() << Qt::endl;
            if (result.succeeded) {
                ++installed;
                out << FormatMessageOr(216, {device.serial},
                                       QStringLiteral("The app was installed on %s."))
                    << Qt::endl;
            } else {
                ++failed;
                err << FormatMessageOr(217, {device.serial},
                                       QStringLiteral("The installation on %s failed."))
                    << Qt::endl;
            }
        }
        // Nothing was tried: without a serial, no ready device was found; with a serial, the named
        // device is not in the list at all, since a named but unready one was already counted as
        // failed.
        if (installed + failed == 0)
            throw TError(serial.isEmpty()
                             ? FormatMessageOr(135, {}, QStringLiteral("No device connected"))
                             : QStringLiteral("The device %1 is not connected.").arg(serial));
        // With three ready devices and one failure this reports "1 of 3 installations failed." and
        // exit code 1.
        if (failed > 0)
            throw TError(QStringLiteral("%1 of %2 installations failed.")
                             .arg(failed)
                             .arg(installed + failed));
    });
}
