/*
 * Runs the bridge's device listing and app installation on worker threads made with
 * QThread::create, one slot per kind. Each worker posts its results to this object's thread
 * through queued invokeMethod calls, and only there are the busy flags cleared and the signals
 * emitted. A shared cancel flag is captured by every worker and every posted result. Stop raises
 * it, joins both workers and installs a fresh flag, so results from before the stop are dropped.
 */
#include "ui/devicetesting.h"

#include "toolchain/apperror.h"

#include <QThread>

TAdbTool::TAdbTool(QObject *parent) : QObject(parent)
{
    // Registering the list type lets it travel as a signal argument across queued connections.
    qRegisterMetaType<QList<TAdbDevice>>();
}

TAdbTool::~TAdbTool()
{
    Stop();
}

void TAdbTool::Reap(std::unique_ptr<QThread> &thread)
{
    if (thread) {
        thread->wait();
        thread.reset();
    }
}

bool TAdbTool::listVirtualDevices(const QString &androidSdk)
{
    const QString adb = AdbProgram(androidSdk);
    if (fListing || adb.isEmpty())
        return false;
    // Its result has been delivered, so it is at its very end.
    Reap(fListThread);
    fListing = true;
    // The worker and its posted lambdas keep their own copy of the shared pointer, so the flag
    // they test outlives a Stop that replaces fCancel.
    const std::shared_ptr<std::atomic_bool> cancel = fCancel;
    fListThread.reset(QThread::create([this, adb, cancel] {
        QList<TAdbDevice> devices;
        QString error;
        try {
            devices = ListAdbDevices(adb, kAdbListTimeoutMs, cancel.get());
        } catch (const TError &e) {
            error = e.message();
        }
        QMetaObject::invokeMethod(
            this,
            [this, devices, error, cancel] {
                // A raised flag means Stop has already cleared fListing. Dropping the stale result
                // keeps it from clearing the flag of a listing started after the stop.
                if (cancel->load())
                    return;
                fListing = false;
                emit devicesListed(devices, error);
            },
            Qt::QueuedConnection);
    }));
    fListThread->start();
    return true;
}

bool TAdbTool::installToDevices(const QString &androidSdk, const QStringList &serials,
                                const QString &apkFile)
{
    const QString adb = AdbProgram(androidSdk);
    if (fInstalling || adb.isEmpty())
        return false;
    Reap(fInstallThread);
    fInstalling = true;
    const std::shared_ptr<std::atomic_bool> cancel = fCancel;
    fInstallThread.reset(QThread::create([this, adb, serials, apkFile, cancel] {
        // Counts the devices whose install did not succeed; for example, three serials with one
        // failure end in installFinished(1).
        int failures = 0;
        for (const QString &serial : serials) {
            // Checked before each device, so a stop ends the loop at the next serial; no
            // installFinished is posted in that case.
            if (cancel->load())
                return;
            const TAdbInstallResult result =
                InstallWithAdb(adb, serial, apkFile, kAdbInstallTimeoutMs, cancel.get());
            if (!result.succeeded)
                ++failures;
            QMetaObject::invokeMethod(
                this,
                [this, serial, result, cancel] {
                    if (!cancel->load())
                        emit deviceInstalled(serial, result.succeeded, result.output);
                },
                Qt::QueuedConnection);
        }
        // Posted after every per-device result from this worker, so queued order delivers
        // installFinished last.
        QMetaObject::invokeMethod(
            this,
            [this, failures, cancel] {
                if (cancel->load())
                    return;
                fInstalling = false;
                emit installFinished(failures);
            },
            Qt::QueuedConnection);
    }));
    fInstallThread->start();
    return true;
}

void TAdbTool::Stop()
{
    // Raised before the waits below, because the workers test it between devices and pass it to
    // the bridge calls.
    fCancel->store(true);
    Reap(fListThread);
    Reap(fInstallThread);
    fListing = false;
    fInstalling = false;
    // Results posted before the stop carry the raised flag and are dropped;
    // later work gets a fresh one.
    fCancel = std::make_shared<std::atomic_bool>(false);
}
