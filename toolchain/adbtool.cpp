/*
 * Finds the SDK's bridge and manager programs, then runs the bridge as a child process to list
 * devices and install packages. Each blocking call creates a TDeadline whose watcher thread raises
 * a stop flag when time runs out or the caller's cancel flag is set, and RunAndCapture receives
 * that flag. The deadline is destroyed, which joins its thread, before the result is judged. A
 * timeout is therefore reported ahead of any exit code. A listing that fails throws a TError built
 * from entry 219, while an installation that fails comes back as a result.
 */
#include "toolchain/adbtool.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/process.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const int kListFailedEntry = 219;

// Windows programs carry ".exe"; elsewhere the bare name must be an executable file. A folder, a
// missing path or a file without execute permission gives empty text, which callers read as "not
// found".
QString ExecutableIn(const QString &folder, const QString &name)
{
#ifdef Q_OS_WIN
    const QString path = QDir(folder).filePath(name + QStringLiteral(".exe"));
#else
    const QString path = QDir(folder).filePath(name);
#endif
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? QDir::toNativeSeparators(path) : QString();
}

QString ListFailed(const QString &reason)
{
    // The reason is the entry's single argument; the English text with its one %s placeholder is
    // passed alongside it.
    return FormatMessageOr(kListFailedEntry, {reason},
                           QStringLiteral("The list of devices could not be read: %s"));
}

// Sets its flag when the time is up or the caller's own flag is set, so that
// the process runner stops the program it waits for.
class TDeadline
{
public:
    // The watcher checks again within 50 ms each time, so a cancel is noticed about that quickly.
    // A timeoutMs of zero or less stops on the first check. A spurious wake-up does no harm,
    // because the loop re-reads the clock and both flags.
    TDeadline(int timeoutMs, const std::atomic_bool *cancel)
        : fWatcher([this, timeoutMs, cancel] {
              const auto end =
                  std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
              std::unique_lock<std::mutex> lock(fMutex);
              while (!fDone) {
                  if (std::chrono::steady_clock::now() >= end) {
                      // This is set before the stop flag, so a caller whose run ended because of
                      // the stop already reads expired() as true.
                      fExpired = true;
                      fStop = true;
                      return;
                  }
                  if (cancel && cancel->load()) {
                      fStop = true;
                      return;
                  }
                  fWake.wait_for(lock, std::chrono::milliseconds(50));
              }
          })
    {}
    // Setting fDone under the mutex and notifying ends the wait at once rather than after up to 50
    // ms. The join must follow, because the thread's lambda uses this object's members.
    ~TDeadline()
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fDone = true;
        }
        fWake.notify_all();
        fWatcher.join();
    }
    TDeadline(const TDeadline &) = delete;
    TDeadline &operator=(const TDeadline &) = delete;

    const std::atomic_bool *flag() const { return &fStop; }
    bool expired() const { return fExpired.load(); }

private:
    std::atomic_bool fStop{false};
    std::atomic_bool fExpired{false};
    std::mutex fMutex;
    std::condition_variable fWake;
    bool fDone = false;
    // It is declared last, so the thread starts only after the mutex, condition variable and flags
    // it uses are built. Declaring it earlier would let the thread touch members that do not yet
    // exist.
    std::thread fWatcher;
};

QString Seconds(int milliseconds)
{
    // Rounds up to whole seconds: 15000 gives "15", 1500 gives "2" and 1 gives "1".
    return QString::number((milliseconds + 999) / 1000);
}

} // namespace

QString AdbProgram(const QString &androidSdk)
{
    if (androidSdk.isEmpty())
        return QString();
    return ExecutableIn(QDir(androidSdk).filePath(QStringLiteral("platform-tools")),
                        QStringLiteral("adb"));
}

QString SdkManagerProgram(const QString &androidSdk)
{
    if (androidSdk.isEmpty())
        return QString();
    const QString inSdk = ExecutableIn(androidSdk, QStringLiteral("SDK Manager"));
    if (!inSdk.isEmpty())
        return inSdk;
    QDir parent(androidSdk);
    // cdUp fails at a root or when the parent is missing, giving empty text.
    if (!parent.cdUp())
        return QString();
    return ExecutableIn(parent.path(), QStringLiteral("SDK Manager"));
}

