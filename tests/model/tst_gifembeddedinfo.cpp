/*
 * Checks TGifEmbeddedInfo against real GIF files written by WriteAnimatedGif. Loading a file
 * through setResourceFile extracts every frame as a PNG into a folder named after the file's
 * title, under the private temporary folder. Other slots cover missing, undecodable and rewritten
 * files, and show that the object's QTimer steps through the frames and calls the frame-changed
 * handler. initTestCase must run first: it points TMPDIR at fTemp so that all extraction lands in
 * a scratch folder, while the source GIFs are written under fWork. Later slots cover Copy, which
 * takes the data but not the running animation, and the list's startGifs and stopGifs.
 */
#include "model/embeddedinfos.h"
#include "model/gifembeddedinfo.h"
#include "support_gif.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Frame extraction and animation of GIF objects, against real GIF files made
// here and the real temporary folder, pointed into a scratch folder.
class TestGifEmbeddedInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void extractsEveryFrameAsPng();
    void extractionReplacesTheFolder();
    void differentGifsWithOneTitleKeepTheirFrames();
    void plantedLinksAreNeverFollowed_data();
    void plantedLinksAreNeverFollowed();
    void unusableFileKeepsFrames_data();
    void unusableFileKeepsFrames();
    void undecodableFileGivesNoFrames();
    void stepsCycleThroughFrames();
    void noHandlerNeverAdvances();
    void realTimerDrivesHandler();
    void intervalRetunesRunningTimer();
    void intervalAppliesAtNextStart();
    void zeroIntervalNeverSteps();
    void handlerMayStopOrFreeTheObject_data();
    void handlerMayStopOrFreeTheObject();
    void copyTakesDataNotAnimation();
    void listStartsAndStopsItsGifs();

private:
    // Returns the GIF's path with native separators, or an empty string if writing failed, so
    // callers can verify it. Parent folders are created first because the relative paths contain
    // subfolders.
    QString writeGif(const QString &relativePath, const QList<QRgb> &colours);
    QString extractRoot() const;

    // fTemp becomes the process's temporary folder through TMPDIR, and fWork holds the written
    // GIFs. QTemporaryDir removes both when this object is destroyed.
    QTemporaryDir fTemp;
    QTemporaryDir fWork;
};

void TestGifEmbeddedInfo::initTestCase()
{
    QVERIFY(fTemp.isValid());
    QVERIFY(fWork.isValid());
    // On Unix QDir::tempPath reads TMPDIR. The comparison stops the run before any extraction if
    // the variable did not take effect.
    qputenv("TMPDIR", QFile::encodeName(fTemp.path()));
    QCOMPARE(QDir::cleanPath(QDir::tempPath()), QDir::cleanPath(fTemp.path()));
}

QString TestGifEmbeddedInfo::writeGif(const QString &relativePath, const QList<QRgb> &colours)
{
    const QString path = fWork.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WriteAnimatedGif(path, colours))
        return QString();
    return QDir::toNativeSeparators(path);
}

QString TestGifEmbeddedInfo::extractRoot() const
{
    // GetPrivateTempFolder's result is joined directly to the folder name, so the expected paths
    // rely on it ending with a separator.
    return GetPrivateTempFolder() + QStringLiteral("gifExtract") + QDir::separator();
}

void TestGifEmbeddedInfo::extractsEveryFrameAsPng()
{
    const QList<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // The title has an inner dot. The expected names keep "report.final", so only the last suffix
    // is dropped, and each frame is named title + index + ".png".
    const QString gif = writeGif(QStringLiteral("art/report.final.gif"), colours);
    QVERIFY(!gif.isEmpty());

    TGifEmbeddedInfo info;
    info.setResourceFile(gif);

    const QString folder = extractRoot() + QStringLiteral("report.final") + QDir::separator();
    QCOMPARE(info.frames(), QStringList({folder + "report.final0.png", folder + "report.final1.png",
                                         folder + "report.final2.png"}));
    for (int i = 0; i < colours.size(); ++i) {
        const QImage frame(info.getFrame(i));
        QVERIFY2(!frame.isNull(), qPrintable(info.getFrame(i)));
        // Each frame is expected to be 4 by 3 pixels, and the bottom-right pixel (3, 2) must have
        // that frame's colour.
        QCOMPARE(frame.size(), QSize(4, 3));
        QCOMPARE(frame.pixel(3, 2), colours.at(i));
    }
    // Right after loading, the current frame is frame 0 and the timer runs at the default 100 ms.
    QCOMPARE(info.getFrameBitmap(), info.getFrame(0));
    QVERIFY(info.isAnimating());
    QCOMPARE(info.timer()->interval(), 100);
}

