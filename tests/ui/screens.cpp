// Screenshots of the program's windows on a real X display (run under
// xvfb-run), written to build/ui-screens/ for a person to look at.
#include "acquire/thumbnails.h"
#include "model/customcontent.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "support/fakeadb.h"
#include "support_dialogs.h"
#include "toolchain/folders.h"
#include "ui/devicetesting.h"
#include "ui/mainwindow.h"
#include "ui/pageeditor.h"
#include "ui/pagelistpanel.h"
#include "ui/pageview.h"
#include "ui/previewpanel.h"
#include "ui/publishwizard.h"
#include "ui/settingstabs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Each slot builds its own main window that fills the screen, brings it into one state and calls
// Shoot for each picture. initTestCase must run first: it sets the temporary home, the message
// table, fFolder and fSize, which every later step reads.
class TestScreens : public QObject
{
    Q_OBJECT

private:
    // The home folder for the whole run; the cover picture, the empty package file and the fake
    // SDK are written here too, and all of it is removed when the test object is destroyed.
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
        // The frame is inset 40 px on every side, and the 16 px pen is centred on that line.
        painter.drawRect(cover.rect().adjusted(40, 40, -40, -40));
        QFont font;
        font.setPixelSize(110);
        font.setBold(true);
        painter.setFont(font);
        // The title starts 180 px below the top, centred across the width, and the newline puts it
        // on two lines.
        painter.drawText(cover.rect().adjusted(0, 180, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         "NORTHERN\nCOAST");
        painter.end();
        // A copy beside the screenshots lets the reader draw the same cover.
        cover.save(fFolder + "settings-cover.png");
        // The second copy, in the temporary home, is the one the settings point at; an empty
        // string comes back if saving fails, which leaves coverPath empty.
        const QString path = fHome.filePath("cover.png");
        return cover.save(path) ? path : QString();
    }
    // The output folder with its trailing slash, set in initTestCase; file names are appended to
    // it directly.
    QString fFolder;
    // The screen size as width x height, for example "1280x1024", appended to every file name so
    // shots at different screen sizes do not overwrite each other.
    QString fSize;

    // The whole screen, saved under the name; fails on an empty picture.
    void Shoot(const QString &name)
    {
        // Lets queued paint events and timers run before the grab.
        QTest::qWait(300);
        // Window 0 is the root window, so the grab takes the whole screen, including popups and
        // dialogs outside the main window.
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(!image.isNull());
        // Samples every seventh pixel both ways: a 1280x1024 screen gives 183 x 147 = 26,901
        // samples, and more than eight distinct colours among them must turn up.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(name + " is nearly blank"));
        // For example build/ui-screens/main-window-1280x1024.png.
        const QString path = fFolder + name + "-" + fSize + ".png";
        QVERIFY(image.save(path));
        qInfo("%s", qPrintable(path));
    }

private slots:
    void initTestCase()
    {
        // On any other platform, such as offscreen, the grab cannot read a real screen, so the
        // whole case is skipped rather than failed.
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("screenshots need a real display: run under xvfb-run");
        // Done before anything reads settings, so the window's start loads them from fHome.
        UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        fFolder = QString(VELLUMET_BINARY_DIR) + "/ui-screens/";
        // mkpath also creates missing parent folders and succeeds if the folder already exists.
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

        // Making the menu's action the menu bar's active one opens it as a popup, as a click
        // would.
        QMenu *file = window.findChild<QMenu *>("miFile");
        window.menuBar()->setActiveAction(file->menuAction());
        QTRY_VERIFY(file->isVisible());
        Shoot("menu-file");
        // The menu is closed and awaited until hidden so that it does not appear in the later
        // shots.
        file->close();
        QTRY_VERIFY(!file->isVisible());

        // The answer is queued before the action is triggered: if the action runs the dialog
        // modally, trigger returns only once the dialog closes, and the timer fires inside the
        // dialog's event loop. Shoot runs with the dialog on screen, then closing it lets trigger
        // return.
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

        // No answer is queued here, and the shot follows at once, so triggering this action must
        // not block.
        window.findChild<QAction *>("actConfig")->trigger();
        Shoot("settings-view");
    }

