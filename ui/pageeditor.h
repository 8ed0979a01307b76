#pragma once

#include "model/embeddedinfos.h"
#include "ui/pageview.h"

#include <QObject>
#include <functional>

class QUndoStack;
class TImageInfo;

// Keeps the preview's objects and the shown page's records in step: the
// record at position i of the page's list belongs to the preview object with
// handle i. Every change of a record goes through the undo stack.
class TPageEditor : public QObject
{
    Q_OBJECT

public:
    explicit TPageEditor(TPageView *view, QObject *parent = nullptr);

    void setUndoStack(QUndoStack *stack) { fUndoStack = stack; }
    QUndoStack *undoStack() const { return fUndoStack; }
    TPageView *view() const { return fView; }

    // Shows the page's picture and objects, or nothing for none. False when
    // the picture cannot be read; the page then takes no objects.
    bool ShowPage(TImageInfo *page);
    TImageInfo *page() const { return fPage; }

    void LoadPageObjects(TEmbeddedInfos &list);
    // The record of the preview object, or none.
    TEmbeddedInfo *FindPageObject(int handle) const;
    // Its kind code, -1 without a record.
    int FindPageObjectKind(int handle) const;
    // The first selected handle, -1 when nothing is selected.
    int firstSelected() const;

    // The kind the next drawn object gets; -1 selects and moves objects.
    void setTool(int kind);
    int tool() const { return fTool; }

    void DeleteSelected();
    // Runs `edit` on the object's record as one undoable step named `name`;
    // steps of the same name on the same object in a row merge into one.
    // False when the handle has no record.
    bool EditObject(int handle, const QString &name,
                    const std::function<void(TEmbeddedInfo &)> &edit);
    // The page's records changed behind the preview's back (undo, redo).
    void PageChanged(TImageInfo *page);
    void GifFrameChanged(int handle, const QString &frameFile);

    // Opacity on the preview's 0..255 scale; a half goes to the even side.
    static int Alpha(int transparency);
    static TObjectLook LookOf(TEmbeddedType kind, const TEmbeddedInfo &record);
    static QRect BoxOf(const TEmbeddedInfo &record);
    // A picture of the program's "Resources" folder.
    static QString ResourcePicture(const QString &name);

signals:
    // The object's properties are to be shown again.
    void objectShown(int handle);
    void selectionChanged();
    void toolChanged(int kind);
    // A record changed: the magazine differs from its file.
    void edited();
    void objectDoubleClicked(int handle);

private:
    void ievPreviewNewObject(const QRect &box);
    void ievPreviewObjectMoveResize(const QList<int> &handles);
    void ievPreviewDeactivateTextEdit(int handle, const QString &text);

    TPageView *fView;
    QUndoStack *fUndoStack = nullptr;
    TImageInfo *fPage = nullptr;
    int fTool = -1;
};
