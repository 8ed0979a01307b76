// Makes a one-page magazine the way a user would: each kind of object drawn
// with the mouse on the page view at 60 %, its file chosen in the property
// panel, then saved. Prints the project file's path; writes beside it
// "objects.json", where each object lies as fractions of the page.
//
//   editor_magazine <folder>
#include "../model/support_gif.h"
#include "persist/language.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pageeditor.h"
#include "ui/pagelistpanel.h"
#include "ui/pageview.h"
#include "ui/previewpanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace {

// Returns true only when the file opens and every byte is written; a short write counts as
// failure.
bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A short silent mono PCM sound.
QByteArray SilentWav()
{
    QByteArray wav;
    // Appends value low byte first in the given number of bytes, e.g. le(8000, 4) gives 0x40 0x1F
    // 0x00 0x00.
    const auto le = [&wav](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.append(char((value >> (8 * i)) & 0xFF));
    };
    // 800 one-byte samples at 8000 per second make a tenth of a second, and the data chunk is 800
    // bytes.
    const int samples = 800;
    wav.append("RIFF");
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for
    // the data header, plus the samples, which gives 36 + samples.
    le(36 + samples, 4);
    wav.append("WAVEfmt ");
    // A 16-byte fmt chunk: PCM format 1, one channel, 8000 Hz, byte rate 8000 (8000 × 1 channel ×
    // 1 byte), block align 1, 8 bits.
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    le(8000, 4);
    le(1, 2);
    le(8, 2);
    wav.append("data");
    le(samples, 4);
    // For unsigned 8-bit PCM, 0x80 is the midpoint, so every sample is silence.
    wav.append(QByteArray(samples, char(0x80)));
    return wav;
}

} // namespace

// Returns 2 on wrong usage, 1 when any file, object count or save step fails, and 0 after printing
// the project path.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    QTemporaryDir home;
    UseTemporaryHome(home.path());
    LoadProgramMessageTable();

    // The 600 × 800 size is also the divisor for the fractions stored in objects.json.
    QImage page(600, 800, QImage::Format_RGB32);
    page.fill(QColor(236, 240, 246));
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(200, 80, 40));
    const QString pagePath = folder.filePath("page.jpg");
    const QString picturePath = folder.filePath("picture.png");
    const QString audioPath = folder.filePath("bell.wav");
    const QString videoPath = folder.filePath("film.mp4");
    const QString gifPath = folder.filePath("spin.gif");
    // The video literal is given its length of 30 because it begins with NUL bytes, which would
    // cut short a length taken from the text.
    if (!page.save(pagePath) || !picture.save(picturePath) || !WriteFile(audioPath, SilentWav()) ||
        !WriteFile(videoPath, QByteArray("\0\0\0\x18"
                                         "ftypmp42 not really a film",
                                         30)) ||
        !WriteAnimatedGif(gifPath, {qRgb(255, 0, 0), qRgb(0, 0, 255)}))
        return 1;

    TfrmMain window;
    window.resize(1366, 768);
    window.show();
    window.AddPages({pagePath});
    auto *preview = window.findChild<TPreviewPanel *>("pnlPageView");
    TPageView *view = preview->view();
    // The boxes are in page coordinates and are mapped through the view, so they land on the same
    // page spots at the zoom this gives.
    window.findChild<QAction *>("actZoomout")->trigger();
    window.findChild<QAction *>("actZoomout")->trigger();

    // Indexed by object kind, so these three arrays must follow the order et_Link to et_Gif that
    // the loop runs through; link and memo have no file.
    const char *tools[] = {"btnAddLink",  "btnAddMemo",  "btnAddImage",
                           "btnAddAudio", "btnAddVideo", "btnAddGif"};
    const QRect boxes[] = {QRect(40, 40, 240, 60),    QRect(320, 40, 240, 120),
                           QRect(40, 200, 200, 150),  QRect(320, 220, 240, 60),
                           QRect(320, 320, 240, 180), QRect(40, 420, 160, 160)};
    const std::pair<const char *, QString> files[] = {{nullptr, {}},
                                                      {nullptr, {}},
                                                      {"edtImagePath", picturePath},
                                                      {"edtAudioPath", audioPath},
                                                      {"edtVideoPath", videoPath},
                                                      {"edtGifPath", gifPath}};
    QJsonArray expected;
    for (int kind = et_Link; kind <= et_Gif; ++kind) {
        window.findChild<QToolButton *>(tools[kind])->click();
        // b is top-left plus size, one pixel past bottomRight(); for the first box that is (40,
        // 40) to (280, 100) on the page.
        const QPoint a = view->mapFromScene(QPointF(boxes[kind].topLeft()));
        const QPoint b = view->mapFromScene(
            QPointF(boxes[kind].topLeft() + QPoint(boxes[kind].width(), boxes[kind].height())));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, a);
        QTest::mouseMove(view->viewport(), b);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, b);
        if (files[kind].first) {
            auto *edit = window.findChild<QLineEdit *>(files[kind].first);
            // The path is typed, then Return commits it in the property panel.
            QTest::keyClicks(edit, files[kind].second);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        const QRect &box = boxes[kind];
        // For the first box: left 40/600 ≈ 0.067, top 40/800 = 0.05, width 240/600 = 0.4, height
        // 60/800 = 0.075.
        expected.append(QJsonObject{{"type", kind},
                                    {"left", box.left() / 600.0},
                                    {"top", box.top() / 800.0},
                                    {"width", box.width() / 600.0},
                                    {"height", box.height() / 800.0}});
    }
    const TEmbeddedInfos &objects = window.pageList()->currentPage()->embeddedInfos();
    // Six drags were made, one per kind; fewer objects means a drag created nothing.
    if (objects.Count() != 6)
        return 1;
    const QString project = folder.filePath("magazine.xml");
    if (!window.SaveProject(project) ||
        !WriteFile(folder.filePath("objects.json"), QJsonDocument(expected).toJson()))
        return 1;
    std::printf("%s\n", qPrintable(project));
    return 0;
}