void TestGifEmbeddedInfo::extractionReplacesTheFolder()
{
    const QString gif = writeGif(QStringLiteral("replace/shrink.gif"),
                                 {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)});
    TGifEmbeddedInfo info;
    info.setResourceFile(gif);
    QCOMPARE(info.frameCount(), 3);
    const QString folder = extractRoot() + QStringLiteral("shrink") + QDir::separator();
    // A stray file placed in the frame folder shows that a reload empties the folder instead of
    // writing over it.
    QFile stale(folder + QStringLiteral("stale.txt"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    // The same path is rewritten with one frame and the index is moved past it. Reloading must
    // reset the index to 0, leave a single PNG and remove shrink1.png and the stray file.
    QVERIFY(WriteAnimatedGif(gif, {qRgb(9, 9, 9)}));
    info.setFrameIndex(2);
    info.setResourceFile(gif);

    QCOMPARE(info.frames(), QStringList({folder + QStringLiteral("shrink0.png")}));
    QCOMPARE(info.frameIndex(), 0);
    QVERIFY(!QFile::exists(folder + QStringLiteral("shrink1.png")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("stale.txt")));
}

void TestGifEmbeddedInfo::plantedLinksAreNeverFollowed_data()
{
    QTest::addColumn<bool>("inPrivateFolder");
    // Anyone may write the shared temporary folder, where frames once went.
    QTest::newRow("shared temporary folder") << false;
    QTest::newRow("this program's own folder") << true;
}

void TestGifEmbeddedInfo::plantedLinksAreNeverFollowed()
{
    QFETCH(bool, inPrivateFolder);
    // Each row uses its own title, so the two rows' links and folders never collide.
    const QString title = inPrivateFolder ? QStringLiteral("inside") : QStringLiteral("planted");
    const QString victim = fWork.filePath(QStringLiteral("victim-") + title);
    QVERIFY(QDir().mkpath(victim));
    QFile keep(victim + QStringLiteral("/keep.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    // One row plants the link in a folder under the shared temporary folder, the other inside the
    // private extract root, both named with the title that extraction will use.
    const QString root = inPrivateFolder
                             ? extractRoot()
                             : QDir::tempPath() + QStringLiteral("/korvane/Vellumet/gifExtract/");
    QVERIFY(QDir().mkpath(root));
    // If extraction followed this link, it would write into the victim folder or empty it.
    QVERIFY(QFile::link(victim, root + title));

    TGifEmbeddedInfo info;
    info.setResourceFile(writeGif(QStringLiteral("links/") + title + QStringLiteral(".gif"),
                                  {qRgb(1, 1, 1), qRgb(2, 2, 2)}));

    // keep.txt survives, and the frames sit in a folder that is not a link and lies inside the
    // private temporary folder.
    QVERIFY(QFile::exists(victim + QStringLiteral("/keep.txt")));
    QCOMPARE(info.frameCount(), 2);
    const QFileInfo frameFolder(QFileInfo(info.getFrame(0)).absolutePath());
    QVERIFY(!frameFolder.isSymLink());
    QVERIFY2(info.getFrame(0).startsWith(GetPrivateTempFolder()), qPrintable(info.getFrame(0)));
    // These are the group and other bits. The private temporary folder is expected to grant none
    // of them, leaving access to its owner only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(ExcludeBackslash(GetPrivateTempFolder())).permissions() & others,
             QFileDevice::Permissions());
}

void TestGifEmbeddedInfo::differentGifsWithOneTitleKeepTheirFrames()
{
    // Two different files share the title "anim" because only their parent folders differ.
    const QString first =
        writeGif(QStringLiteral("chapter1/anim.gif"), {qRgb(200, 0, 0), qRgb(0, 200, 0)});
    const QString second = writeGif(QStringLiteral("chapter2/anim.gif"), {qRgb(0, 0, 200)});

    TGifEmbeddedInfo one;
    one.setResourceFile(first);
    TGifEmbeddedInfo other;
    other.setResourceFile(second);
    TGifEmbeddedInfo sameAsOne;
    sameAsOne.setResourceFile(first);

    // The first file loaded under a title gets the plain title folder, and loading the same file
    // again reuses those frames. A different file with that title gets another folder, but with
    // the same frame file names.
    QCOMPARE(one.frames().first(),
             extractRoot() + QStringLiteral("anim") + QDir::separator() + "anim0.png");
    QCOMPARE(sameAsOne.frames(), one.frames());
    QVERIFY(QFileInfo(other.frames().first()).absolutePath() !=
            QFileInfo(one.frames().first()).absolutePath());
    QCOMPARE(QFileInfo(other.frames().first()).fileName(), QStringLiteral("anim0.png"));
    // The pixel colours prove that each object's frames came from its own GIF, so the second
    // extraction did not overwrite the first.
    QCOMPARE(QImage(one.getFrame(0)).pixel(0, 0), qRgb(200, 0, 0));
    QCOMPARE(QImage(one.getFrame(1)).pixel(0, 0), qRgb(0, 200, 0));
    QCOMPARE(QImage(other.getFrame(0)).pixel(0, 0), qRgb(0, 0, 200));
}

void TestGifEmbeddedInfo::unusableFileKeepsFrames_data()
{
    QTest::addColumn<QString>("path");
    // Rows: a missing file, an empty path and a folder, none of which can load as a GIF.
    QTest::newRow("missing file") << fWork.filePath(QStringLiteral("nowhere/gone.gif"));
    QTest::newRow("empty path") << QString();
    QTest::newRow("folder") << fWork.path();
}

void TestGifEmbeddedInfo::unusableFileKeepsFrames()
{
    QFETCH(QString, path);
    const QString gif = writeGif(QStringLiteral("keep/keep.gif"), {qRgb(1, 1, 1), qRgb(2, 2, 2)});
    TGifEmbeddedInfo info;
    info.setResourceFile(gif);
    const QStringList frames = info.frames();
    QVERIFY(info.isAnimating());

    // The path is stored anyway and the animation stops, but the earlier frame list is kept.
    info.setResourceFile(path);

    QCOMPARE(info.resourceFile(), path);
    QVERIFY(!info.isAnimating());
    QCOMPARE(info.frames(), frames);
}

void TestGifEmbeddedInfo::undecodableFileGivesNoFrames()
{
    const QString path = fWork.filePath(QStringLiteral("broken.gif"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes begin with a GIF signature but contain nothing else, so the file opens but cannot
    // be decoded.
    file.write("GIF89a but nothing after it");
    file.close();

    TGifEmbeddedInfo info;
    // Unlike the unusable paths above, an undecodable file clears the list, which here held a
    // pre-existing frame.
    info.addFrame(QStringLiteral("old.png"));
    int calls = 0;
    info.setOnFrameChanged([&calls](int, const QString &) { ++calls; });
    info.setResourceFile(path);

    QCOMPARE(info.frameCount(), 0);
    QCOMPARE(info.getFrameBitmap(), QString());
    // With no frames, a tick calls no handler.
    info.timerTick();
    QCOMPARE(calls, 0);
}

void TestGifEmbeddedInfo::stepsCycleThroughFrames()
{
    TGifEmbeddedInfo info;
    // The handler receives the objectId, so a receiver can tell which object changed.
    info.setObjectId(7);
    for (const char *frame : {"f0.png", "f1.png", "f2.png"})
        info.addFrame(QLatin1String(frame));
    QList<QPair<int, QString>> seen;
    info.setOnFrameChanged([&seen](int objectId, const QString &frame) {
        seen.append({objectId, frame});
    });

    // Each tick moves the index forward by one and wraps after the last frame, 0→1→2→0→1, and each
    // step passes the new frame to the handler.
    for (int i = 0; i < 4; ++i)
        info.timerTick();

    const QList<QPair<int, QString>> expected = {
        {7, "f1.png"}, {7, "f2.png"}, {7, "f0.png"}, {7, "f1.png"}};
    QCOMPARE(seen, expected);
    QCOMPARE(info.frameIndex(), 1);
    QCOMPARE(info.getFrameBitmap(), QStringLiteral("f1.png"));

    // A position left outside the list by a shorter frame list restarts at 0.
    info.setFrameIndex(9);
    info.timerTick();
    QCOMPARE(info.frameIndex(), 0);
}

void TestGifEmbeddedInfo::noHandlerNeverAdvances()
{
    TGifEmbeddedInfo info;
    info.addFrame(QStringLiteral("a.png"));
    info.addFrame(QStringLiteral("b.png"));
    info.setInterval(5);
    // The timer runs but there is no handler, so neither timer ticks nor a manual tick move the
    // index.
    info.startTimer();
    QTest::qWait(60);
    info.timerTick();
    QCOMPARE(info.frameIndex(), 0);
}

void TestGifEmbeddedInfo::realTimerDrivesHandler()
{
    const QString gif = writeGif(QStringLiteral("timer/tick.gif"),
                                 {qRgb(10, 0, 0), qRgb(20, 0, 0), qRgb(30, 0, 0)});
    TGifEmbeddedInfo info;
    QStringList shown;
    info.setOnFrameChanged([&shown](int, const QString &frame) { shown.append(frame); });
    info.setInterval(10);
    // The interval is set before loading, so the timer started by setResourceFile ticks every 10
    // ms. QTRY_VERIFY runs the event loop until four steps have arrived.
    info.setResourceFile(gif);

    QTRY_VERIFY(shown.size() >= 4);
    QCOMPARE(shown.mid(0, 4),
             QStringList({info.getFrame(1), info.getFrame(2), info.getFrame(0), info.getFrame(1)}));
}

void TestGifEmbeddedInfo::intervalRetunesRunningTimer()
{
    TGifEmbeddedInfo info;
    // Starting with no frames still creates an active timer.
    info.startTimer();
    const QTimer *timer = info.timer();
    QVERIFY(timer->isActive());

    info.setInterval(250);

    // setInterval keeps the same QTimer, changes its interval and leaves it running.
    QCOMPARE(info.timer(), timer);
    QCOMPARE(timer->interval(), 250);
    QVERIFY(timer->isActive());
}

void TestGifEmbeddedInfo::intervalAppliesAtNextStart()
{
    TGifEmbeddedInfo info;
    // Before a start, setInterval only stores the value, and isAnimating stays false.
    info.setInterval(40);
    QVERIFY(!info.isAnimating());
    info.startTimer();
    QCOMPARE(info.timer()->interval(), 40);

    // A second start leaves the running timer alone.
    const QTimer *timer = info.timer();
    info.startTimer();
    QCOMPARE(info.timer(), timer);
}

void TestGifEmbeddedInfo::zeroIntervalNeverSteps()
{
    TGifEmbeddedInfo info;
    info.addFrame(QStringLiteral("a.png"));
    info.addFrame(QStringLiteral("b.png"));
    int calls = 0;
    info.setOnFrameChanged([&calls](int, const QString &) { ++calls; });
    info.setInterval(0);
    // At interval 0 the object reports that it is animating, but its timer stays inactive, so
    // nothing steps. A later positive interval starts the steps.
    info.startTimer();
    QVERIFY(info.isAnimating());
    QVERIFY(!info.timer()->isActive());
    QTest::qWait(30);
    QCOMPARE(calls, 0);

    info.setInterval(5);
    QTRY_VERIFY(calls > 0);
}

void TestGifEmbeddedInfo::handlerMayStopOrFreeTheObject_data()
{
    QTest::addColumn<bool>("freeObject");
    QTest::newRow("stop animation") << false;
    QTest::newRow("free object") << true;
}

void TestGifEmbeddedInfo::handlerMayStopOrFreeTheObject()
{
    QFETCH(bool, freeObject);
    auto info = std::make_unique<TGifEmbeddedInfo>();
    info->addFrame(QStringLiteral("a.png"));
    info->addFrame(QStringLiteral("b.png"));
    int calls = 0;
    TGifEmbeddedInfo *raw = info.get();
    // raw is captured separately because info.reset() empties info. The handler then either stops
    // the timer or destroys the object from inside its own call.
    info->setOnFrameChanged([&, raw](int, const QString &) {
        ++calls;
        if (freeObject)
            info.reset();
        else
            raw->stopTimer();
    });
    info->setInterval(5);
    info->startTimer();

    // There is exactly one call and none during the next 40 ms, so both stopping and freeing from
    // inside the handler end the ticks.
    QTRY_COMPARE(calls, 1);
    QTest::qWait(40);
    QCOMPARE(calls, 1);
    QCOMPARE(info == nullptr, freeObject);
    if (info)
        QVERIFY(!info->isAnimating());
}

void TestGifEmbeddedInfo::copyTakesDataNotAnimation()
{
    const QString gif = writeGif(QStringLiteral("copy/copied.gif"), {qRgb(1, 0, 0), qRgb(2, 0, 0)});
    TGifEmbeddedInfo source;
    source.setResourceFile(gif);
    source.setInterval(70);
    source.setObjectId(3);
    source.setLeft(12.5);
    source.setOnFrameChanged([](int, const QString &) {});
    // One tick moves the source to frame 1, so the copy's index of 0 shows that the index is not
    // carried over.
    source.timerTick();
    const QString folder = QFileInfo(source.getFrame(0)).absolutePath();
    // Deleting the extracted frames lets the last check see whether Copy extracted them again.
    QVERIFY(QDir(folder).removeRecursively());

    TGifEmbeddedInfo copy;
    // The copy's own frame is kept, and Copy appends the source's frames after it.
    copy.addFrame(QStringLiteral("own.png"));
    copy.Copy(source);

    QCOMPARE(copy.resourceFile(), gif);
    QCOMPARE(copy.interval(), 70);
    QCOMPARE(copy.left(), 12.5);
    QCOMPARE(copy.frames(), QStringList({QStringLiteral("own.png")}) + source.frames());
    QCOMPARE(copy.frameIndex(), 0);
    // objectId, handler and animation are not carried over, while resourceFile, interval and
    // position are.
    QCOMPARE(copy.objectId(), 0);
    QVERIFY(!copy.OnFrameChanged());
    QVERIFY(!copy.isAnimating());
    QVERIFY2(!QDir(folder).exists(), "a copy must not extract frames again");
}

void TestGifEmbeddedInfo::listStartsAndStopsItsGifs()
{
    TEmbeddedInfos list;
    // The text entry at 0 shows that startGifs and stopGifs skip non-GIF entries. The GIFs have no
    // frames yet still report that they are animating after a start.
    list.Add(std::make_unique<TTextEmbeddedInfo>(), et_Text);
    list.Add(std::make_unique<TGifEmbeddedInfo>(), et_Gif);
    list.Add(std::make_unique<TGifEmbeddedInfo>(), et_Gif);
    auto gif = [&list](int index) {
        return static_cast<TGifEmbeddedInfo *>(list.getEmbeddedInfo(index));
    };

    list.startGifs();
    QVERIFY(gif(1)->isAnimating());
    QVERIFY(gif(2)->isAnimating());
    list.stopGifs();
    QVERIFY(!gif(1)->isAnimating());
    QVERIFY(!gif(2)->isAnimating());
}

QTEST_GUILESS_MAIN(TestGifEmbeddedInfo)
#include "tst_gifembeddedinfo.moc"
