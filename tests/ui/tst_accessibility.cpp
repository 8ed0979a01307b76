// The windows as a screen reader sees them: every control a user can reach
// has a name.
#include "persist/language.h"
#include "persist/user.h"
#include "support_dialogs.h"
#include "ui/about.h"
#include "ui/inputstring.h"
#include "ui/mainwindow.h"
#include "ui/pageeditor.h"
#include "ui/pageview.h"
#include "ui/previewpanel.h"
#include "ui/publishwizard.h"
#include "ui/settingstabs.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Roles a user operates directly always count as interactive; any other role counts only if it can
// take focus.
bool IsInteractive(const QAccessibleInterface *item)
{
    switch (item->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
        return true;
    default:
        return item->state().focusable;
    }
}

// Gives for example "btnOK QPushButton (role 43)", since PushButton's role value is 0x2B; items
// without an object are called "item".
QString Describe(const QAccessibleInterface *item)
{
    const QObject *object = item->object();
    return QString("%1 (role %2)")
        .arg(object ? object->objectName() + " " + object->metaObject()->className()
                    : QString("item"))
        .arg(int(item->role()));
}

// The visible, interactive items without a name, below and with the item.
void Unnamed(QAccessibleInterface *item, QStringList &faults, int depth = 0)
{
    // Invisible items are skipped together with everything below them, so hidden pages and panels
    // are not reported; the depth cap of 40 ends the walk in a very deep tree.
    if (!item || depth > 40 || item->state().invisible)
        return;
    if (item->role() == QAccessible::Separator)
        return;
    // A name made only of spaces counts as missing.
    if (IsInteractive(item) && item->text(QAccessible::Name).trimmed().isEmpty())
        faults << Describe(item);
    for (int i = 0; i < item->childCount(); ++i)
        Unnamed(item->child(i), faults, depth + 1);
}