QString AvdManagerProgram(const QString &androidSdk)
{
    if (androidSdk.isEmpty())
        return QString();
    return ExecutableIn(androidSdk, QStringLiteral("AVD Manager"));
}

QList<TAdbDevice> ParseAdbDevices(const QString &output)
{
    // CR LF is the first alternative, so it counts as one break rather than two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QList<TAdbDevice> devices;
    for (const QString &raw : output.split(lineEnd)) {
        const QString line = raw.trimmed();
        // The heading, and the notes a freshly started server prints first.
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')) ||
            line.startsWith(QLatin1String("List of devices")))
            continue;
        // The tab is found in the untrimmed line, so "emulator-5554\tdevice" splits into serial
        // "emulator-5554" and state "device". A line with no tab, or one that starts with a tab,
        // is not a device.
        const int tab = raw.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        TAdbDevice device;
        device.serial = raw.left(tab).trimmed();
        device.state = raw.mid(tab + 1).trimmed();
        if (!device.serial.isEmpty())
            devices << device;
    }
    return devices;
}

QList<TAdbDevice> ListAdbDevices(const QString &adb, int timeoutMs, const std::atomic_bool *cancel)
{
    if (adb.isEmpty())
        throw TError(ListFailed(QStringLiteral("the Android SDK folder has no adb")));
    int exitCode = -1;
    QString output;
    bool expired = false;
    {
        TDeadline deadline(timeoutMs, cancel);
        try {
            output = RunAndCapture(adb, {QStringLiteral("devices")}, QFileInfo(adb).absolutePath(),
                                   exitCode, deadline.flag());
        } catch (const TError &error) {
            throw TError(ListFailed(error.message()));
        }
        expired = deadline.expired();
    }
    // This is checked before the exit code; otherwise a bridge stopped by the deadline would be
    // reported by whatever code it ended with.
    if (expired)
        throw TError(ListFailed(
            QStringLiteral("adb did not answer within %1 seconds").arg(Seconds(timeoutMs))));
    if (exitCode != 0)
        throw TError(ListFailed(output.trimmed().isEmpty()
                                    ? QStringLiteral("adb ended with code %1").arg(exitCode)
                                    : output.trimmed()));
    return ParseAdbDevices(output);
}

bool AdbInstallSucceeded(int exitCode, const QString &output)
{
    // Both patterns work line by line. "Performing Streamed Install\nSuccess" with exit code 0
    // passes. The same text with an added "adb: failed to install" line fails. So does a "Success"
    // line followed by more words.
    static const QRegularExpression success(QStringLiteral("^\\s*Success\\s*$"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression failure(
        QStringLiteral("^\\s*(Failure|adb: failed|Error:|error:|Exception)"),
        QRegularExpression::MultilineOption);
    return exitCode == 0 && success.match(output).hasMatch() && !failure.match(output).hasMatch();
}

TAdbInstallResult InstallWithAdb(const QString &adb, const QString &serial, const QString &apk,
                                 int timeoutMs, const std::atomic_bool *cancel)
{
    TAdbInstallResult result;
    int exitCode = -1;
    bool expired = false;
    {
        TDeadline deadline(timeoutMs, cancel);
        try {
            result.output = RunAndCapture(adb,
                                          {QStringLiteral("-s"), serial, QStringLiteral("install"),
                                           QStringLiteral("-r"), apk},
                                          QFileInfo(adb).absolutePath(), exitCode, deadline.flag());
        } catch (const TError &error) {
            result.output = error.message();
            return result;
        }
        expired = deadline.expired();
    }
    if (expired)
        result.output += QStringLiteral("\nadb did not finish within %1 seconds and was stopped.")
                             .arg(Seconds(timeoutMs));
    // A timed-out install counts as failed, whatever the bridge printed before it was stopped. A
    // cancelled one is still judged by its output and exit code.
    result.succeeded = !expired && AdbInstallSucceeded(exitCode, result.output);
    return result;
}

void StartAdbServer(const QString &androidSdk)
{
    const QString adb = AdbProgram(androidSdk);
    if (!adb.isEmpty())
        RunDetached(adb, {QStringLiteral("devices")});
}
