#include "model/gifembeddedinfo.h"

#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTimer>

namespace {

// Frame folder name -> the GIF whose frames it holds, for this run. Frame
// folders are named after the GIF's file title, and two different GIFs with
// the same title must not replace each other's frames.
QHash<QString, QString> &FrameFolderOwners()
{
    static QHash<QString, QString> owners;
    return owners;
}

QString SourceKey(const QString &gifPath)
{
    const QFileInfo info(gifPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Private to this process, so no other program can plant a link there or
// empty a folder another copy of the program is using.
QString GifExtractRoot()
{
    return GetPrivateTempFolder() + QStringLiteral("gifExtract") + QDir::separator();
}

} // namespace

TGifEmbeddedInfo::TGifEmbeddedInfo() = default;

TGifEmbeddedInfo::~TGifEmbeddedInfo()
{
    stopTimer();
}

void TGifEmbeddedInfo::Copy(const TGifEmbeddedInfo &info)
{
    TEmbeddedInfo::Copy(info);
    fResourceFile = info.fResourceFile;
    setInterval(info.fInterval);
    fFrames.append(info.fFrames);
}

void TGifEmbeddedInfo::setResourceFile(const QString &value)
{
    fResourceFile = value;
    if (!value.isEmpty() && QFileInfo(value).isFile()) {
        extractFrames(value);
        startTimer();
    } else {
        stopTimer();
    }
}

void TGifEmbeddedInfo::setInterval(int value)
{
    fInterval = value;
    if (!fTimer)
        return;
    fTimer->stop();
    fTimer->setInterval(value);
    if (value > 0)
        fTimer->start();
}

QString TGifEmbeddedInfo::FrameFolder(const QString &gifPath)
{
    const QString title = QFileInfo(gifPath).completeBaseName();
    // An empty title would make the frame folder the shared root itself.
    const QString base = title.isEmpty() ? QStringLiteral("_") : title;
    const QString source = SourceKey(gifPath);
    QHash<QString, QString> &owners = FrameFolderOwners();
    QString name = base;
    for (int n = 2; owners.contains(name) && owners.value(name) != source; ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    owners.insert(name, source);
    return GifExtractRoot() + name + QDir::separator();
}

void TGifEmbeddedInfo::extractFrames(const QString &gifPath)
{
    fFrames.clear();
    fFrameIndex = 0;

    QImageReader reader(gifPath);
    int count = 0;
    if (reader.canRead()) {
        count = reader.imageCount();
        // Formats without animation report no count but still hold one picture.
        if (count <= 0)
            count = 1;
    }

    const QString folder = FrameFolder(gifPath);
    // Whatever holds the folder's name goes; a link goes as a link.
    const QFileInfo existing(ExcludeBackslash(folder));
    bool emptied = true;
    if (existing.isSymLink() || existing.isFile())
        emptied = QFile::remove(existing.filePath());
    else if (existing.isDir())
        emptied = DeleteFolder(folder);
    if (!emptied)
        throw TError(QStringLiteral("Cannot empty the folder %1").arg(folder));
    if (!QDir().mkpath(folder))
        throw TError(QStringLiteral("Cannot create the folder %1").arg(folder));

    const QString title = QFileInfo(gifPath).completeBaseName();
    for (int i = 0; i < count; ++i) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        const QString framePath = folder + title + QString::number(i) + QStringLiteral(".png");
        QImageWriter writer(framePath, "png");
        if (!writer.write(frame))
            throw TError(QStringLiteral("%1: %2").arg(framePath, writer.errorString()));
        fFrames.append(framePath);
    }
}

void TGifEmbeddedInfo::startTimer()
{
    if (fTimer)
        return;
    fTimer = new QTimer;
    fTimer->setInterval(fInterval);
    QObject::connect(fTimer, &QTimer::timeout, fTimer, [this] { timerTick(); });
    if (fInterval > 0)
        fTimer->start();
}

void TGifEmbeddedInfo::stopTimer()
{
    dropTimer();
}

void TGifEmbeddedInfo::dropTimer()
{
    QTimer *timer = fTimer;
    if (!timer)
        return;
    fTimer = nullptr;
    timer->stop();
    // Inside a tick the timer is still delivering its timeout.
    if (fInTick)
        timer->deleteLater();
    else
        delete timer;
}

void TGifEmbeddedInfo::timerTick()
{
    if (!fOnFrameChanged || fFrames.isEmpty())
        return;
    const int count = frameCount();
    fFrameIndex = (fFrameIndex >= 0 && fFrameIndex < count - 1) ? fFrameIndex + 1 : 0;

    // The handler may stop this animation or free this object.
    const TOnFrameChanged handler = fOnFrameChanged;
    const std::weak_ptr<int> alive = fAlive;
    fInTick = true;
    handler(objectId(), fFrames.at(fFrameIndex));
    if (alive.expired())
        return;
    fInTick = false;
}

void TGifEmbeddedInfo::addFrame(const QString &frameFile)
{
    fFrames.append(frameFile);
}

void TGifEmbeddedInfo::clearFrame()
{
    fFrames.clear();
}

QString TGifEmbeddedInfo::getFrame(int hobj) const
{
    return fFrames.value(hobj);
}

QString TGifEmbeddedInfo::getFrameBitmap() const
{
    return fFrames.value(fFrameIndex);
}
