#pragma once

#include <QList>
#include <QString>
#include <atomic>

// Trying an app on a device through the SDK's debug bridge "adb". Every call
// blocks until the bridge answers, so the window runs them on a worker.

// A device as the bridge lists it: its serial and its state ("device" when
// ready; "offline", "unauthorized", "recovery" and the like otherwise).
struct TAdbDevice
{
    QString serial;
    QString state;
    bool isReady() const { return state == QLatin1String("device"); }
};

// The bridge of the SDK folder (platform-tools/adb); empty when the folder
// is not set or has no bridge.
QString AdbProgram(const QString &androidSdk);
// The SDK's manager programs; empty when the SDK has none. The SDK manager is
// also looked for in the SDK folder's parent.
QString SdkManagerProgram(const QString &androidSdk);
QString AvdManagerProgram(const QString &androidSdk);

// The devices of "adb devices" output: lines may end in LF, CR LF or CR; the
// heading and the server's start-up notes are skipped.
QList<TAdbDevice> ParseAdbDevices(const QString &output);

// How long a listing may take before the bridge is stopped.
const int kAdbListTimeoutMs = 15000;
// How long one installation may take.
const int kAdbInstallTimeoutMs = 300000;

// Runs "adb devices" in the bridge's folder. Throws TError (message table
// entry 219) when the bridge cannot be started, fails or does not answer in
// time.
QList<TAdbDevice> ListAdbDevices(const QString &adb, int timeoutMs = kAdbListTimeoutMs,
                                 const std::atomic_bool *cancel = nullptr);

struct TAdbInstallResult
{
    bool succeeded = false;
    // What the bridge printed, or why it could not run.
    QString output;
};

// True when the bridge's answer to an installation reports success: exit
// code 0, a "Success" line and no failure line.
bool AdbInstallSucceeded(int exitCode, const QString &output);

// Installs the package on the device, replacing an installed app of the
// same package and keeping its data (adb -s SERIAL install -r APK). Never
// throws: a bridge that cannot run gives a failed result saying why.
TAdbInstallResult InstallWithAdb(const QString &adb, const QString &serial, const QString &apk,
                                 int timeoutMs = kAdbInstallTimeoutMs,
                                 const std::atomic_bool *cancel = nullptr);

// Starts the bridge's background server without waiting, so that the first
// listing finds it running.
void StartAdbServer(const QString &androidSdk);
