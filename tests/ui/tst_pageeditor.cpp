/*
 * Drives the main window through its page preview with simulated mouse, keyboard and widget input
 * and checks that embedded objects on a page come out right: their records, their preview items,
 * the property panel, undo and redo, and the save state. Each test builds a fresh window, usually
 * through OpenPage, which adds one generated 400 × 300 picture as the only page and caches the
 * preview's view and editor. The helpers take points in page pixels and map them into the view's
 * viewport, so the same numbers hold at every zoom. cleanup drops the window and frees the image
 * info pool after every test, so no test sees another's objects.
 */
#include "../model/support_gif.h"
#include "model/gifembeddedinfo.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pageeditor.h"
#include "ui/pagelistpanel.h"
#include "ui/pageview.h"
#include "ui/previewpanel.h"
#include "ui/propertypanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Indexed by the embedded kind in Draw and in the data loop over et_Link to et_Gif, so its order
// has to follow those kinds one for one.
const char *const kToolNames[] = {"btnAddLink",  "btnAddMemo",  "btnAddImage",
                                  "btnAddAudio", "btnAddVideo", "btnAddGif"};

// Every field the editor can change, in one line, to compare records.
QString Describe(const TEmbeddedInfos &list, int index)
{
    // A handle with no record gives "none", so undo states can be compared before an object
    // exists.
    const TEmbeddedInfo *r = list.getEmbeddedInfo(index);
    if (!r)
        return QStringLiteral("none");
    // The common fields are position, size, transparency after "t" and the deletion flag after
    // "d"; the kind-specific fields are appended below.
    QString text = QStringLiteral("%1 %2 %3x%4 t%5 d%6")
                       .arg(r->left())
                       .arg(r->top())
                       .arg(r->width())
                       .arg(r->height())
                       .arg(r->transparency())
                       .arg(r->isDelete());
    switch (list.getEmbeddedType(index)) {
    case et_Link: {
        const auto *link = static_cast<const TLinkEmbeddedInfo *>(r);
        text += QStringLiteral(" link %1 %2").arg(link->linkType()).arg(link->linkDest());
        break;
    }
    case et_Text: {
        const auto *t = static_cast<const TTextEmbeddedInfo *>(r);
        text += QStringLiteral(" text %1 %2 %3%4%5%6")
                    .arg(t->text())
                    .arg(t->fontSize())
                    .arg(t->Bold())
                    .arg(t->Italic())
                    .arg(t->Underline())
                    .arg(t->fillBackground());
        break;
    }
    case et_Gif: {
        const auto *gif = static_cast<const TGifEmbeddedInfo *>(r);
        text += QStringLiteral(" gif %1 %2").arg(gif->resourceFile()).arg(gif->interval());
        break;
    }
    // Image, audio and video records are compared only on the common fields.
    default:
        break;
    }
    return text;
}

} // namespace

// Each private slot is one test; the *_data slots feed rows to the test of the same name.
class TestPageEditor : public QObject
{
    Q_OBJECT

private:
    // Passed to UseTemporaryHome once for the whole run.
    QTemporaryDir fHome;
    // Holds the generated page picture, GIF files and saved magazines; it lives for the whole run,
    // so the page picture is written only once.
    QTemporaryDir fFiles;
    // Recreated by OpenPage or by a test, and reset in cleanup after every test.
    std::unique_ptr<TfrmMain> fWindow;
    // Both pointers refer to children of fWindow and are stale once it is reset.
    TPageView *fView = nullptr;
    TPageEditor *fEditor = nullptr;

