// The "Cover setting" tab driven by keys and mouse: every control writes its
// field and enables Save, the lists keep what they hold through a save, a load
// and a restart, and the phone preview follows.
#include "model/custommanager.h"
#include "model/readerstrings.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "support_dialogs.h"
#include "support_urlcatcher.h"
#include "support_window.h"
#include "ui/mainwindow.h"
#include "ui/phonepreview.h"
#include "ui/settingsbinding.h"
#include "ui/settingstabs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// A window showing the settings tab of a magazine with pages, so that Save
// can follow the edits.
struct TSettingsWindow
{
    // The window owns the tabs and pages that the two pointers below refer to, so the pointers are
    // only valid while this object lives.
    TfrmMain window;
    TSettingsTabs *tabs;
    QTabWidget *pages;

    // The page is a picture file when one is given, so that a saved
    // magazine loads again.
    explicit TSettingsWindow(const QString &pageImage = QString())
    {
        // The window is shown, given one page, and then actConfig is triggered; settingsTabs() and
        // pgcSetting are looked up only after that trigger.
        window.show();
        AddPages(window, 1, pageImage);
        window.findChild<QAction *>("actConfig")->trigger();
        tabs = window.settingsTabs();
        pages = tabs->findChild<QTabWidget *>("pgcSetting");
    }

    // Searches the settings tabs for a child with this object name. A missing control stops the
    // whole run through qFatal rather than returning null, and T defaults to QWidget.
    template <typename T = QWidget> T *control(const QString &name) const
    {
        T *found = tabs->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Opens the settings tab that holds the control.
    void Reveal(QWidget *widget)
    {
        // Makes the page that contains the control the current one, so key and mouse events reach
        // a visible widget; if no page contains it, the current page stays as it was.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(widget))
                pages->setCurrentIndex(i);
    }

    QTreeWidget *customList() const { return control<QTreeWidget>("lvCustomKeyValue"); }
    bool saveEnabled() const { return window.actSaveProject()->isEnabled(); }
};

// Types at the cursor without clearing first. Text is split on '\n' and Return is pressed between
// the pieces, so "First\nSecond" becomes First, Return, Second.
void TypeInto(QWidget *edit, const QString &text)
{
    edit->setFocus();
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines[i]);
    }
}

// Ctrl+A selects everything; for empty text the selection is removed with Delete, and otherwise
// the typed text replaces it.
void SelectAllAndType(QWidget *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        TypeInto(edit, text);
}

// Returns the first binding whose control name matches, and stops the run through qFatal when none
// does.
const TSettingBinding &Binding(const QString &control)
{
    for (const TSettingBinding &binding : SettingBindings())
        if (control == QLatin1String(binding.control))
            return binding;
    qFatal("no binding for %s", qPrintable(control));
}

} // namespace