QStringList UnnamedIn(QObject *object)
{
    QStringList faults;
    // queryAccessibleInterface returns null for an object without an interface, and Unnamed then
    // returns at once with no faults.
    Unnamed(QAccessible::queryAccessibleInterface(object), faults);
    return faults;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fHome;

private slots:
    void initTestCase()
    {
        UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        // Turns Qt's accessibility on, as a running screen reader would.
        QAccessible::setActive(true);
    }

    void mainWindowViews_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("settingsTab");
        // Columns: the action to trigger (empty for none), the number of pages to add, and the
        // settings tab to select (-1 leaves it as it is).
        QTest::newRow("page view") << "" << 0 << -1;
        // The paths point into fHome but no file is ever written there, so every page's picture is
        // missing.
        QTest::newRow("page view with pages whose pictures are missing") << "" << 3 << -1;
        QTest::newRow("settings view") << "actConfig" << 0 << -1;
        for (int tab : {TSettingsTabs::kInternationalTab, TSettingsTabs::kAuthorTab,
                        TSettingsTabs::kBlogTab, TSettingsTabs::kContactTab})
            QTest::addRow("settings tab %d", tab) << "actConfig" << 0 << tab;
    }

    void mainWindowViews()
    {
        QFETCH(QString, view);
        QFETCH(int, pages);
        QFETCH(int, settingsTab);
        // Blog and contact are switched on so that their tabs' contents are part of the check.
        UserSettings().showBlog = UserSettings().showContact = true;
        TfrmMain window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList paths;
        for (int i = 0; i < pages; ++i)
            paths << fHome.filePath(QString("page%1.png").arg(i));
        window.AddPages(paths);
        if (!view.isEmpty())
            window.findChild<QAction *>(view)->trigger();
        if (settingsTab >= 0)
            window.findChild<QTabWidget *>("pgcSetting")->setCurrentIndex(settingsTab);
        // The installation panel is shown by hand; hidden, its controls would be skipped as
        // invisible.
        window.findChild<QWidget *>("pnlInstallApk")->show();
        const QStringList faults = UnnamedIn(&window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // The property panel of each kind of object, shown with its object
    // selected.
    void propertyPages()
    {
        TfrmMain window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage page(300, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        const QString path = fHome.filePath("objects.png");
        QVERIFY(page.save(path));
        window.AddPages({path});
        auto *preview = window.findChild<TPreviewPanel *>("pnlPageView");
        QStringList faults;
        for (int kind = et_Link; kind <= et_Gif; ++kind) {
            preview->editor()->setTool(kind);
            // Each object sits 50 px lower than the one before, so none overlap.
            emit preview->view()->newObject(QRect(10, 10 + 50 * kind, 100, 40));
            QCOMPARE(preview->view()->selection(), QList<int>{kind});
            // The whole window is checked after each object, so a control left without a name is
            // listed once for each kind.
            faults += UnnamedIn(&window);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // Menus are read when they open; their entries need names as well.
    void menus()
    {
        TfrmMain window;
        window.show();
        QStringList faults;
        for (QMenu *menu : window.findChildren<QMenu *>()) {
            for (QAction *action : menu->actions())
                if (!action->isSeparator() &&
                    QString(action->text()).remove('&').trimmed().isEmpty())
                    faults << menu->objectName() + ": " + action->objectName();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    void dialogs()
    {
        TfrmAbout about;
        about.show();
        QStringList faults = UnnamedIn(&about);
        TfrmInputString input;
        // The caption is set before show so the dialog carries its label text when it is checked.
        input.showcaption = "Magazine name";
        input.show();
        faults += UnnamedIn(&input);
        TfrmPublish publish;
        publish.show();
        auto *pages = publish.findChild<QStackedWidget *>("nbPublish");
        // Each page is made current in turn, since only the current page of a stacked widget is
        // visible to the walk.
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            faults += UnnamedIn(&publish);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // Tab goes through the window as it is laid out: the page list, the tabs,
    // the page view with the audio bar, then the installation messages.
    void tabOrderFollowsTheLayout()
    {
        TfrmMain window;
        window.show();
        window.findChild<QWidget *>("pnlInstallApk")->show();
        QStringList visited;
        QWidget *start = window.findChild<QWidget *>("iemFiles");
        // The walk follows the focus chain until it comes back to the page list, capped at 2000
        // steps.
        for (QWidget *w = start; visited.size() < 2000; w = w->nextInFocusChain()) {
            visited << w->objectName();
            if (w->nextInFocusChain() == start)
                break;
        }
        // Each name must sit after the one before it; indexOf gives -1 for a missing name, so a
        // missing first name fails, because -1 > -1 is false.
        int last = -1;
        for (const char *name : {"iemFiles", "btnDefault", "btnAddLink", "btnFitw", "edtAudio",
                                 "btnCloseInstall", "mmoInstallMessage"}) {
            const int at = visited.indexOf(name);
            QVERIFY2(at > last, name);
            last = at;
        }
    }

    // Every command of the window has a key: a shortcut, or a menu entry
    // whose menu and entry have accelerators.
    void everyCommandReachableByKeyboard()
    {
        TfrmMain window;
        QStringList faults;
        QList<QAction *> inMenus;
        for (QMenu *menu : window.findChildren<QMenu *>()) {
            // A titled menu without '&' has no accelerator; untitled menus are not checked.
            if (!menu->title().isEmpty() && !menu->title().contains('&'))
                faults << "menu " + menu->objectName();
            inMenus += menu->actions();
        }
        for (QAction *action : window.findChildren<QAction *>()) {
            // Separators, submenu actions and actions without an object name are skipped.
            if (action->isSeparator() || action->menu() || action->objectName().isEmpty())
                continue;
            const bool accelerated = inMenus.contains(action) && action->text().contains('&');
            // An action passes with an accelerated menu entry or a shortcut; the zoom actions and
            // the listed names are exempt.
            if (!accelerated && action->shortcut().isEmpty() &&
                !action->objectName().startsWith("actZoom") &&
                !QStringList{"actFitWidth", "actFitHeight", "actReduction", "actRunAudio",
                             "actStopAudio", "actSelectAudio", "actClearAudio", "actConfig",
                             "actCloseConfig"}
                     .contains(action->objectName()))
                faults << action->objectName();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

// Creates the QApplication and runs the private slots in the order they are declared.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
