// Screenshots of the program's windows on a real X display (run under
// xvfb-run), written to build/ui-screens/ for a person to look at.
#include "acquire/support_gspdf.h"
#include "acquire/thumbnails.h"
#include "model/customcontent.h"
#include "persist/language.h"
#include "persist/user.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"
#include "ui/settingstabs.h"
#include "ui/translating.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class TestScreens : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fHome;

    // A cover picture with a frame and a title, taller than the phone's
    // screen is wide, so the reader's fill-and-crop shows.
    QString MakeCover()
    {
        QImage cover(900, 1400, QImage::Format_RGB32);
        QPainter painter(&cover);
        QLinearGradient gradient(0, 0, 0, cover.height());
        gradient.setColorAt(0, QColor(32, 84, 120));
        gradient.setColorAt(1, QColor(220, 160, 90));
        painter.fillRect(cover.rect(), gradient);
        painter.setPen(QPen(Qt::white, 16));
        painter.drawRect(cover.rect().adjusted(40, 40, -40, -40));
        QFont font;
        font.setPixelSize(110);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(cover.rect().adjusted(0, 180, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         "NORTHERN\nCOAST");
        painter.end();
        // A copy beside the screenshots lets the reader draw the same cover.
        cover.save(fFolder + "settings-cover.png");
        const QString path = fHome.filePath("cover.png");
        return cover.save(path) ? path : QString();
    }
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

    // The progress window of a PDF import, caught in the middle of the render.
    void pdfProgress()
    {
        if (gspdf::Ghostscript().isEmpty())
            QSKIP("Ghostscript (gs) is not installed");
        QList<gspdf::TPage> pages;
        for (int i = 0; i < 40; ++i)
            pages.append({{595, 842}, "Page " + QByteArray::number(i + 1), {}, 0, true, 40});
        const QString pdf = fHome.filePath("progress.pdf");
        QCOMPARE(gspdf::MakePdf(pdf, pages), QString());
        TfrmMain window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectPdf(pdf, "rbCustom", pr_Builtin, false, 300);
        bool shot = false;
        CancelPdfRenderAfter(2, [&](int) {
            Shoot("pdf-progress");
            shot = true;
        });
        window.findChild<QAction *>("actAddPDF")->trigger();
        QVERIFY(shot);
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

    // Each settings tab with the phone screen it previews, for a magazine
    // with a cover picture, a long description and custom properties.
    void settingsTabs()
    {
        TUser &settings = UserSettings();
        settings.showAuthor = settings.showBlog = settings.showContact = true;
        settings.author = "Marta Lindqvist";
        settings.website = "https://lindqvist.example/studio";
        settings.description =
            "Twelve years of drawings from the northern coast, collected for this issue."
            "<br>Every page was scanned from the original sketchbooks; the colours are "
            "those of the paper, not retouched.<br><br>Printed edition: spring, limited to "
            "three hundred copies, each numbered and signed by hand.";
        settings.blog_url = "https://lindqvist.example/blog";
        settings.contact_email = "marta@lindqvist.example";
        TfrmMain window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TCustomContent custom;
        custom.Add({"Issue", "No. 7"});
        custom.Add({"Edition", "Spring"});
        window.settingsTabs()->setCustomContent(custom);
        // A new magazine starts with the default cover: this one has its own.
        settings.coverPath = MakeCover();
        window.settingsTabs()->ShowCoverSettings(false);
        window.findChild<QAction *>("actConfig")->trigger();
        auto *tabs = window.findChild<QTabWidget *>("pgcSetting");
        const std::pair<int, const char *> shots[] = {
            {TSettingsTabs::kBasicTab, "settings-basic"},
            {TSettingsTabs::kInternationalTab, "settings-international"},
            {TSettingsTabs::kAuthorTab, "settings-author"},
            {TSettingsTabs::kBlogTab, "settings-blog"},
            {TSettingsTabs::kContactTab, "settings-contact"}};
        for (const auto &[tab, name] : shots) {
            tabs->setCurrentIndex(tab);
            if (tab == TSettingsTabs::kBlogTab) {
                // The blog address is loaded when its edit ends.
                auto *blog = window.findChild<QLineEdit *>("edtBlogUrl");
                blog->setFocus();
                QTest::keyClick(blog, Qt::Key_Return);
            }
            Shoot(name);
        }

        // Right to left, with the reader's wording in that language.
        settings.textDirection = 1;
        settings.in_Start = "התחל";
        settings.in_Cover = "בית";
        settings.in_Author = "מחבר";
        settings.in_Blog = "בלוג";
        settings.in_Contact = "צור קשר";
        settings.in_Website = "אתר";
        settings.in_Description = "תיאור";
        settings.in_Return = "חזור";
        window.settingsTabs()->ShowCoverSettings(false);
        Shoot("settings-rtl-basic");
        tabs->setCurrentIndex(TSettingsTabs::kAuthorTab);
        Shoot("settings-rtl-author");
    }
};

QTEST_MAIN(TestScreens)
#include "screens.moc"