    // Each page of the publish wizard, centred on the main window, with the
    // values a first build of a magazine shows.
    void publishWizard()
    {
        TfrmMain window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // After the window's start, which sets a new magazine's defaults.
        TUser &settings = UserSettings();
        settings.ApplicationName = "Northern Coast";
        settings.packageName = "northerncoast";
        settings.VersionName = "1.0";
        // Parented to the main window but shown with show(), so the loop below can switch pages
        // and grab each one without blocking.
        TfrmPublish wizard(&window);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        // The main window's centre minus the wizard's own centre gives its top-left: a window at
        // 0,0 sized 1280x1024 has centre (639,511), and a 600x400 wizard has centre (299,199), so
        // the wizard moves to (340,312).
        wizard.move(window.geometry().center() - wizard.rect().center());
        auto *pages = wizard.findChild<QStackedWidget *>("nbPublish");
        // The file names are given in page order and indexed by page number, so the stack must
        // have no more pages than these six entries.
        const char *names[] = {"publish-icons",   "publish-keystore", "publish-key",
                               "publish-new-key", "publish-identity", "publish-result"};
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // Pages that would otherwise show empty controls get made-up values before their shot.
            if (page == TfrmPublish::pgSelectKey)
                wizard.findChild<QComboBox *>("cbbSelectKey")->addItem("release");
            if (page == TfrmPublish::pgNewKey) {
                wizard.findChild<QLineEdit *>("edtNewLocation")
                    ->setText(GetUserDataFolder() + "Keys/northern.key");
                wizard.findChild<QLineEdit *>("edtCN")->setText("Marta Lindqvist");
            }
            // The message comes from the table loaded in initTestCase, with the package file name
            // as its argument.
            if (page == TfrmPublish::pgSignResult)
                wizard.findChild<QLabel *>("lblSuccess")
                    ->setText(FormatMessage(66, {"Northern Coast.apk"}));
            Shoot(names[page]);
        }
    }

    // Thirty pages with their thumbnails, the fourth one selected and shown.
    void pageList()
    {
        // The pictures live in a temporary folder that is removed when the slot ends, after the
        // shot.
        QTemporaryDir pictures;
        QStringList paths;
        for (int i = 1; i <= 30; ++i) {
            QImage page(827, 1170, QImage::Format_RGB32);
            // The hue moves 37 degrees per page modulo 360, so neighbouring pages differ clearly:
            // page 1 gets 37, page 10 gets 10 (370 mod 360) and page 30 gets 30 (1110 mod 360);
            // the low saturation keeps the black numbers readable.
            page.fill(QColor::fromHsv((i * 37) % 360, 60, 245));
            QPainter painter(&page);
            painter.setPen(Qt::black);
            QFont font = painter.font();
            font.setPixelSize(260);
            painter.setFont(font);
            painter.drawText(page.rect(), Qt::AlignCenter, QString::number(i));
            painter.end();
            // The .jpg suffix makes save write JPEG files.
            paths << pictures.filePath(QString("page%1.jpg").arg(i));
            QVERIFY(page.save(paths.last()));
        }
        TfrmMain window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.AddPages(paths);
        // Rows count from zero, so row 3 is the fourth page.
        window.pageList()->selectRow(3);
        // Thumbnails load in the background; this polls for up to 60 s until the loader has none
        // pending, so the shot shows every thumbnail loaded.
        QTRY_COMPARE_WITH_TIMEOUT(window.pageList()->loader()->pending(), 0, 60000);
        Shoot("page-list");
    }

    // The page view with one object of each kind, the text box selected with
    // its property panel, at 75 % and 150 %.
    void pageView()
    {
        QTemporaryDir pictures;
        QImage page(827, 1170, QImage::Format_RGB32);
        page.fill(QColor(250, 246, 236));
        QPainter painter(&page);
        QFont font = painter.font();
        font.setPixelSize(22);
        painter.setFont(font);
        // Text lines every 34 px from y = 60 up to 1140 give 32 lines, the last at y = 1114,
        // filling the page behind the objects.
        for (int y = 60; y < 1140; y += 34)
            painter.drawText(40, y,
                             QString("The quick brown fox jumps over the lazy dog. ").repeated(2));
        painter.end();
        const QString path = pictures.filePath("page.jpg");
        QVERIFY(page.save(path));
        TfrmMain window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.AddPages({path});
        auto *preview = window.findChild<TPreviewPanel *>("pnlPageView");
        // One rectangle per object kind, indexed directly by the kind's value, so the kinds from
        // et_Link to et_Gif must fall within 0 to 5.
        const QRect boxes[] = {QRect(60, 80, 300, 60),    QRect(420, 70, 340, 120),
                               QRect(60, 240, 260, 200),  QRect(420, 260, 300, 90),
                               QRect(420, 400, 300, 100), QRect(60, 500, 200, 200)};
        for (int kind = et_Link; kind <= et_Gif; ++kind) {
            // Choosing the tool and then emitting newObject with a rectangle creates an object of
            // that kind, as drawing it with the mouse would.
            preview->editor()->setTool(kind);
            emit preview->view()->newObject(boxes[kind]);
        }
        preview->view()->setSelection({et_Text});
        for (int zoom : {75, 150}) {
            // The panel's zoom label is updated explicitly, since the zoom is set on the view
            // directly rather than through the panel; each zoom re-centres on the text box so it
            // stays in the shot.
            preview->view()->setZoom(zoom);
            preview->view()->centerOn(preview->view()->object(et_Text));
            preview->UpdateZoomLabel();
            Shoot(QString("page-view-%1").arg(zoom));
        }
    }

    // The Tool menu's device list and the installation panel after one app
    // went onto a device and another was refused, on a fake bridge.
    void installPanel()
    {
        // The fake bridge lives in the temporary home; the FAKE_ADB_* variables set below choose
        // its replies.
        const QString sdk = MakeFakeAdbSdk(fHome.filePath("sdk"));
        QVERIFY(!sdk.isEmpty());
        // Stored with a trailing slash, as a folder path.
        UserSettings().androidSdk = sdk + "/";
        // A device list in the bridge's tab-separated format: two devices ready and one
        // unauthorized, so the submenu shows both states.
        qputenv("FAKE_ADB_DEVICES", "List of devices attached\nemulator-5554\tdevice\n"
                                    "R58M12\tdevice\n0123ABC\tunauthorized\n");
        TfrmMain window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.ShowOrHideRunMenu();

        QMenu *tool = window.findChild<QMenu *>("miRun");
        QMenu *devices = window.findChild<QMenu *>("miRunAppIn");
        window.menuBar()->setActiveAction(tool->menuAction());
        QTRY_VERIFY(tool->isVisible());
        // The device entries arrive after the menu opens; this waits up to 10 s until the submenu
        // holds more than two actions.
        QTRY_VERIFY_WITH_TIMEOUT(devices->actions().size() > 2, 10000);
        // Making the submenu the Tool menu's active action opens it, as hovering over it would.
        tool->setActiveAction(devices->menuAction());
        QTRY_VERIFY(devices->isVisible());
        Shoot("tool-menu-devices");
        tool->close();
        QTRY_VERIFY(!tool->isVisible());

        // The package file only has to exist, so it is created empty.
        const QString apk = fHome.filePath("Northern Coast.apk");
        QFile file(apk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("FAKE_ADB_INSTALL", "Performing Streamed Install\nSuccess\n");
        window.InstallToDevices({"emulator-5554"}, apk);
        // The first install must finish before the variables change, or its run could read the
        // failure reply meant for the second device.
        QTRY_VERIFY_WITH_TIMEOUT(!window.adbTool()->isBusy(), 10000);
        qputenv("FAKE_ADB_INSTALL", "Performing Streamed Install\nadb: failed to install "
                                    "Northern Coast.apk: Failure "
                                    "[INSTALL_FAILED_UPDATE_INCOMPATIBLE: signatures do not "
                                    "match newer version]\n");
        // A nonzero exit code goes with the failure text, so the second install is reported as
        // refused.
        qputenv("FAKE_ADB_EXIT", "1");
        window.InstallToDevices({"R58M12"}, apk);
        QTRY_VERIFY_WITH_TIMEOUT(!window.adbTool()->isBusy(), 10000);
        // A short extra wait so the panel shows the last message before the grab.
        QTest::qWait(200);
        Shoot("installation-panel");
        // Only the exit code is cleared; FAKE_ADB_DEVICES and FAKE_ADB_INSTALL remain set for the
        // rest of the process.
        qunsetenv("FAKE_ADB_EXIT");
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
        // The custom properties are handed to the settings tabs after the window exists.
        TCustomContent custom;
        custom.Add({"Issue", "No. 7"});
        custom.Add({"Edition", "Spring"});
        window.settingsTabs()->setCustomContent(custom);
        // A new magazine starts with the default cover: this one has its own.
        settings.coverPath = MakeCover();
        // Called after coverPath changes so that the tabs and the phone preview show the new
        // cover.
        window.settingsTabs()->ShowCoverSettings(false);
        window.findChild<QAction *>("actConfig")->trigger();
        auto *tabs = window.findChild<QTabWidget *>("pgcSetting");
        // Each tab index is paired with the file name its shot is saved under.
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
                // Return ends the edit, as a user finishing typing would, which loads the address
                // into the preview.
                QTest::keyClick(blog, Qt::Key_Return);
            }
            Shoot(name);
        }

        // Right to left, with the reader's wording in that language.
        settings.textDirection = 1;
        // The reader's words are replaced with right-to-left text so the preview lays out that
        // script.
        settings.in_Start = "התחל";
        settings.in_Cover = "בית";
        settings.in_Author = "מחבר";
        settings.in_Blog = "בלוג";
        settings.in_Contact = "צור קשר";
        settings.in_Website = "אתר";
        settings.in_Description = "תיאור";
        settings.in_Return = "חזור";
        // Called again so the preview picks up the new direction and wording.
        window.settingsTabs()->ShowCoverSettings(false);
        Shoot("settings-rtl-basic");
        tabs->setCurrentIndex(TSettingsTabs::kAuthorTab);
        Shoot("settings-rtl-author");
    }
};

// Creates the QApplication and runs the private slots in the order they are declared, initTestCase
// first.
QTEST_MAIN(TestScreens)
#include "screens.moc"
