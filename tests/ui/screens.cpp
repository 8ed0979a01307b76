// Screenshots of the program's windows on a real X display (run under
// xvfb-run), written to build/ui-screens/ for a person to look at.
#include "acquire/thumbnails.h"
#include "persist/language.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestScreens : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fHome;
    QString fFolder;
    QString fSize;

    // The whole screen, saved under the name; fails on an empty picture.
    void Shoot(const QString &name)
    {
        QTest::qWait(300);
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(!image.isNull());
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(name + " is nearly blank"));
        const QString path = fFolder + name + "-" + fSize + ".png";
        QVERIFY(image.save(path));
        qInfo("%s", qPrintable(path));
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("screenshots need a real display: run under xvfb-run");
        UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        fFolder = QString(VELLUMET_BINARY_DIR) + "/ui-screens/";
        QDir().mkpath(fFolder);
        const QSize size = QGuiApplication::primaryScreen()->size();
        fSize = QString("%1x%2").arg(size.width()).arg(size.height());
    }

    void windows()
    {
        TfrmMain window;
        // No window manager runs under the virtual display: the window takes
        // the screen itself, as maximised.
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Shoot("main-window");

        QMenu *file = window.findChild<QMenu *>("miFile");
        window.menuBar()->setActiveAction(file->menuAction());
        QTRY_VERIFY(file->isVisible());
        Shoot("menu-file");
        file->close();
        QTRY_VERIFY(!file->isVisible());

        AnswerNextDialog([this](QWidget *dialog) {
            Shoot("about");
            dialog->close();
        });
        window.findChild<QAction *>("actAbout")->trigger();

        AnswerNextDialog([this](QWidget *dialog) {
            Shoot("input-string");
            dialog->close();
        });
        window.findChild<QAction *>("actRenameProject")->trigger();

        window.findChild<QAction *>("actConfig")->trigger();
        Shoot("settings-view");
    }

    // Thirty pages with their thumbnails, the fourth one selected and shown.
    void pageList()
    {
        QTemporaryDir pictures;
        QStringList paths;
        for (int i = 1; i <= 30; ++i) {
            QImage page(827, 1170, QImage::Format_RGB32);
            page.fill(QColor::fromHsv((i * 37) % 360, 60, 245));
            QPainter painter(&page);
            painter.setPen(Qt::black);
            QFont font = painter.font();
            font.setPixelSize(260);
            painter.setFont(font);
            painter.drawText(page.rect(), Qt::AlignCenter, QString::number(i));
            painter.end();
            paths << pictures.filePath(QString("page%1.jpg").arg(i));
            QVERIFY(page.save(paths.last()));
        }
        TfrmMain window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.AddPages(paths);
        window.pageList()->selectRow(3);
        QTRY_COMPARE_WITH_TIMEOUT(window.pageList()->loader()->pending(), 0, 60000);
        Shoot("page-list");
    }
};

QTEST_MAIN(TestScreens)
#include "screens.moc"
