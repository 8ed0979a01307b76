#pragma once

#include "toolchain/adbtool.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

class QThread;

// Lists devices and installs apps through the SDK's bridge, each on a worker
// thread of its own, so the window never waits for a device. Results arrive
// by queued signals on the thread that owns this object. One listing and
// one installation run at a time.
class TAdbTool : public QObject
{
    Q_OBJECT

public:
    explicit TAdbTool(QObject *parent = nullptr);
    // Stops and waits for the workers.
    ~TAdbTool() override;

    // Starts listing the devices of the SDK's bridge; false when a listing
    // already runs (its result will come) or the SDK has no bridge.
    bool listVirtualDevices(const QString &androidSdk);
    // Starts installing the app on each device in turn; false when an
    // installation already runs or the SDK has no bridge.
    bool installToDevices(const QString &androidSdk, const QStringList &serials,
                          const QString &apkFile);
    // True from the start until the result was delivered.
    bool isBusy() const { return fInstalling; }
    bool isListing() const { return fListing; }
    // Stops the bridge programs the workers wait for and waits for the
    // workers to end. No signal comes afterwards.
    void Stop();

signals:
    // The devices, or the reason there is no list.
    void devicesListed(const QList<TAdbDevice> &devices, const QString &error);
    // The bridge's answer for one device.
    void deviceInstalled(const QString &serial, bool succeeded, const QString &output);
    void installFinished(int failures);

private:
    // Waits for the worker to end and drops it.
    static void Reap(std::unique_ptr<QThread> &thread);

    std::unique_ptr<QThread> fListThread;
    std::unique_ptr<QThread> fInstallThread;
    bool fListing = false;
    bool fInstalling = false;
    std::shared_ptr<std::atomic_bool> fCancel = std::make_shared<std::atomic_bool>(false);
};
