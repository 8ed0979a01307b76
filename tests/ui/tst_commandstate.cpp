// The rules that enable and disable the main window's commands, without a screen.
#include "persist/messagetable.h"
#include "ui/commandstate.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Names of the commands a row expects enabled; every other name of the
// checked set must be disabled.
const QStringList kChecked{
    "actSaveProject",   "actExportProject", "actBuild",         "actClear",
    "actSelectAll",     "actRemove",        "actMoveup",        "actMovefirst",
    "actMovedown",      "actMovelast",      "actSelectAudio",   "actClearAudio",
    "actCloseProject",  "actRunAudio",      "actZoomout",       "actLoadProject",
    "actImportProject", "actConfig",        "actAddImageFiles", "actAddImageFolder",
    "actAddPDF",        "btnAddImages",     "btnSelAddWay",     "actRenameProject",
    "actSaveProjectAs", "actExit",          "actFitWidth",      "actZoomin",
    "actPreview",
};

// Always enabled when not busy.
const QStringList kIdle{"actLoadProject",    "actImportProject", "actConfig",    "actAddImageFiles",
                        "actAddImageFolder", "actAddPDF",        "btnAddImages", "btnSelAddWay",
                        "actRenameProject",  "actSaveProjectAs", "actExit",      "actFitWidth",
                        "actZoomin",         "actZoomout"};

} // namespace

// Drives TCommandState only through TCommandInput: each test fills an input, calls Update once and
// then reads the derived flags and texts, so no window or widget is involved.
class TestCommandState : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the audio file made in initTestCase still exists when
    // the rules rows run, and it is removed with the object.
    QTemporaryDir fDir;
    // Real path of the empty audio file, put in place of the "<audio>" marker of rules_data
    // because the temporary path is not known when the rows are written.
    QString fAudio;

