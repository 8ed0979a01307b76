#pragma once

#include "model/embeddedinfo.h"

#include <QStringList>
#include <functional>
#include <memory>

class QTimer;

// Called at each animation step with the object's preview handle and the
// picture file of the frame now shown.
using TOnFrameChanged = std::function<void(int objectId, const QString &frameFile)>;

// An animated GIF. Setting the file extracts its frames as PNG pictures into
// the temporary folder and starts a timer that steps through them; the
// preview draws each frame it is handed through OnFrameChanged. The timer
// runs on the thread's event loop, so the object lives on the UI thread.
class TGifEmbeddedInfo : public TEmbeddedInfo
{
public:
    TGifEmbeddedInfo();
    ~TGifEmbeddedInfo() override;

    // File, interval and frame paths; not the timer, position or callback.
    void Copy(const TGifEmbeddedInfo &info);

    const QString &resourceFile() const { return fResourceFile; }
    // An existing file has its frames extracted and its animation started;
    // a missing one stops the animation and keeps the old frames. Throws
    // TError when a frame cannot be written.
    void setResourceFile(const QString &value);
    int interval() const { return fInterval; }
    // Retunes a running animation at once. A value of 0 or less keeps the
    // animation from stepping.
    void setInterval(int value);

    int frameIndex() const { return fFrameIndex; }
    void setFrameIndex(int value) { fFrameIndex = value; }
    const QStringList &frames() const { return fFrames; }

    const TOnFrameChanged &OnFrameChanged() const { return fOnFrameChanged; }
    void setOnFrameChanged(TOnFrameChanged handler) { fOnFrameChanged = std::move(handler); }

    // Empties the frame list and fills it from the GIF at gifPath. A file that
    // cannot be decoded gives no frames. Throws TError when a frame cannot
    // be written.
    void extractFrames(const QString &gifPath);
    // The folder the frames of gifPath go to: the temporary folder +
    // "korvane/Vellumet/gifExtract/" + the file title. A different GIF with the
    // same title gets a folder of its own ("<title>_<n>"), so one object's
    // extraction never overwrites the frames of another.
    static QString FrameFolder(const QString &gifPath);

    // Starts stepping unless a timer already exists.
    void startTimer();
    // Stops stepping and drops the timer; safe inside OnFrameChanged.
    void stopTimer();
    // True while the object has an animation timer.
    bool isAnimating() const { return fTimer != nullptr; }
    const QTimer *timer() const { return fTimer; }
    // One animation step: advances frameIndex and reports the frame. Does
    // nothing without a handler or without frames.
    void timerTick();

    void addFrame(const QString &frameFile);
    void clearFrame();
    int frameCount() const { return int(fFrames.size()); }
    // The frame path at that position; empty text outside the list.
    QString getFrame(int hobj) const;
    // The frame path at frameIndex; empty text when there is none.
    QString getFrameBitmap() const;

private:
    void dropTimer();

    QString fResourceFile;
    QTimer *fTimer = nullptr;
    int fFrameIndex = 0;
    QStringList fFrames;
    int fInterval = 100;
    TOnFrameChanged fOnFrameChanged;
    bool fInTick = false;
    // Lets a tick notice that its handler freed this object.
    std::shared_ptr<int> fAlive = std::make_shared<int>(0);
};
