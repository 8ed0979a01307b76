// Not a test: renders one PDF three ways and prints the times and ratios.
// Usage: vellumet-bench-pdf FOLDER [PAGES] [DPI]
// Makes a text-and-picture PDF of PAGES pages (default 80) in FOLDER with
// Ghostscript, then renders it at DPI (default 96) with the single
// Ghostscript command, with one Ghostscript process per core, and with the
// built-in renderer on one thread per core.
#include "acquire/pdfrender.h"
#include "toolchain/ghostscript.h"

#include "support_gspdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <sys/resource.h>

namespace {

struct TTiming
{
    double wall = 0;
    double cpu = 0; // this process and the processes it waited for
};

double CpuSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

TTiming Time(const std::function<void()> &work)
{
    QElapsedTimer clock;
    const double cpuBefore = CpuSeconds();
    clock.start();
    work();
    return {clock.nsecsElapsed() / 1e9, CpuSeconds() - cpuBefore};
}

// A machine shared with other work shows in the processor time taken
// against the wall time.
QString Figures(const TTiming &timing)
{
    return QStringLiteral("%1 s (processor %2 s)")
        .arg(timing.wall, 0, 'f', 2)
        .arg(timing.cpu, 0, 'f', 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 2) {
        out << "Usage: vellumet-bench-pdf FOLDER [PAGES] [DPI]\n";
        return 2;
    }
    QDir folder(args[1]);
    const int pageCount = args.value(2, QStringLiteral("80")).toInt();
    const int dpi = args.value(3, QStringLiteral("96")).toInt();
    folder.removeRecursively();
    QDir().mkpath(folder.path());

    QList<gspdf::TPage> pages;
    for (int i = 0; i < pageCount; ++i)
        pages.append(
            {{595, 842}, "Harbour notes, page " + QByteArray::number(i + 1), {}, 0, true, 45});
    const QString pdf = folder.filePath(QStringLiteral("bench.pdf"));
    const QString made = gspdf::MakePdf(pdf, pages);
    if (!made.isEmpty()) {
        out << "cannot make the PDF: " << made << "\n";
        return 1;
    }
    const QString gs = GetGsConsoleExe(FindGhostscriptFolder());
    auto job = [&](const QString &name) {
        const QString outFolder = folder.filePath(name);
        QDir().mkpath(outFolder);
        return TRenderJob{pdf, QString(), dpi, pageCount, outFolder};
    };
    const int cores = QThread::idealThreadCount();
    out << QStringLiteral("%1 pages at %2 dpi, %3 cores, %4\n")
               .arg(pageCount)
               .arg(dpi)
               .arg(cores)
               .arg(gs);
    out.flush();
    const TTiming single = Time([&] { RenderWithGhostscript(job("single"), gs, 1, nullptr, {}); });
    const TTiming split =
        Time([&] { RenderWithGhostscript(job("split"), gs, cores, nullptr, {}); });
    const TTiming builtin = Time([&] { RenderWithPoppler(job("builtin"), cores, nullptr, {}); });
    out << QStringLiteral("single Ghostscript command: %1\n").arg(Figures(single))
        << QStringLiteral("split Ghostscript (%1 processes): %2, %3x\n")
               .arg(cores)
               .arg(Figures(split))
               .arg(single.wall / split.wall, 0, 'f', 2)
        << QStringLiteral("built-in renderer (%1 threads): %2, %3x\n")
               .arg(cores)
               .arg(Figures(builtin))
               .arg(single.wall / builtin.wall, 0, 'f', 2);
    return 0;
}