private slots:
    void initTestCase()
    {
        // Status texts are read from the message table by number, so entries 102 to 104 are set
        // here to make the expected strings of the rows fixed; %d takes a page count and %s the
        // current image path, as in "Pages: 3" or "Page: /p/one.jpg".
        SetMessageTableEntry(102, "Pages: %d");
        SetMessageTableEntry(103, "Selected pages: %d");
        SetMessageTableEntry(104, "Page: %s");
        // Only the existence of the file matters to the rows, so it is created empty; QVERIFY
        // stops the whole test case if it cannot be opened for writing.
        fAudio = fDir.filePath("sound.mp3");
        QFile file(fAudio);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Each row gives one situation and, in "enabled", the exact names of kChecked that must be on;
    // every other name of kChecked must then be off, so adding a command to a row's list is also a
    // claim about all the others.
    void rules_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("audioReadOnly");

        // The audio select and clear commands join the idle set only when there are pages: the "no
        // pages" rows expect plain kIdle and a read-only audio box.
        const QStringList idleAudio = kIdle + QStringList{"actSelectAudio", "actClearAudio"};
        // What having at least one page adds: export, build, preview, clear, select all and close,
        // on top of the idle and audio commands.
        const QStringList withPages =
            QStringList{"actExportProject", "actBuild",     "actPreview",
                        "actClear",         "actSelectAll", "actCloseProject"} +
            idleAudio;

        // Modified is true here, yet actSaveProject is not expected, so Save needs pages as well
        // as changes; hasUnsavedChanges is then expected false too, since rules ties it to Save.
        QTest::newRow("no pages") << 0 << QList<int>{} << ""
                                  << "" << true << false << 100 << kIdle << "Pages: 0" << true;
        // A project path with no pages adds only actCloseProject to the idle set; Save and the
        // page commands stay off.
        QTest::newRow("no pages, bound to a file: New discards the binding")
            << 0 << QList<int>{} << ""
            << "/m/Tour.xml" << false << false << 100 << kIdle + QStringList{"actCloseProject"}
            << "Pages: 0" << true;
        QTest::newRow("pages, none selected, not modified")
            << 3 << QList<int>{} << ""
            << "" << false << false << 100 << withPages << "Pages: 3" << false;
        QTest::newRow("pages, modified: Save")
            << 3 << QList<int>{} << ""
            << "" << true << false << 100 << withPages + QStringList{"actSaveProject"} << "Pages: 3"
            << false;
        // With row 0 alone, Move up and Move first stay off, and the status names the current
        // image because exactly one row is selected.
        QTest::newRow("first page alone")
            << 3 << QList<int>{0} << ""
            << "" << false << false << 100
            << withPages + QStringList{"actRemove", "actMovedown", "actMovelast"}
            << "Page: /p/one.jpg" << false;
        // Row 2 of 3 is the last row, so Move down and Move last stay off instead.
        QTest::newRow("last page alone")
            << 3 << QList<int>{2} << ""
            << "" << false << false << 100
            << withPages + QStringList{"actRemove", "actMoveup", "actMovefirst"}
            << "Page: /p/one.jpg" << false;
        QTest::newRow("middle page alone")
            << 3 << QList<int>{1} << ""
            << "" << false << false << 100
            << withPages + QStringList{"actRemove", "actMoveup", "actMovefirst", "actMovedown",
                                       "actMovelast"}
            << "Page: /p/one.jpg" << false;
        // Rows come unordered, as 2 then 0; the lowest is 0 and the highest is 2, the last of 3
        // pages, so no move is possible in either direction, while Remove needs only a selection.
        // With two rows the status gives the count, not a path.
        QTest::newRow("first and last: no moves, Remove stays")
            << 3 << QList<int>{2, 0} << ""
            << "" << false << false << 100 << withPages + QStringList{"actRemove"}
            << "Selected pages: 2" << false;
        // Rows 1 to 3 of 5: lowest 1 is above 0 and highest 3 is below 4, so all four move
        // commands are on.
        QTest::newRow("three selected")
            << 5 << QList<int>{1, 2, 3} << ""
            << "" << false << false << 100
            << withPages + QStringList{"actRemove", "actMoveup", "actMovefirst", "actMovedown",
                                       "actMovelast"}
            << "Selected pages: 3" << false;
        // Blanks alone count as no audio, so actRunAudio stays off.
        QTest::newRow("audio box holds blanks")
            << 1 << QList<int>{} << "   "
            << "" << false << false << 100 << withPages << "Pages: 1" << false;
        // A path that does not exist also leaves actRunAudio off; only the next row, with a real
        // file, enables it.
        QTest::newRow("audio box names a missing file")
            << 1 << QList<int>{} << "/nowhere/a.mp3"
            << "" << false << false << 100 << withPages << "Pages: 1" << false;
        QTest::newRow("audio box names an existing file")
            << 1 << QList<int>{} << "<audio>"
            << "" << false << false << 100 << withPages + QStringList{"actRunAudio"} << "Pages: 1"
            << false;
        // The negative lookahead matches every name except exactly "actZoomout", so filter keeps
        // kIdle minus that one name: at zoom 0 only zooming out is refused.
        QTest::newRow("zoom 0: no zoom out")
            << 0 << QList<int>{} << ""
            << "" << false << false << 0
            << QStringList(kIdle).filter(QRegularExpression("^(?!actZoomout$)")) << "Pages: 0"
            << true;
        // While busy, project, page and file commands are all off even with pages, a selection and
        // changes; only the three view commands and the audio commands stay. Save is off, so
        // hasUnsavedChanges is expected false despite modified being true.
        QTest::newRow("busy with pages and changes: only the view commands")
            << 3 << QList<int>{1} << ""
            << "/m/Tour.xml" << true << true << 100
            << QStringList{"actFitWidth", "actZoomin", "actZoomout", "actSelectAudio",
                           "actClearAudio"}
            << "Page: /p/one.jpg" << false;
        // Busy without pages leaves just the view commands, since the audio commands also need
        // pages.
        QTest::newRow("busy without pages")
            << 0 << QList<int>{} << ""
            << "" << false << true << 100 << QStringList{"actFitWidth", "actZoomin", "actZoomout"}
            << "Pages: 0" << true;
    }

    void rules()
    {
        QFETCH(int, pages);
        QFETCH(QList<int>, selected);
        QFETCH(QString, audio);
        QFETCH(QString, project);
        QFETCH(bool, modified);
        QFETCH(bool, busy);
        QFETCH(int, zoom);
        QFETCH(QStringList, enabled);
        QFETCH(QString, status);
        QFETCH(bool, audioReadOnly);

        TCommandInput input;
        input.pageCount = pages;
        input.selectedRows = selected;
        // The same path for every row; it shows up only in rows where exactly one row is selected.
        input.currentImagePath = "/p/one.jpg";
        // Replaces the marker with the file made in initTestCase; any other text is passed on as
        // written.
        input.audioText = audio == "<audio>" ? fAudio : audio;
        input.projectPath = project;
        input.modified = modified;
        input.busy = busy;
        input.zoom = zoom;
        TCommandState state;
        state.Update(input);

        // Only the names of kChecked are checked; the first mismatch stops the row and reports the
        // name with its actual state.
        for (const QString &name : kChecked) {
            if (state.enabled(name) != enabled.contains(name))
                QFAIL(qPrintable(
                    QString("%1 is %2").arg(name, state.enabled(name) ? "enabled" : "disabled")));
        }
        QCOMPARE(state.statusText(), status);
        QCOMPARE(state.audioReadOnly(), audioReadOnly);
        // Expected value derived from the row itself: object tools need at least one page and a
        // non-empty selection.
        QCOMPARE(state.objectToolsEnabled(), pages > 0 && !selected.isEmpty());
        // Unsaved changes must agree with the Save command, so every row also checks that flag
        // without a column of its own.
        QCOMPARE(state.hasUnsavedChanges(), enabled.contains("actSaveProject"));
    }

    // Position editors need both a selected page row and at least one selected object; each row
    // lacks one or has both.
    void positionEditorsFollowSelectedObjects_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("objects");
        QTest::addColumn<bool>("editors");
        QTest::newRow("page and object") << QList<int>{0} << 1 << true;
        QTest::newRow("page, no object") << QList<int>{0} << 0 << false;
        QTest::newRow("object but no page") << QList<int>{} << 2 << false;
    }

    void positionEditorsFollowSelectedObjects()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, objects);
        QFETCH(bool, editors);
        TCommandInput input;
        // Two pages in every row, so the selection in the data is always a valid row.
        input.pageCount = 2;
        input.selectedRows = selected;
        input.selectedObjects = objects;
        TCommandState state;
        state.Update(input);
        QCOMPARE(state.positionEditorsEnabled(), editors);
    }

    // The search tab shows only for a selected page whose resource type is 0 and whose file ends
    // in .pdf, with the case of the extension ignored ("Book.PDF"); type 1 keeps the page view.
    // While the cover tab is active both flags are expected false.
    void searchTab_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("pageView");
        QTest::newRow("PDF page stored as picture")
            << 2 << QList<int>{0} << 0 << "/d/Book.PDF" << false << true << false;
        QTest::newRow("picture page")
            << 2 << QList<int>{0} << 0 << "/d/a.jpg" << false << false << true;
        QTest::newRow("PDF page kept as PDF")
            << 2 << QList<int>{0} << 1 << "/d/Book.pdf" << false << false << true;
        QTest::newRow("nothing selected")
            << 2 << QList<int>{} << 0 << "/d/Book.pdf" << false << false << true;
        QTest::newRow("settings view open: nothing changes")
            << 2 << QList<int>{0} << 0 << "/d/a.jpg" << true << false << false;
    }

    void searchTab()
    {
        QFETCH(int, pages);
        QFETCH(QList<int>, selected);
        QFETCH(int, type);
        QFETCH(QString, file);
        QFETCH(bool, cover);
        QFETCH(bool, visible);
        QFETCH(bool, pageView);
        TCommandInput input;
        input.pageCount = pages;
        input.selectedRows = selected;
        input.currentResourceType = type;
        input.currentResourceFile = file;
        input.coverTabActive = cover;
        TCommandState state;
        state.Update(input);
        QCOMPARE(state.searchTabVisible(), visible);
        QCOMPARE(state.showPageView(), pageView);
    }

    // Row order must not matter, and an empty selection gives -1 for both ends.
    void selectedIndexes_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("none") << QList<int>{} << -1 << -1;
        QTest::newRow("one") << QList<int>{4} << 4 << 4;
        QTest::newRow("unordered") << QList<int>{5, 1, 3} << 1 << 5;
    }

    void selectedIndexes()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        // Both are static, so they are called without an Update, straight on the row list.
        QCOMPARE(TCommandState::LowestSelectedIndex(rows), lowest);
        QCOMPARE(TCommandState::HighestSelectedIndex(rows), highest);
    }
};

// Runs with a core application and no widgets, so TCommandState must work without a GUI.
QTEST_GUILESS_MAIN(TestCommandState)
#include "tst_commandstate.moc"
