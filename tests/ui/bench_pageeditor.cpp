// Drags one object across a 3000 × 4000 page that carries 50 objects of
// every kind, the way the mouse drags it at the zoom that fits the window,
// and prints the time per mouse-move step, each step painted.
//
//   bench_pageeditor [steps]
#include "persist/language.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pageeditor.h"
#include "ui/pagelistpanel.h"
#include "ui/pageview.h"
#include "ui/previewpanel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int steps = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    QTemporaryDir home;
    UseTemporaryHome(home.path());
    LoadProgramMessageTable();

    const QString picture = home.filePath("page.jpg");
    QImage page(3000, 4000, QImage::Format_RGB32);
    page.fill(QColor(240, 236, 226));
    QPainter painter(&page);
    for (int y = 100; y < 3900; y += 60)
        painter.drawText(100, y, QString("Line %1 of a large page ").arg(y).repeated(12));
    painter.end();
    if (!page.save(picture, "JPG", 85))
        return 1;

    TfrmMain window;
    window.resize(1366, 768);
    window.show();
    window.AddPages({picture});
    auto *preview = window.findChild<TPreviewPanel *>("pnlPageView");
    TPageView *view = preview->view();
    TPageEditor *editor = preview->editor();
    if (view->imageSize() != QSize(3000, 4000))
        return 1;
    // 50 objects drawn through the editor, kinds in turn, on a grid.
    for (int i = 0; i < 50; ++i) {
        editor->setTool(i % 6);
        const QRect box(100 + (i % 7) * 400, 100 + (i / 7) * 500, 300, 200);
        emit view->newObject(box);
    }
    const TEmbeddedInfos &objects = window.pageList()->currentPage()->embeddedInfos();
    // At the zoom that shows the whole page, and at 100 %, where the view
    // shows a part of the page picture at full size.
    for (const char *zoom : {"actFitHeight", "actReduction"}) {
        window.findChild<QAction *>(zoom)->trigger();
        view->setSelection({});
        QApplication::processEvents();
        QWidget *viewport = view->viewport();
        view->centerOn(view->object(0));
        const QPoint start = view->mapFromScene(QPointF(view->object(0)->box().center()));
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // The object on top under the mouse is the one dragged.
        const int dragged = view->selection().value(0, -1);
        if (dragged < 0)
            return 1;
        const double leftBefore = objects.getEmbeddedInfo(dragged)->left();
        QList<double> times;
        QPoint at = start;
        for (int i = 1; i <= steps; ++i) {
            at = start + QPoint(i % 200, i % 150);
            QElapsedTimer step;
            step.start();
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            // The paint the move asked for, as the event loop would run it.
            viewport->repaint();
            times << step.nsecsElapsed() / 1e6;
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        // The drag must have moved the object, or nothing was measured.
        if (objects.getEmbeddedInfo(dragged)->left() == leftBefore)
            return 1;
        std::sort(times.begin(), times.end());
        double sum = 0;
        for (double t : times)
            sum += t;
        std::printf("page 3000x4000, %d objects, zoom %.0f%%, %d mouse-move steps: "
                    "mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms\n",
                    view->objectCount(), view->zoom(), steps, sum / times.size(),
                    times.at(times.size() / 2), times.at(times.size() * 95 / 100), times.last());
    }
    return 0;
}