    // A shown window with one 400 × 300 page, the page view at 100 %.
    void OpenPage()
    {
        fWindow = std::make_unique<TfrmMain>();
        fWindow->resize(1200, 800);
        fWindow->show();
        // Key presses reach the text edited in place only in the active window.
        fWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fWindow.get()));
        const QString picture = fFiles.filePath("page.png");
        // The picture survives between tests in fFiles, so only the first OpenPage writes it.
        if (!QFile::exists(picture)) {
            QImage image(400, 300, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(picture));
        }
        fWindow->AddPages({picture});
        auto *preview = fWindow->findChild<TPreviewPanel *>("pnlPageView");
        fView = preview->view();
        fEditor = preview->editor();
        // A 400 × 300 image size confirms the page is loaded and the view is at 100 %.
        QCOMPARE(fView->imageSize(), QSize(400, 300));
    }

    // The records of the page currently selected in the page list, not necessarily the first page.
    TEmbeddedInfos &Objects() { return fWindow->pageList()->currentPage()->embeddedInfos(); }

    template <class T> T *Find(const char *name) { return fWindow->findChild<T *>(name); }

    // Scene coordinates are page pixels, so mapping from the scene turns a page point into a
    // viewport point at the current zoom; at 120 % the page point 40,30 lands near 48,36 in the
    // viewport, plus any scroll offset.
    QPoint ViewPoint(const QPoint &image) { return fView->mapFromScene(QPointF(image)); }

    void Drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *viewport = fView->viewport();
        const QPoint a = ViewPoint(from);
        const QPoint b = ViewPoint(to);
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, a);
        // The halfway move gives the view a motion event before the end point, so the press turns
        // into a drag rather than a jump.
        QTest::mouseMove(viewport, (a + b) / 2);
        QTest::mouseMove(viewport, b);
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, b);
    }

    void Click(const QPoint &at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(fView->viewport(), Qt::LeftButton, modifiers, ViewPoint(at));
    }

    // Draws an object of the kind with the tool button and returns its handle.
    int Draw(int kind, const QRect &box)
    {
        // The click picks the tool; the drag then draws from the top-left corner to the
        // bottom-right corner of box.
        Find<QToolButton>(kToolNames[kind])->click();
        Drag(box.topLeft(), box.topLeft() + QPoint(box.width(), box.height()));
        // Relies on the new record being the last one; a freed last handle is reused, so this
        // still holds after deleting the newest object.
        return Objects().Count() - 1;
    }

    void Enter(const char *edit, const QString &text)
    {
        auto *box = Find<QLineEdit>(edit);
        // The value takes effect only on Return, which is why the key is sent after setText.
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    void Trigger(const char *action) { Find<QAction>(action)->trigger(); }

    // The magazine is saved: nothing to save until the next edit.
    void SaveNow()
    {
        // Saving to a path first lets the save action run without asking where to save; the action
        // is then expected to disable itself.
        QVERIFY(fWindow->SaveProject(fFiles.filePath("magazine.xml")));
        fWindow->actSaveProject()->trigger();
        QVERIFY(!fWindow->actSaveProject()->isEnabled());
    }

private slots:
    void initTestCase()
    {
        UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
    }

    void cleanup()
    {
        fWindow.reset();
        // Freed after the window so the next test starts with an empty pool, which
        // nothingIsDrawnWithoutAPage checks.
        FreeImageInfoPool();
    }

    void transparencyGivesAlpha_data()
    {
        QTest::addColumn<int>("transparency");
        QTest::addColumn<int>("alpha");
        // Transparency is a percentage of 255: 50 % is 127.5 and 70 % is 178.5, and both ties go
        // to the even neighbour, 128 and 178; 1 % is 2.55, giving 3.
        QTest::newRow("half goes to the even 128") << 50 << 128;
        QTest::newRow("half goes to the even 178") << 70 << 178;
        QTest::newRow("1") << 1 << 3;
        QTest::newRow("opaque") << 100 << 255;
        QTest::newRow("invisible") << 0 << 0;
    }

    void transparencyGivesAlpha()
    {
        QFETCH(int, transparency);
        QFETCH(int, alpha);
        QCOMPARE(TPageEditor::Alpha(transparency), alpha);
    }

    // Drawn at a zoom other than 100 %, the record holds pixels of the page.
    void drawingStoresImagePixels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("zoomAction");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("zoom");
        // Each zoom action moves by 20 points, so two steps out reach 60 and two steps in reach
        // 140, as zoomSteps also shows.
        for (int kind = et_Link; kind <= et_Gif; ++kind) {
            QTest::addRow("%s at 60%%", kToolNames[kind]) << kind << "actZoomout" << 2 << 60;
            QTest::addRow("%s at 140%%", kToolNames[kind]) << kind << "actZoomin" << 2 << 140;
        }
    }

    void drawingStoresImagePixels()
    {
        QFETCH(int, kind);
        QFETCH(QString, zoomAction);
        QFETCH(int, steps);
        QFETCH(int, zoom);
        OpenPage();
        for (int i = 0; i < steps; ++i)
            Find<QAction>(qPrintable(zoomAction))->trigger();
        QCOMPARE(fView->zoom(), double(zoom));
        QCOMPARE(Find<QLabel>("lblZoom")->text(), QString::number(zoom) + "%");
        // Saving first makes the later check that save is enabled prove that drawing marked the
        // magazine changed.
        SaveNow();

        const int handle = Draw(kind, QRect(40, 30, 100, 60));
        QCOMPARE(handle, 0);
        QCOMPARE(Objects().getEmbeddedType(0), kind);
        const TEmbeddedInfo *record = Objects().getEmbeddedInfo(0);
        // The box is dragged through the zoomed viewport, yet the record gets the page-pixel
        // values 40, 30, 100 and 60 with the page size as parent.
        QCOMPARE(record->left(), 40.0);
        QCOMPARE(record->top(), 30.0);
        QCOMPARE(record->width(), 100.0);
        QCOMPARE(record->height(), 60.0);
        QCOMPARE(record->parent_width(), 400.0);
        QCOMPARE(record->parent_height(), 300.0);
        QCOMPARE(record->objectId(), 0);
        QCOMPARE(fView->object(0)->box(), QRect(40, 30, 100, 60));
        // Back to selecting, the new object selected with its panel shown.
        QVERIFY(Find<QToolButton>("btnDefault")->isChecked());
        QCOMPARE(fView->selection(), QList<int>{0});
        QCOMPARE(Find<QLineEdit>("edtWidth")->text(), QString("100.00"));
        // The property panel shows the page for the drawn kind, one past the kind's value.
        QCOMPARE(fWindow->findChild<TPropertyPanel *>()->currentPage(), kind + 1);
        QVERIFY(fWindow->actSaveProject()->isEnabled());
        if (kind == et_Text) {
            const auto *text = static_cast<const TTextEmbeddedInfo *>(record);
            QCOMPARE(text->text(), MessageTableEntry(134));
            QCOMPARE(text->fontSize(), 12.0);
            // A font size of 12 gives a preview font height of 24; fontSizeSetsTheFontHeight shows
            // 13.25 giving 27.
            QCOMPARE(fView->object(0)->look().fontHeight, 24);
        }
    }

    void moveAndResizeWithTheMouse_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("box");
        // The object lies at 40,30 and is 100 × 60.
        QTest::newRow("move") << QPoint(90, 60) << QPoint(140, 80) << QRect(90, 50, 100, 60);
        // Bottom-right grip: dragging the corner 140,90 by 20,10 grows the box to 120 × 70 with
        // its origin kept.
        QTest::newRow("bottom-right grip")
            << QPoint(140, 90) << QPoint(160, 100) << QRect(40, 30, 120, 70);
        // Top-left grip: moving 40,30 to 30,20 moves the origin and grows the box by 10 each way,
        // since the far corner stays at 140,90.
        QTest::newRow("top-left grip")
            << QPoint(40, 30) << QPoint(30, 20) << QRect(30, 20, 110, 70);
        // Left grip: only the left edge follows, 40 to 60, so the width drops to 80; the vertical
        // 30 of the drag is ignored.
        QTest::newRow("left grip") << QPoint(40, 60) << QPoint(60, 90) << QRect(60, 30, 80, 60);
    }

    void moveAndResizeWithTheMouse()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, box);
        OpenPage();
        // Zoomed to 120 % so grips and moves are found through the view-to-page mapping, not at
        // 100 % where both coincide.
        Trigger("actZoomin");
        Draw(et_Link, QRect(40, 30, 100, 60));
        Drag(from, to);
        const TEmbeddedInfo *record = Objects().getEmbeddedInfo(0);
        QCOMPARE(QRectF(record->left(), record->top(), record->width(), record->height()),
                 QRectF(box));
        QCOMPARE(fView->object(0)->box(), box);
        QCOMPARE(Find<QLineEdit>("edtLeft")->text(), QString("%1.00").arg(box.left()));
        QCOMPARE(Find<QLineEdit>("edtHeight")->text(), QString("%1.00").arg(box.height()));
    }

    void arrowKeysNudgeTheSelection()
    {
        OpenPage();
        Draw(et_Link, QRect(10, 10, 50, 30));
        Draw(et_Link, QRect(100, 10, 50, 30));
        // Drawing leaves the second object selected; Ctrl+click on the first adds it behind,
        // giving the order 1, 0.
        Click(QPoint(30, 20), Qt::ControlModifier);
        QCOMPARE(fView->selection(), (QList<int>{1, 0}));
        QTest::keyClick(fView, Qt::Key_Right);
        // Right moves by 1 and Shift+Down by 10, giving 11,20 and 101,20.
        QTest::keyClick(fView, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Objects().getEmbeddedInfo(0)->left(), 11.0);
        QCOMPARE(Objects().getEmbeddedInfo(0)->top(), 20.0);
        QCOMPARE(Objects().getEmbeddedInfo(1)->left(), 101.0);
        QCOMPARE(Objects().getEmbeddedInfo(1)->top(), 20.0);
        // The position box shows 101, the left of object 1, which is first in the selection.
        QCOMPARE(Find<QLineEdit>("edtLeft")->text(), QString("101.00"));
    }

    void rubberBandSelectsWhatItTouches()
    {
        OpenPage();
        Draw(et_Link, QRect(10, 10, 50, 30));
        Draw(et_Link, QRect(100, 10, 50, 30));
        Draw(et_Link, QRect(200, 200, 50, 30));
        // The band spans 5..120 across and 5..150 down: it covers object 0 and only the left part
        // of object 1, yet selects both; object 2 at 200,200 lies outside.
        Drag(QPoint(5, 150), QPoint(120, 5));
        QCOMPARE(fView->selection(), (QList<int>{0, 1}));
        QTest::keyClick(fView, Qt::Key_Delete);
        // Delete only flags the selected records; they stay in the list.
        QVERIFY(Objects().getEmbeddedInfo(0)->isDelete());
        QVERIFY(Objects().getEmbeddedInfo(1)->isDelete());
        QVERIFY(!Objects().getEmbeddedInfo(2)->isDelete());
    }

    // Deleting the middle of three keeps positions and handles aligned;
    // the saved file holds the two left.
    void deletingTheMiddleKeepsHandles()
    {
        OpenPage();
        const QList<QRect> boxes = {QRect(10, 10, 50, 30), QRect(100, 10, 50, 30),
                                    QRect(200, 10, 50, 30)};
        for (const QRect &box : boxes)
            Draw(et_Link, box);
        Click(QPoint(125, 25));
        QCOMPARE(fView->selection(), QList<int>{1});
        SaveNow();
        // Delete acts on the selection, object 1 alone here.
        QTest::keyClick(fView, Qt::Key_Delete);

        QVERIFY(fWindow->actSaveProject()->isEnabled());
        // The deleted record stays in place and is only flagged, so handles 0 and 2 keep their
        // positions and ids.
        QCOMPARE(Objects().Count(), 3);
        QVERIFY(Objects().getEmbeddedInfo(1)->isDelete());
        QVERIFY(!fView->object(1)->isVisible());
        QVERIFY(fView->selection().isEmpty());
        // With nothing selected, the position boxes and the delete-lines button are disabled.
        QVERIFY(!Find<QLineEdit>("edtLeft")->isEnabled());
        QVERIFY(!Find<QToolButton>("btnDeleteLines")->isEnabled());
        for (int handle : {0, 2}) {
            QCOMPARE(Objects().getEmbeddedInfo(handle)->objectId(), handle);
            QCOMPARE(fView->object(handle)->box(), boxes.at(handle));
        }
        // A click where the deleted object was selects nothing.
        Click(QPoint(125, 25));
        QVERIFY(fView->selection().isEmpty());

        const QString path = fFiles.filePath("deleted.xml");
        QVERIFY(fWindow->SaveProject(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(file.readAll());
        // Flagged records are left out of the file: two embedded elements, neither with left 100.
        QCOMPARE(int(saved.count("<embedded ")), 2);
        QVERIFY(saved.contains(R"(left="10.00")"));
        QVERIFY(saved.contains(R"(left="200.00")"));
        QVERIFY(!saved.contains(R"(left="100.00")"));

        // The retired handle is not given again; the freed last one is.
        QCOMPARE(Draw(et_Link, QRect(300, 100, 40, 40)), 3);
        Click(QPoint(320, 120));
        QTest::keyClick(fView, Qt::Key_Delete);
        // Deleting the newest object removes it outright, so the list and the view go back to
        // three and the next drawing gets 3 again.
        QCOMPARE(Objects().Count(), 3);
        QCOMPARE(fView->objectCount(), 3);
        QCOMPARE(Draw(et_Link, QRect(300, 100, 40, 40)), 3);
        QCOMPARE(fView->object(3)->box(), QRect(300, 100, 40, 40));
    }

    // Undo walks back through drawing, moving, property edits and deleting,
    // each step giving back exactly the record before it; redo repeats them.
    void undoAndRedoRestoreRecords()
    {
        OpenPage();
        // Adding the page is the step before.
        const int added = fWindow->pageList()->undoStack()->index();
        QStringList states;
        // Each state joins the descriptions of handles 0 and 1, so one string covers both objects.
        const auto note = [&] {
            states << Describe(Objects(), 0) + " | " + Describe(Objects(), 1);
        };
        note();
        Draw(et_Text, QRect(40, 30, 100, 60));
        note();
        Draw(et_Link, QRect(200, 30, 60, 60));
        note();
        // Grabs the middle of the link at 200,30 and moves it by 20,30 to 220,60.
        Drag(QPoint(230, 60), QPoint(250, 90));
        note();
        Click(QPoint(60, 40));
        // Click selects the text object; Left nudges it from 40 to 39.
        QTest::keyClick(fView, Qt::Key_Left);
        note();
        // Two value changes with one note between them: undo must take both back in one step, or
        // the walk would fall one state behind.
        Find<QSpinBox>("edtTextTransparency")->setValue(40);
        Find<QSpinBox>("edtTextTransparency")->setValue(30);
        note();
        // Typed 12.5 is stored as is; the preview shows it at 12.
        Enter("edtLeft", "12.5");
        note();
        Find<QCheckBox>("chkBold")->click();
        note();
        fView->EditText(0);
        // The typed characters, like the transparency changes, are expected to be one undo step.
        QTest::keyClicks(fView, "Hi ");
        fView->EndTextEdit();
        note();
        // Deletes the text object, which stays selected after the in-place edit.
        QTest::keyClick(fView, Qt::Key_Delete);
        note();
        // Proves the delete made a step to undo, so the walk does not pass an unchanged state.
        QVERIFY(states.last() != states.at(states.size() - 2));

        QAction *undo = Find<QAction>("actUndo");
        QAction *redo = Find<QAction>("actRedo");
        // Stepping from the second-last state down to the first undoes every edit, drawing
        // included, one per trigger.
        for (int i = int(states.size()) - 2; i >= 0; --i) {
            undo->trigger();
            QCOMPARE(Describe(Objects(), 0) + " | " + Describe(Objects(), 1), states.at(i));
        }
        QCOMPARE(fWindow->pageList()->undoStack()->index(), added);
        for (int i = 1; i < states.size(); ++i) {
            redo->trigger();
            QCOMPARE(Describe(Objects(), 0) + " | " + Describe(Objects(), 1), states.at(i));
        }
        // The preview follows the records.
        QVERIFY(!fView->object(0)->isVisible());
        // Undoing the delete must show the item again with the restored box and alpha, not only
        // the record.
        undo->trigger();
        QVERIFY(fView->object(0)->isVisible());
        // The 12.5 left shows as 12; the link keeps its dragged box 220,60.
        QCOMPARE(fView->object(0)->box(), QRect(12, 30, 100, 60));
        QCOMPARE(fView->object(1)->box(), QRect(220, 60, 60, 60));
        QCOMPARE(fView->object(0)->look().alpha, TPageEditor::Alpha(30));
    }

    void undoShortcutsAndEditMenu()
    {
        OpenPage();
        QCOMPARE(Find<QAction>("actUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
        QCOMPARE(Find<QAction>("actRedo")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
        const QList<QAction *> entries = Find<QMenu>("miEdit")->actions();
        QVERIFY(entries.contains(Find<QAction>("actUndo")));
        QVERIFY(entries.contains(Find<QAction>("actRedo")));

        Draw(et_Link, QRect(10, 10, 50, 30));
        // The chords are sent to the view, so it must hold the focus.
        fView->setFocus();
        QTest::keyClick(fView, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Objects().Count(), 0);
        QTest::keyClick(fView, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Objects().Count(), 1);
        // Another magazine starts with nothing to undo.
        fWindow->ResetToNewMagazine();
        QVERIFY(!Find<QAction>("actUndo")->isEnabled());
    }

    void everyEditEnablesSave_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("edit");
        QTest::newRow("delete") << int(et_Link) << "delete";
        QTest::newRow("transparency") << int(et_Image) << "transparency";
        QTest::newRow("GIF interval") << int(et_Gif) << "interval";
        QTest::newRow("in-place text") << int(et_Text) << "text";
        QTest::newRow("position box") << int(et_Audio) << "position";
    }

    void everyEditEnablesSave()
    {
        QFETCH(int, kind);
        QFETCH(QString, edit);
        OpenPage();
        Draw(kind, QRect(40, 30, 100, 60));
        SaveNow();
        // Each row is one kind of edit on an object of a matching kind; the last branch types a
        // new top for an audio object.
        if (edit == "delete") {
            QTest::keyClick(fView, Qt::Key_Delete);
        } else if (edit == "transparency") {
            Find<QSpinBox>("edtImageTransparency")->setValue(55);
            QCOMPARE(Objects().getEmbeddedInfo(0)->transparency(), 55);
        } else if (edit == "interval") {
            Find<QSpinBox>("edtGifInterval")->setValue(250);
            QCOMPARE(static_cast<TGifEmbeddedInfo *>(Objects().getEmbeddedInfo(0))->interval(),
                     250);
        } else if (edit == "text") {
            // The double-click at 60,40 falls inside the text box drawn at 40,30, starting the
            // in-place edit.
            QTest::mouseDClick(fView->viewport(), Qt::LeftButton, {}, ViewPoint(QPoint(60, 40)));
            QVERIFY(fView->editingText());
            // Ctrl+End puts the cursor after the default text, so the "!" is appended; Escape ends
            // the edit and keeps the text.
            QTest::keyClick(fView, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(fView, "!");
            QTest::keyClick(fView, Qt::Key_Escape);
            QCOMPARE(static_cast<TTextEmbeddedInfo *>(Objects().getEmbeddedInfo(0))->text(),
                     MessageTableEntry(134) + "!");
        } else {
            Enter("edtTop", "77");
            QCOMPARE(Objects().getEmbeddedInfo(0)->top(), 77.0);
        }
        QVERIFY(fWindow->actSaveProject()->isEnabled());
    }

    void positionBoxesRoundForThePreview_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("shown");
        // The record keeps the typed value, and the preview rounds ties to even: 12.5 to 12, 13.5
        // to 14.
        QTest::newRow("12.5 to the even 12") << "12.5" << 12.5 << 12;
        QTest::newRow("13.5 to the even 14") << "13.5" << 13.5 << 14;
        QTest::newRow("whole") << "7" << 7.0 << 7;
    }

    void positionBoxesRoundForThePreview()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(int, shown);
        OpenPage();
        Draw(et_Link, QRect(40, 30, 100, 60));
        Enter("edtLeft", typed);
        QCOMPARE(Objects().getEmbeddedInfo(0)->left(), stored);
        QCOMPARE(fView->object(0)->box().left(), shown);
    }

    // Text that is no number is refused with a message; nothing is stored.
    void badNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("message");
        // The page index rows expect message 190 for empty, fractional and zero input; the
        // position box rows expect 191.
        QTest::newRow("empty page index") << "edtPageIndex"
                                          << "" << 190;
        QTest::newRow("decimal page index") << "edtPageIndex"
                                            << "1.5" << 190;
        QTest::newRow("page index 0") << "edtPageIndex"
                                      << "0" << 190;
        QTest::newRow("letters in Left") << "edtLeft"
                                         << "abc" << 191;
        QTest::newRow("empty Top") << "edtTop"
                                   << "" << 191;
        QTest::newRow("a dash in Width") << "edtWidth"
                                         << "-" << 191;
    }

    void badNumbersAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, message);
        OpenPage();
        Draw(et_Link, QRect(40, 30, 100, 60));
        // The link is first set to a page so the page index box is enabled for the page-index
        // rows.
        Find<QRadioButton>("rbLinkPage")->click();
        Enter("edtPageIndex", "3");
        const QString before = Describe(Objects(), 0);
        // Page 3 as typed is stored as destination 2, since the box counts from one.
        QVERIFY(before.endsWith("link 0 2"));

        QString shown;
        // Arranged before the input so the message box is answered with Ok and its text lands in
        // shown.
        PressButton(QMessageBox::Ok, &shown);
        Enter(qPrintable(box), typed);
        QCOMPARE(shown, MessageTableEntry(message));
        QCOMPARE(Describe(Objects(), 0), before);
        // A refused entry must not stay in the box.
        QVERIFY(Find<QLineEdit>(qPrintable(box))->text() != typed);
    }

    void pageIndexCountsFromOne()
    {
        OpenPage();
        Draw(et_Link, QRect(40, 30, 100, 60));
        auto *link = static_cast<TLinkEmbeddedInfo *>(Objects().getEmbeddedInfo(0));
        QCOMPARE(link->linkType(), elk_web);
        Find<QRadioButton>("rbLinkPage")->click();
        QCOMPARE(link->linkType(), elk_page);
        Enter("edtPageIndex", "5");
        // Typed 5 is stored as "4"; reading back, a stored "2" shows as 3.
        QCOMPARE(link->linkDest(), QString("4"));
        link->setLinkDest("2");
        // Set directly on the record, so the panel is refreshed by hand to read it back.
        fWindow->findChild<TPropertyPanel *>()->ShowObjectProperties(0);
        QCOMPARE(Find<QLineEdit>("edtPageIndex")->text(), QString("3"));
    }

    // The grey example address is only a hint: an empty box stores nothing.
    void placeholderAddressIsNeverStored()
    {
        OpenPage();
        Draw(et_Link, QRect(40, 30, 100, 60));
        auto *url = Find<QLineEdit>("edtUrl");
        QVERIFY(!url->placeholderText().isEmpty());
        QVERIFY(url->text().isEmpty());
        // Return on an empty box with a placeholder stores an empty destination, never the hint.
        QTest::keyClick(url, Qt::Key_Return);
        auto *link = static_cast<TLinkEmbeddedInfo *>(Objects().getEmbeddedInfo(0));
        QCOMPARE(link->linkDest(), QString());
        // Typed, the address is stored as it grows, and undone in one step.
        QTest::keyClicks(url, "http://a.example");
        QCOMPARE(link->linkDest(), QString("http://a.example"));
        Trigger("actUndo");
        QCOMPARE(link->linkDest(), QString());
        Draw(et_Image, QRect(200, 30, 100, 60));
        Find<QCheckBox>("chkClickEvent")->click();
        Find<QRadioButton>("rbClickLink")->click();
        // The same rule for a picture's click address: Return on the empty box stores nothing.
        QTest::keyClick(Find<QLineEdit>("edtImagePageAddress"), Qt::Key_Return);
        auto *picture = static_cast<TImageEmbeddedInfo *>(Objects().getEmbeddedInfo(1));
        QCOMPARE(picture->clickType(), qint8(1));
        QCOMPARE(picture->clickDesc(), QString());
    }

    void fontSizeSetsTheFontHeight()
    {
        OpenPage();
        Draw(et_Text, QRect(40, 30, 100, 60));
        QCOMPARE(Find<QComboBox>("cbbFontSize")->currentText(), QString("12.0"));
        auto *size = Find<QComboBox>("cbbFontSize");
        // The size is set as edit text and takes effect on Return in the combo box's line edit.
        size->setEditText("13.25");
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);
        QCOMPARE(static_cast<TTextEmbeddedInfo *>(Objects().getEmbeddedInfo(0))->fontSize(), 13.25);
        // 13.25 gives a font height of 27 where 12 gives 24.
        QCOMPARE(fView->object(0)->look().fontHeight, 27);
    }

    // Typing a path extracts nothing until the edit ends, then once.
    void gifPathIsReadWhenTheEditEnds()
    {
        OpenPage();
        const QString gif = fFiles.filePath("spin.gif");
        QVERIFY(WriteAnimatedGif(gif, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}));
        Draw(et_Gif, QRect(40, 30, 100, 60));
        auto *record = static_cast<TGifEmbeddedInfo *>(Objects().getEmbeddedInfo(0));
        // Each key changes the path box, but no frame is extracted yet: the record keeps no file
        // and no frames.
        QTest::keyClicks(Find<QLineEdit>("edtGifPath"), gif);
        QCOMPARE(record->resourceFile(), QString());
        QCOMPARE(record->frameCount(), 0);
        // Return ends the edit, so the path is stored and its three frames are read, once.
        QTest::keyClick(Find<QLineEdit>("edtGifPath"), Qt::Key_Return);
        QCOMPARE(record->resourceFile(), gif);
        QCOMPARE(record->frameCount(), 3);
        QVERIFY(record->isAnimating());
        // The extraction notice is gone once Return has been handled.
        QVERIFY(!Find<QLabel>("lblExtracting")->isVisible());
        // The preview shows the frames as they come.
        QTRY_VERIFY(
            fView->object(0)->look().picture.startsWith(TGifEmbeddedInfo::FrameFolder(gif)));
    }

    void brokenFrameStopsOnlyItsAnimation()
    {
        OpenPage();
        QList<TGifEmbeddedInfo *> gifs;
        for (const char *name : {"one.gif", "two.gif"}) {
            const QString gif = fFiles.filePath(name);
            QVERIFY(WriteAnimatedGif(gif, {qRgb(255, 0, 0), qRgb(0, 255, 0)}));
            // The second GIF is drawn 150 pixels right of the first, so the two do not overlap.
            const int handle = Draw(et_Gif, QRect(40 + 150 * int(gifs.size()), 30, 100, 60));
            Enter("edtGifPath", gif);
            gifs << static_cast<TGifEmbeddedInfo *>(Objects().getEmbeddedInfo(handle));
            QVERIFY(gifs.last()->isAnimating());
        }
        // Removing the files of the first GIF makes its next frame unreadable.
        for (const QString &frame : gifs.first()->frames())
            QFile::remove(frame);
        // Reports a frame change for handle 0 whose file is gone; only that GIF's animation must
        // stop.
        fEditor->GifFrameChanged(0, gifs.first()->frames().at(1));
        QVERIFY(!gifs.first()->isAnimating());
        QVERIFY(gifs.last()->isAnimating());
    }

    void nothingIsDrawnWithoutAPage()
    {
        // Built without OpenPage, so no page exists.
        fWindow = std::make_unique<TfrmMain>();
        fWindow->show();
        auto *preview = fWindow->findChild<TPreviewPanel *>("pnlPageView");
        fView = preview->view();
        for (const char *tool : kToolNames)
            QVERIFY(!Find<QToolButton>(tool)->isEnabled());
        // The tool is forced past the disabled buttons; dragging must still draw nothing and add
        // nothing to the image pool.
        preview->editor()->setTool(et_Link);
        QTest::mousePress(fView->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(fView->viewport(), QPoint(80, 60));
        QTest::mouseRelease(fView->viewport(), Qt::LeftButton, {}, QPoint(80, 60));
        QCOMPARE(fView->objectCount(), 0);
        QVERIFY(GetImageInfoPool()->list().isEmpty());
    }

    // Double-clicking a picture, a media file or a GIF opens its browse
    // dialog; a web address, a link or a text box opens none.
    void doubleClickBrowses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fromNet");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("picture") << int(et_Image) << "" << true;
        QTest::newRow("audio file") << int(et_Audio) << "" << true;
        // Rows that tick a from-website box expect no dialog even for audio or video.
        QTest::newRow("audio from the website") << int(et_Audio) << "chkAudioFromNet" << false;
        QTest::newRow("video from the website") << int(et_Video) << "chkVideoFromNet" << false;
        QTest::newRow("GIF") << int(et_Gif) << "" << true;
        QTest::newRow("link") << int(et_Link) << "" << false;
    }

    void doubleClickBrowses()
    {
        QFETCH(int, kind);
        QFETCH(QString, fromNet);
        QFETCH(bool, dialog);
        OpenPage();
        Draw(kind, QRect(40, 30, 100, 60));
        if (!fromNet.isEmpty())
            Find<QCheckBox>(qPrintable(fromNet))->click();
        bool opened = false;
        // Runs inside the dialog's own loop when one opens.
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        QTest::mouseDClick(fView->viewport(), Qt::LeftButton, {}, ViewPoint(QPoint(90, 60)));
        // Lets the timer fire when no dialog opens, since nothing else would run the event loop.
        QTest::qWait(20);
        QCOMPARE(opened, dialog);
    }

    // Tools and drawing work without a mouse: Space takes the tool, Enter
    // draws in the middle of what the preview shows.
    void drawingFromTheKeyboard()
    {
        OpenPage();
        auto *tool = Find<QToolButton>("btnAddMemo");
        tool->setFocus();
        // Space on the focused tool button picks the text tool, as a click would.
        QTest::keyClick(tool, Qt::Key_Space);
        QCOMPARE(fEditor->tool(), int(et_Text));
        fView->setFocus();
        // Return on the view draws in the middle of the shown part of the page, inside 400 × 300,
        // and returns to selecting.
        QTest::keyClick(fView, Qt::Key_Return);
        QCOMPARE(Objects().Count(), 1);
        QCOMPARE(Objects().getEmbeddedType(0), int(et_Text));
        QVERIFY(Find<QToolButton>("btnDefault")->isChecked());
        QVERIFY(QRect(0, 0, 400, 300).contains(fView->object(0)->box()));
        // The new object is selected, so Delete takes it away; it is the newest, so the list goes
        // back to empty.
        QTest::keyClick(fView, Qt::Key_Delete);
        QCOMPARE(Objects().Count(), 0);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("zooms");
        QTest::newRow("in") << "actZoomin" << QList<int>{120, 140};
        // Zooming out stops at 20: a fifth step leaves 20.
        QTest::newRow("out stops at 20") << "actZoomout" << QList<int>{80, 60, 40, 20, 20};
    }

    void zoomSteps()
    {
        QFETCH(QString, action);
        QFETCH(QList<int>, zooms);
        OpenPage();
        for (int zoom : zooms) {
            Trigger(qPrintable(action));
            QCOMPARE(fView->zoom(), double(zoom));
            QCOMPARE(Find<QLabel>("lblZoom")->text(), QString::number(zoom) + "%");
        }
        // Returns to 100 % from any zoom.
        Trigger("actReduction");
        QCOMPARE(Find<QLabel>("lblZoom")->text(), QString("100%"));
        Trigger("actFitWidth");
        // Fit width sets the zoom so the 400-pixel page spans the viewport width less 2, within
        // one pixel.
        QVERIFY(std::abs(fView->zoom() / 100 * 400 - (fView->viewport()->width() - 2)) < 1);
        // The label shows the zoom cut to a whole number.
        QCOMPARE(Find<QLabel>("lblZoom")->text(), QString::number(int(fView->zoom())) + "%");
    }

    // Deleted objects stay out of sight after switching pages and back.
    void deletedObjectStaysHiddenAcrossPages()
    {
        OpenPage();
        // A second page is added; the objects are drawn on the page the list has current and found
        // there after going back to row 0.
        fWindow->AddPages({fFiles.filePath("page.png")});
        Draw(et_Link, QRect(10, 10, 50, 30));
        Draw(et_Link, QRect(100, 10, 50, 30));
        Click(QPoint(30, 20));
        QTest::keyClick(fView, Qt::Key_Delete);
        // Row 1 has no objects; coming back to row 0 rebuilds two items, and the deleted one must
        // stay hidden.
        fWindow->pageList()->selectRow(1);
        QCOMPARE(fView->objectCount(), 0);
        fWindow->pageList()->selectRow(0);
        QCOMPARE(fView->objectCount(), 2);
        QVERIFY(!fView->object(0)->isVisible());
        QVERIFY(fView->object(1)->isVisible());
    }
};

QTEST_MAIN(TestPageEditor)
#include "tst_pageeditor.moc"
