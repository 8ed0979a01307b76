// Measures a picture magazine of many pages loaded the way the Load command
// loads it: time until the first page is in the preview, time until every
// thumbnail is in the disk cache, and resident memory at the end.
//
//   bench_pagelist make <folder> <pages>   pictures and a project file
//   bench_pagelist load <home> <project>   one load, figures on stdout
#include "acquire/thumbnails.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"
#include "ui/previewpanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

long ResidentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int Make(const QString &folder, int pages)
{
    QDir().mkpath(folder);
    // Ten distinct page pictures; the others are hard links to them, each a
    // page of its own under its own path.
    QStringList paths;
    for (int i = 0; i < pages; ++i) {
        const QString path = QDir(folder).filePath(QString("page%1.jpg").arg(i + 1));
        if (!QFile::exists(path)) {
            if (i < 10) {
                QImage page(1654, 2339, QImage::Format_RGB32);
                page.fill(QColor::fromHsv(i * 36, 50, 240));
                QPainter painter(&page);
                for (int y = 100; y < 2300; y += 40)
                    painter.drawText(100, y,
                                     QString("Line %1 of page %2 ").arg(y).arg(i + 1).repeated(8));
                painter.end();
                if (!page.save(path, "JPG", 85))
                    return 1;
            } else if (::link(QFile::encodeName(
                                  QDir(folder).filePath(QString("page%1.jpg").arg(i % 10 + 1))),
                              QFile::encodeName(path)) != 0) {
                return 1;
            }
        }
        paths << path;
    }
    QTemporaryDir home;
    UseTemporaryHome(home.path());
    LoadProgramMessageTable();
    TfrmMain window;
    window.AddPages(paths);
    const QString project = QDir(folder).filePath("magazine.xml");
    if (!window.SaveProject(project))
        return 1;
    std::printf("%s\n", qPrintable(project));
    return 0;
}

int Load(const QString &home, const QString &project)
{
    UseTemporaryHome(home);
    LoadProgramMessageTable();
    TfrmMain window;
    window.resize(1366, 768);
    window.show();
    QApplication::processEvents();
    TThumbnailLoader *loader = window.pageList()->loader();
    auto *preview = window.findChild<TPreviewPanel *>("pnlPageView");

    QElapsedTimer clock;
    clock.start();
    window.LoadProject(project);
    QApplication::processEvents();
    const qint64 firstPage = clock.elapsed();
    if (preview->imageSize().isEmpty())
        return 1;
    // Scrolls through the list while the thumbnails are made, as a reader of
    // the list would, and notes the slowest step.
    QScrollBar *bar = window.pageList()->view()->verticalScrollBar();
    qint64 slowestScroll = 0;
    while (loader->pending() > 0) {
        QElapsedTimer step;
        step.start();
        bar->setValue(bar->value() + 40 > bar->maximum() ? 0 : bar->value() + 40);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        window.pageList()->view()->viewport()->repaint();
        slowestScroll = std::max(slowestScroll, step.elapsed());
    }
    const qint64 allCached = clock.elapsed();
    QApplication::processEvents();
    std::printf("pages %d  first page shown %lld ms  all thumbnails cached %lld ms  "
                "slowest scroll step %lld ms  resident %ld MiB  thumbnails decoded %d\n",
                window.pageList()->count(), firstPage, allCached, slowestScroll,
                ResidentKiB() / 1024, window.pageList()->model()->decodedCount());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == "make")
        return Make(args.at(2), args.at(3).toInt());
    if (args.size() == 4 && args.at(1) == "load")
        return Load(args.at(2), args.at(3));
    std::fprintf(stderr, "usage: bench_pagelist make <folder> <pages> | load <home> <project>\n");
    return 2;
}
