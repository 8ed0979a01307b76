#pragma once

#include "model/embeddedinfos.h"

#include <QUndoCommand>
#include <memory>

class TImageInfo;
class TPageEditor;

// Puts the values of `from` back into `record`. A GIF whose file changes
// extracts its frames again.
void RestoreRecord(TEmbeddedType kind, TEmbeddedInfo &record, const TEmbeddedInfo &from);

// Edits of records already made when the command is pushed: moves, resizes
// and property changes of one or more objects of a page.
class TObjectChangeCommand : public QUndoCommand
{
public:
    struct TChange
    {
        int index;
        std::shared_ptr<TEmbeddedInfo> before;
        std::shared_ptr<TEmbeddedInfo> after;
    };

    // A mergeable command takes in the next one of the same name and object,
    // so typing into a box is one step.
    TObjectChangeCommand(TPageEditor *editor, TImageInfo *page, QList<TChange> changes,
                         const QString &text, bool mergeable = false);
    void undo() override;
    void redo() override;
    int id() const override { return fMergeable ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void Apply(bool after);

    TPageEditor *fEditor;
    TImageInfo *fPage;
    QList<TChange> fChanges;
    bool fMergeable;
    bool fDone = true;
};

// A new object appended to the page's list.
class TAddObjectCommand : public QUndoCommand
{
public:
    TAddObjectCommand(TPageEditor *editor, TImageInfo *page, TEmbeddedType kind,
                      std::unique_ptr<TEmbeddedInfo> record);
    void undo() override;
    void redo() override;

private:
    TPageEditor *fEditor;
    TImageInfo *fPage;
    TEmbeddedType fKind;
    std::unique_ptr<TEmbeddedInfo> fRecord;
};

// Deletes objects the way the list does: the last entry goes, any other is
// only marked, so the positions of the others stay.
class TDeleteObjectsCommand : public QUndoCommand
{
public:
    TDeleteObjectsCommand(TPageEditor *editor, TImageInfo *page, const QList<int> &indexes);
    void undo() override;
    void redo() override;

private:
    TPageEditor *fEditor;
    TImageInfo *fPage;
    QList<int> fIndexes;
    // Per index: the removed entry with its kind, or none when it was marked.
    QList<std::pair<TEmbeddedType, std::shared_ptr<TEmbeddedInfo>>> fRemoved;
};