class TestSettingsTabs : public QObject
{
    Q_OBJECT

private:
    // fHome is the temporary home folder. fData is the data path returned for that home and is
    // used later to reload UserConfig. fCover is a real cover image, and fCatcher collects the
    // URLs that the program asks to open.
    QTemporaryDir fHome;
    QString fData;
    QString fCover;
    TUrlCatcher fCatcher;

private slots:
    // Builds a 200x300 cover image and routes file, http and https URLs to fCatcher's open slot,
    // so a clicked link is recorded instead of opened.
    void initTestCase()
    {
        fData = UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        fCover = fHome.filePath("cover.png");
        QImage cover(200, 300, QImage::Format_RGB32);
        cover.fill(Qt::darkCyan);
        QVERIFY(cover.save(fCover));
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, &fCatcher, "open");
    }

    // The URL handlers are removed so that none still points at fCatcher after the run.
    void cleanupTestCase()
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Before each case, caught URLs are cleared, the custom file is deleted, and the user settings
    // are reset, so every case starts from defaults.
    void init()
    {
        fCatcher.urls.clear();
        QFile::remove(CustomFilePath());
        UserSettings().ResetToDefaults();
    }

    // Button rows type nothing and are toggled once, so their stored value is the opposite of the
    // field's default. For example, chkAddCover must end up false and chkShowBlog true. "%cover"
    // is a marker that the case swaps for the real cover path.
    void controlWritesItsField_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");

        QTest::newRow("cover") << "edtCoverImage"
                               << "%cover" << QVariant("%cover");
        QTest::newRow("add cover") << "chkAddCover"
                                   << "" << QVariant(false);
        QTest::newRow("right to left") << "rbRightToLeft"
                                       << "" << QVariant(1);
        QTest::newRow("show author") << "chkShowAuthor"
                                     << "" << QVariant(false);
        QTest::newRow("show blog") << "chkShowBlog"
                                   << "" << QVariant(true);
        QTest::newRow("show contact") << "chkShowContact"
                                      << "" << QVariant(true);
        QTest::newRow("author") << "edtAuthor"
                                << "Ann Lee" << QVariant("Ann Lee");
        QTest::newRow("website") << "edtWebsite"
                                 << "https://ann.example" << QVariant("https://ann.example");
        QTest::newRow("description") << "mmoDescription"
                                     << "First\nSecond" << QVariant("First<br>Second");
        QTest::newRow("blog") << "edtBlogUrl"
                              << "https://blog.example" << QVariant("https://blog.example");
        QTest::newRow("contact") << "edtContactEmail"
                                 << "ann@example.org" << QVariant("ann@example.org");
    }

    void controlWritesItsField()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        if (stored.toString() == "%cover") {
            typed = fCover;
            stored = fCover;
        }
        // The cover path is emptied before the window is built, so that typing the cover path is a
        // real change.
        UserSettings().coverPath = "";
        TSettingsWindow view;
        QWidget *widget = view.control(control);
        view.Reveal(widget);
        // Save must start disabled, so that its enabling afterwards is caused by this one edit.
        QVERIFY(!view.saveEnabled());
        // Buttons are toggled with the Space key; every other control has its whole text replaced
        // by typing.
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            SelectAllAndType(widget, typed);
        }
        QCOMPARE(UserSettings().property(Binding(control).field), stored);
        QVERIFY(view.saveEnabled());
    }

    // The pasted text "Pasted\x01 na\x0bme" loses \x01 and \x0b, leaving "Pasted name", and the
    // paste still enables Save.
    void pastedTextIsStoredWithoutXmlIllegalCharacters()
    {
        TSettingsWindow view;
        auto *edit = view.control<QLineEdit>("edtAuthor");
        view.Reveal(edit);
        QApplication::clipboard()->setText(QString("Pasted\x01 na\x0bme"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(UserSettings().author, QString("Pasted name"));
        QVERIFY(view.saveEnabled());
    }

    // The cover path is set after the window exists, and ShowCoverSettings(false) then loads it
    // into the edit and the preview. Appending ".missing" turns it into a path with no file behind
    // it, so the stored path stays the same while the preview drops its cover.
    void typingACoverPathStoresOnlyAnExistingFile()
    {
        TSettingsWindow view;
        UserSettings().coverPath = fCover;
        view.tabs->ShowCoverSettings(false);
        auto *edit = view.control<QLineEdit>("edtCoverImage");
        QCOMPARE(edit->text(), fCover);
        QVERIFY(!view.tabs->preview()->content().cover.isNull());
        TypeInto(edit, ".missing");
        QCOMPARE(UserSettings().coverPath, fCover);
        QVERIFY(view.tabs->preview()->content().cover.isNull());
    }

    // ChooseFile presets the answer of the file dialog before the browse button opens it.
    void browseStoresThePickedCover()
    {
        UserSettings().coverPath = "";
        TSettingsWindow view;
        ChooseFile(fCover);
        QTest::mouseClick(view.control("btnSelCoverImage"), Qt::LeftButton);
        QCOMPARE(UserSettings().coverPath, fCover);
        QCOMPARE(view.control<QLineEdit>("edtCoverImage")->text(), fCover);
    }

    // One row for each reader string, named after its user field, with the tree picked from the
    // string's list.
    void readerStringRowWritesItsField_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        for (const TReaderString &string : ReaderStrings())
            QTest::newRow(string.userField)
                << (string.list == rsl_Menus ? "lvInMenus" : "lvInInformations") << string.row
                << string.userField;
    }

    void readerStringRowWritesItsField()
    {
        QFETCH(QString, list);
        QFETCH(int, row);
        QFETCH(QString, field);
        TSettingsWindow view;
        auto *tree = view.control<QTreeWidget>(list);
        auto *value =
            view.control<QLineEdit>(list == "lvInMenus" ? "edtMenuValue" : "edtInfoValue");
        view.Reveal(tree);
        // The menus list holds 12 rows and the informations list holds 10.
        QCOMPARE(tree->topLevelItemCount(), list == "lvInMenus" ? 12 : 10);
        const QString caption = tree->topLevelItem(row)->text(0);
        tree->setCurrentItem(tree->topLevelItem(row));
        // An empty value offers the English wording to start from.
        QCOMPARE(value->text(), caption);
        // Typing writes the field and shows the wording in column 1 of the row.
        SelectAllAndType(value, "Mine " + field);
        QCOMPARE(UserSettings().property(field.toLatin1()).toString(), "Mine " + field);
        QCOMPARE(tree->topLevelItem(row)->text(1), "Mine " + field);
        QVERIFY(view.saveEnabled());

        // Clearing the value empties the field and leaves the English caption in column 0.
        SelectAllAndType(value, "");
        QCOMPARE(UserSettings().property(field.toLatin1()).toString(), QString());
        QCOMPARE(tree->topLevelItem(row)->text(0), caption);
    }

    // Row 0 edits the start caption, row 4 the home caption and row 7 the contact caption; the
    // other two captions must stay English.
    void previewCaptionsFollowReaderStrings_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("contact");
        QTest::newRow("start") << 0 << "Avvia"
                               << "Avvia"
                               << "Home"
                               << "Contact";
        QTest::newRow("start cleared") << 0 << ""
                                       << "Start"
                                       << "Home"
                                       << "Contact";
        QTest::newRow("home") << 4 << "Casa"
                              << "Start"
                              << "Casa"
                              << "Contact";
        QTest::newRow("contact") << 7 << "Contatto"
                                 << "Start"
                                 << "Home"
                                 << "Contatto";
        // The reader shows its English wording for an empty string, so the
        // preview does too.
        QTest::newRow("contact cleared") << 7 << ""
                                         << "Start"
                                         << "Home"
                                         << "Contact";
    }

    void previewCaptionsFollowReaderStrings()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, start);
        QFETCH(QString, home);
        QFETCH(QString, contact);
        // The fields hold "old" while the window is built, then are emptied and reloaded through
        // ShowReaderStrings. The row is selected again after that reload, so the preview has to
        // work from the emptied fields.
        UserSettings().in_Start = UserSettings().in_Cover = UserSettings().in_Contact = "old";
        TSettingsWindow view;
        auto *tree = view.control<QTreeWidget>("lvInMenus");
        view.Reveal(tree);
        tree->setCurrentItem(tree->topLevelItem(row));
        UserSettings().in_Start = UserSettings().in_Cover = UserSettings().in_Contact = "";
        view.tabs->ShowReaderStrings();
        tree->setCurrentItem(tree->topLevelItem(row));
        SelectAllAndType(view.control("edtMenuValue"), typed);
        const TPreviewContent &content = view.tabs->preview()->content();
        QCOMPARE(content.start, start);
        QCOMPARE(content.home, home);
        QCOMPARE(content.contact, contact);
    }

    // Twenty-five clicks are made, but the list stops at kMaxCustomRows and the add button is
    // disabled once that count is reached.
    void customListStopsAtTwenty()
    {
        TSettingsWindow view;
        auto *add = view.control<QPushButton>("btnAddProp");
        view.Reveal(add);
        for (int i = 0; i < 25; ++i)
            QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(view.customList()->topLevelItemCount(), TSettingsTabs::kMaxCustomRows);
        QVERIFY(!add->isEnabled());
        QVERIFY(view.saveEnabled());
    }

    // The key edit stays disabled until a row exists. A new row shows message-table texts 129 and
    // 130 as placeholders only, so its text is empty; the second row, added untouched, is stored
    // with an empty key and value rather than the placeholder text.
    void customPlaceholdersAreNeverStored()
    {
        TSettingsWindow view;
        auto *key = view.control<QLineEdit>("edtCustomKey");
        auto *value = view.control<QLineEdit>("edtCustomValue");
        view.Reveal(key);
        QVERIFY(!key->isEnabled());
        QTest::mouseClick(view.control("btnAddProp"), Qt::LeftButton);
        QVERIFY(key->isEnabled());
        QCOMPARE(key->placeholderText(), MessageTableEntry(129));
        QCOMPARE(value->placeholderText(), MessageTableEntry(130));
        QCOMPARE(key->text(), QString());
        TypeInto(key, "colour");
        TypeInto(value, "blue");
        QTest::mouseClick(view.control("btnAddProp"), Qt::LeftButton);
        const TCustomContent content = view.tabs->GetCustomContent();
        QCOMPARE(content.Count(), 2);
        QCOMPARE(content.customList()[0].key, QString("colour"));
        QCOMPARE(content.customList()[0].value, QString("blue"));
        QCOMPARE(content.customList()[1].key, QString());
        QCOMPARE(content.customList()[1].value, QString());
    }

    // The rows are a, b and c with values A, B and C. Moving up from the top or down from the
    // bottom changes neither the order nor the selection.
    void customRowsMove_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("up") << "btnPropUp" << 1 << "bac" << 0;
        QTest::newRow("down") << "btnPropDown" << 1 << "acb" << 2;
        QTest::newRow("up at top") << "btnPropUp" << 0 << "abc" << 0;
        QTest::newRow("down at bottom") << "btnPropDown" << 2 << "abc" << 2;
    }

    void customRowsMove()
    {
        QFETCH(QString, button);
        QFETCH(int, selected);
        QFETCH(QString, order);
        QFETCH(int, selectedAfter);
        TSettingsWindow view;
        TCustomContent content;
        for (const char *key : {"a", "b", "c"})
            content.Add({key, QString(key).toUpper()});
        view.tabs->setCustomContent(content);
        QTreeWidget *list = view.customList();
        view.Reveal(list);
        list->setCurrentItem(list->topLevelItem(selected));
        QTest::mouseClick(view.control(button), Qt::LeftButton);
        QString keys;
        // Each value must still be its key in upper case, which shows that key and value moved
        // together.
        for (const TCustomInfo &custom : view.tabs->GetCustomContent().customList()) {
            QCOMPARE(custom.value, custom.key.toUpper());
            keys += custom.key;
        }
        QCOMPARE(keys, order);
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), selectedAfter);
    }

    // The answer is held as an int of QMessageBox::StandardButton. The second of two rows is
    // deleted: Yes leaves one row and No leaves two.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("button, yes") << false << int(QMessageBox::Yes) << 1;
        QTest::newRow("button, no") << false << int(QMessageBox::No) << 2;
        QTest::newRow("delete key, yes") << true << int(QMessageBox::Yes) << 1;
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, byKey);
        QFETCH(int, answer);
        QFETCH(int, rowsLeft);
        TSettingsWindow view;
        TCustomContent content;
        content.Add({"first", "1"});
        content.Add({"second", "2"});
        view.tabs->setCustomContent(content);
        QTreeWidget *list = view.customList();
        view.Reveal(list);
        list->setCurrentItem(list->topLevelItem(1));
        QString asked;
        // PressButton queues the answer for the next message box and copies its text into asked,
        // which must be message 131 filled with the selected row's key.
        PressButton(QMessageBox::StandardButton(answer), &asked);
        if (byKey) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Delete);
        } else {
            QTest::mouseClick(view.control("btnDelProp"), Qt::LeftButton);
        }
        QCOMPARE(asked, FormatMessage(131, {"second"}));
        QCOMPARE(list->topLevelItemCount(), rowsLeft);
        // The row before the deleted last one is selected.
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), rowsLeft - 1);
    }

    // One pair is saved to the custom file, then deleted in the window, and the project is not
    // saved on close. The custom file still reloads empty, both directly and in a new window. The
    // inner scope destroys the first window before anything is reloaded.
    void deletingTheLastPropertyEmptiesTheCustomFile()
    {
        TCustomContent pairs;
        pairs.Add({"only", "one"});
        TCustomManager::SaveToSingleFile(pairs);
        {
            TSettingsWindow view;
            QTreeWidget *list = view.customList();
            QCOMPARE(list->topLevelItemCount(), 1);
            view.Reveal(list);
            list->setCurrentItem(list->topLevelItem(0));
            PressButton(QMessageBox::Yes);
            QTest::mouseClick(view.control("btnDelProp"), Qt::LeftButton);
            QCOMPARE(list->topLevelItemCount(), 0);
            PressButton(QMessageBox::No); // unsaved changes: not saved
            QVERIFY(view.window.close());
        }
        QCOMPARE(TCustomManager::LoadFromSingleFile().Count(), 0);
        TSettingsWindow restarted;
        QCOMPARE(restarted.customList()->topLevelItemCount(), 0);
    }

    // An author and one custom pair are entered, and the save prompt on close is answered No.
    // After a reset, UserConfig is reloaded from fData, and the new window must still show both
    // values.
    void settingsAndCustomListSurviveARestart()
    {
        {
            TSettingsWindow view;
            view.Reveal(view.control("edtAuthor"));
            TypeInto(view.control("edtAuthor"), "Restarted author");
            QTest::mouseClick(view.control("btnAddProp"), Qt::LeftButton);
            TypeInto(view.control("edtCustomKey"), "k");
            TypeInto(view.control("edtCustomValue"), "v");
            PressButton(QMessageBox::No);
            QVERIFY(view.window.close());
        }
        UserSettings().ResetToDefaults();
        LoadUserSettings(fData + "UserConfig");
        TSettingsWindow view;
        QCOMPARE(view.control<QLineEdit>("edtAuthor")->text(), QString("Restarted author"));
        const TCustomContent content = view.tabs->GetCustomContent();
        QCOMPARE(content.Count(), 1);
        QCOMPARE(content.customList()[0].key, QString("k"));
        QCOMPARE(content.customList()[0].value, QString("v"));
    }

    // The cover image is given as the page picture so the saved magazine can be loaded again.
    void saveNewLoadShowsWhatWasSaved()
    {
        TSettingsWindow view(fCover);
        // Every bound control away from its default, through the keyboard
        // where the control can be reached.
        const QString path = fHome.filePath("roundtrip.xml");
        QMap<QString, QVariant> saved;
        for (const TSettingBinding &binding : SettingBindings()) {
            QWidget *widget = view.control(binding.control);
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                // Choice buttons with choice 0 are skipped, since toggling the other button of the
                // same group already moves the field.
                if (binding.kind == bk_Choice && binding.choice == 0)
                    continue;
                button->setChecked(!button->isChecked());
            } else if (binding.kind == bk_CoverPath) {
                // The cover path is set directly to fCover, so the existing-file check accepts it.
                qobject_cast<QLineEdit *>(widget)->setText(fCover);
            } else {
                view.Reveal(widget);
                // Each text control gets "<field> value\nline", so memos also carry a line break
                // through the save.
                SelectAllAndType(widget, QString("%1 value\nline").arg(binding.field));
            }
        }
        QTreeWidget *menus = view.control<QTreeWidget>("lvInMenus");
        QTreeWidget *messages = view.control<QTreeWidget>("lvInInformations");
        for (const TReaderString &string : ReaderStrings()) {
            QTreeWidget *list = string.list == rsl_Menus ? menus : messages;
            view.Reveal(list);
            list->setCurrentItem(list->topLevelItem(string.row));
            SelectAllAndType(
                view.control(string.list == rsl_Menus ? "edtMenuValue" : "edtInfoValue"),
                QString("own ") + string.english);
        }
        // Two pairs share the key "a", and both must come back after loading, with the second
        // value still "2".
        TCustomContent custom;
        custom.Add({"a", "1"});
        custom.Add({"a", "2"});
        view.tabs->setCustomContent(custom);
        // The field values after the edits are recorded so they can be compared once loading is
        // done.
        for (const TSettingBinding &binding : SettingBindings())
            saved[binding.field] = UserSettings().property(binding.field);
        for (const TReaderString &string : ReaderStrings())
            saved[string.userField] = UserSettings().property(string.userField);

        // The project is saved, then the window, the settings and the custom list are all reset
        // and the controls refreshed before loading, so every checked value must come from the
        // file.
        QVERIFY(view.window.SaveProject(path));
        view.window.ResetToNewMagazine();
        UserSettings().ResetToDefaults();
        view.tabs->setCustomContent({});
        view.tabs->ShowCoverSettings(false);
        view.window.LoadProject(path);

        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            QCOMPARE(UserSettings().property(it.key().toLatin1()), it.value());
        // What each control displays must equal ShownSetting of the loaded settings.
        for (const TSettingBinding &binding : SettingBindings()) {
            QWidget *widget = view.control(binding.control);
            QVariant shown;
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                shown = button->isChecked();
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
                shown = memo->toPlainText();
            else
                shown = qobject_cast<QLineEdit *>(widget)->text();
            QVERIFY2(shown == ShownSetting(UserSettings(), binding), binding.control);
        }
        for (const TReaderString &string : ReaderStrings()) {
            QTreeWidget *list = string.list == rsl_Menus ? menus : messages;
            QCOMPARE(list->topLevelItem(string.row)->text(1), QString("own ") + string.english);
        }
        const TCustomContent loaded = view.tabs->GetCustomContent();
        QCOMPARE(loaded.Count(), 2);
        QCOMPARE(loaded.customList()[1].value, QString("2"));

        // A build takes what the tab shows.
        const TCoverConfig cover = view.tabs->BuildCoverConfig();
        QCOMPARE(cover.author, UserSettings().author);
        QCOMPARE(cover.in_Addbookmark, QString("own Add bookmark"));
        QCOMPARE(cover.customConfig.Count(), 2);
    }

    // With blog and contact ticked, the strip shows four pages. Unticking ShowAuthor while its tab
    // is open moves to the basic tab and the cover page, hides the author tab and drops it from
    // the strip; unticking blog and contact leaves only the cover.
    void showTicksArrangeTabsAndStrip()
    {
        UserSettings().showBlog = UserSettings().showContact = true;
        TSettingsWindow view;
        TPhonePreview *preview = view.tabs->preview();
        QCOMPARE(preview->stripPages(),
                 (QList<TPreviewPage>{pp_Cover, pp_Author, pp_Blog, pp_Contact}));
        view.pages->setCurrentIndex(TSettingsTabs::kAuthorTab);
        QCOMPARE(preview->page(), pp_Author);
        QTest::mouseClick(view.control("chkShowAuthor"), Qt::LeftButton);
        QCOMPARE(view.pages->currentIndex(), int(TSettingsTabs::kBasicTab));
        QCOMPARE(preview->page(), pp_Cover);
        QVERIFY(!view.pages->isTabVisible(TSettingsTabs::kAuthorTab));
        QCOMPARE(preview->stripPages(), (QList<TPreviewPage>{pp_Cover, pp_Blog, pp_Contact}));
        QTest::mouseClick(view.control("chkShowBlog"), Qt::LeftButton);
        QTest::mouseClick(view.control("chkShowContact"), Qt::LeftButton);
        QCOMPARE(preview->stripPages(), QList<TPreviewPage>{pp_Cover});
        for (int tab :
             {TSettingsTabs::kAuthorTab, TSettingsTabs::kBlogTab, TSettingsTabs::kContactTab})
            QVERIFY(!view.pages->isTabVisible(tab));
    }

    void previewFollowsTheTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("page");
        QTest::newRow("basic") << int(TSettingsTabs::kBasicTab) << int(pp_Cover);
        QTest::newRow("international") << int(TSettingsTabs::kInternationalTab) << int(pp_Cover);
        QTest::newRow("author") << int(TSettingsTabs::kAuthorTab) << int(pp_Author);
        QTest::newRow("blog") << int(TSettingsTabs::kBlogTab) << int(pp_Blog);
        QTest::newRow("contact") << int(TSettingsTabs::kContactTab) << int(pp_Contact);
    }

    // Each case first opens the international tab, so that every other row is a real change of tab
    // before the page is checked.
    void previewFollowsTheTab()
    {
        QFETCH(int, tab);
        QFETCH(int, page);
        UserSettings().showBlog = UserSettings().showContact = true;
        TSettingsWindow view;
        view.pages->setCurrentIndex(TSettingsTabs::kInternationalTab);
        view.pages->setCurrentIndex(tab);
        QCOMPARE(int(view.tabs->preview()->page()), page);

        // A click on the strip button chooses the tab and the screen.
        view.pages->setCurrentIndex(TSettingsTabs::kInternationalTab);
        TPhonePreview *preview = view.tabs->preview();
        // The preview is rendered with grab() before its strip button rectangles are read for the
        // click position.
        preview->grab();
        const int button = preview->stripPages().indexOf(TPreviewPage(page));
        QTest::mouseClick(preview, Qt::LeftButton, {},
                          preview->stripButtonRects().at(button).center().toPoint());
        QCOMPARE(int(preview->page()), page);
        // A click on the cover button opens the basic tab, so the international row also ends on
        // kBasicTab.
        QCOMPARE(view.pages->currentIndex(),
                 page == pp_Cover ? int(TSettingsTabs::kBasicTab) : tab);
    }

    void websiteLinkOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://ann.example/" << true;
        QTest::newRow("http") << "http://ann.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        QTest::newRow("bare name") << "ann.example" << false;
    }

    // The typed website appears as a link on the author page of the preview. Clicking it passes
    // the URL to fCatcher only for http and https; file paths, programs and bare names open
    // nothing.
    void websiteLinkOpensOnlyWebAddresses()
    {
        QFETCH(QString, website);
        QFETCH(bool, opened);
        TSettingsWindow view;
        auto *edit = view.control<QLineEdit>("edtWebsite");
        view.Reveal(edit);
        TypeInto(edit, website);
        TPhonePreview *preview = view.tabs->preview();
        QCOMPARE(preview->page(), pp_Author);
        preview->grab();
        QVERIFY(!preview->websiteLinkRect().isEmpty());
        QTest::mouseClick(preview, Qt::LeftButton, {},
                          preview->websiteLinkRect().center().toPoint());
        QCOMPARE(fCatcher.urls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(fCatcher.urls.first(), QUrl(website));
    }

    void blogPreviewLoadsWebAddressesWhenTheEditEnds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("https") << "https://blog.example"
                               << "https://blog.example";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
    }

    // blog_url follows each keystroke, but the preview's blog address stays empty until Return
    // ends the edit. It is then filled only for a web address, so the javascript and file rows
    // stay empty.
    void blogPreviewLoadsWebAddressesWhenTheEditEnds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        UserSettings().showBlog = true;
        TSettingsWindow view;
        auto *edit = view.control<QLineEdit>("edtBlogUrl");
        view.Reveal(edit);
        TypeInto(edit, typed);
        QCOMPARE(UserSettings().blog_url, typed);
        QCOMPARE(view.tabs->preview()->content().blogAddress, QString());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(view.tabs->preview()->content().blogAddress, shown);
    }
};

// QTEST_MAIN creates the full application object, which these widget tests need.
QTEST_MAIN(TestSettingsTabs)
#include "tst_settingstabs.moc"
