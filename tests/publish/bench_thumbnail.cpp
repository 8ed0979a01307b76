// Times MakeThumbnail on generated page pictures against decoding each
// picture whole and resampling it with the same filter, and the page-asset
// step's way of making them all at once on every core. Prints the wall-clock
// and processor time per file and the ratio.
//
//   vellumet-bench-thumbnail [--count N] [--width W] [--height H] [--quality Q]

#include "publish/hermiteresample.h"
#include "publish/thumbnail.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Something like a magazine page: a photo-like noisy gradient, text-like
// strokes and blocks, so the JPEG has the size and detail of a real page.
QImage MakePage(int width, int height, int seed)
{
    QImage page(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24));
            row[x] = qRgb(qMin(255, 120 + x * 100 / width + noise),
                          qMin(255, 90 + y * 120 / height + noise), qMin(255, 160 + noise));
        }
    }
    QPainter painter(&page);
    painter.fillRect(QRect(width / 10, height / 10, width * 8 / 10, height / 3), Qt::white);
    painter.setPen(QPen(Qt::black, 3));
    for (int line = 0; line < 40; ++line) {
        const int y = height / 2 + line * height / 90;
        for (int x = width / 10; x < width * 9 / 10; x += 40 + int(random.bounded(30)))
            painter.drawLine(x, y, x + 20 + int(random.bounded(20)), y);
    }
    return page;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Processor time of this thread: on a busy machine the wall-clock time says
// more about the other processes than about the code.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct TTimes
{
    QList<double> wall;
    QList<double> cpu;
};

template <typename Step> TTimes TimeEach(const QStringList &files, Step step)
{
    TTimes times;
    for (const QString &file : files) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = ThreadCpuMs();
        step(file);
        times.cpu.append(ThreadCpuMs() - cpu);
        times.wall.append(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

double Mean(const QList<double> &values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? 0 : sum / values.size();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("pictures"),
                                         QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption widthOption(QStringLiteral("width"), QStringLiteral("width"),
                                         QStringLiteral("W"), QStringLiteral("2000"));
    const QCommandLineOption heightOption(QStringLiteral("height"), QStringLiteral("height"),
                                          QStringLiteral("H"), QStringLiteral("2800"));
    const QCommandLineOption qualityOption(QStringLiteral("quality"),
                                           QStringLiteral("JPEG quality"), QStringLiteral("Q"),
                                           QStringLiteral("75"));
    parser.addOptions({countOption, widthOption, heightOption, qualityOption});
    parser.process(app);
    const int count = parser.value(countOption).toInt();
    const int width = parser.value(widthOption).toInt();
    const int height = parser.value(heightOption).toInt();
    const int quality = parser.value(qualityOption).toInt();

    QTemporaryDir dir;
    if (!dir.isValid() || count < 1)
        return 1;
    std::printf("writing %d JPEG pages of %d x %d (quality %d)...\n", count, width, height,
                quality);
    std::fflush(stdout);
    QStringList files;
    qint64 bytes = 0;
    // A handful of distinct pages, repeated: writing 100 big JPEGs is slow and
    // the decoder does not care whether two files are alike.
    QList<QImage> pages;
    for (int i = 0; i < std::min(count, 5); ++i)
        pages.append(MakePage(width, height, i + 1));
    for (int i = 0; i < count; ++i) {
        const QString file = dir.filePath(QStringLiteral("page%1.jpg").arg(i + 1));
        QImageWriter writer(file, "jpeg");
        writer.setQuality(quality);
        if (!writer.write(pages[i % pages.size()]))
            return 1;
        bytes += QFileInfo(file).size();
        files.append(file);
    }
    std::printf("average file size: %lld bytes\n", bytes / count);

    QImageReader probe(files.first());
    probe.setScaledSize(ReducedDecodeSize(QSize(width, height), kThumbnailSize));
    const QSize decoded = probe.read().size();
    std::printf("scaled decode: %d x %d\n", decoded.width(), decoded.height());

    int failures = 0;
    const TTimes thumbnail = TimeEach(files, [&](const QString &file) {
        if (!MakeThumbnail(file, file + QStringLiteral(".png")))
            ++failures;
    });
    const TTimes full = TimeEach(files, [&](const QString &file) {
        const QImage small = ResampleHermite(QImage(file), kThumbnailSize);
        QImageWriter writer(file + QStringLiteral(".full.png"), "png");
        writer.setCompression(9);
        if (!writer.write(small))
            ++failures;
    });

    QList<TThumbnailJob> jobs;
    for (const QString &file : files)
        jobs.append({file, file + QStringLiteral(".parallel.png")});
    QElapsedTimer parallelTimer;
    parallelTimer.start();
    MakeThumbnails(jobs);
    const double parallelMs = parallelTimer.nsecsElapsed() / 1e6 / count;
    for (const TThumbnailJob &job : jobs)
        failures += job.made ? 0 : 1;

    std::printf("%-40s %9s %9s %9s %9s\n", "per file, ms", "wall", "median", "cpu", "median");
    const auto row = [](const char *name, const TTimes &t) {
        std::printf("%-40s %9.2f %9.2f %9.2f %9.2f\n", name, Mean(t.wall), Median(t.wall),
                    Mean(t.cpu), Median(t.cpu));
    };
    row("MakeThumbnail (scaled decode + Hermite)", thumbnail);
    row("full decode + Hermite", full);
    std::printf("%-40s %9.2f\n", "MakeThumbnails, all cores", parallelMs);
    std::printf("speed-up of the scaled decode (cpu): %.1fx\n",
                Mean(full.cpu) / Mean(thumbnail.cpu));
    if (failures)
        std::printf("%d thumbnails failed\n", failures);
    return failures ? 1 : 0;
}
