/*
 * Undo commands for the objects embedded in a page: changing records, adding one and deleting
 * some. Each command edits the page's embedded list directly and then calls the editor's
 * PageChanged so the view follows. A change command keeps before and after copies of each record
 * and puts them back through RestoreRecord. Consecutive single-record changes on the same index
 * with the same text merge into one step.
 */
#include "ui/objectcommands.h"

#include "model/gifembeddedinfo.h"
#include "model/imageinfo.h"
#include "ui/pageeditor.h"

#include <QObject>

// record and from must be of the given kind, since each cast relies on it; GIFs are handled after
// the switch.
void RestoreRecord(TEmbeddedType kind, TEmbeddedInfo &record, const TEmbeddedInfo &from)
{
    switch (kind) {
    case et_Link:
        static_cast<TLinkEmbeddedInfo &>(record).Copy(static_cast<const TLinkEmbeddedInfo &>(from));
        return;
    case et_Text:
        static_cast<TTextEmbeddedInfo &>(record).Copy(static_cast<const TTextEmbeddedInfo &>(from));
        return;
    case et_Image:
        static_cast<TImageEmbeddedInfo &>(record).Copy(
            static_cast<const TImageEmbeddedInfo &>(from));
        return;
    case et_Audio:
    case et_Video:
        static_cast<TMediaEmbeddedInfo &>(record).Copy(
            static_cast<const TMediaEmbeddedInfo &>(from));
        return;
    case et_Gif:
        break;
    }
    // A GIF's Copy appends frames; its own setters keep frames and timer right.
    auto &gif = static_cast<TGifEmbeddedInfo &>(record);
    const auto &source = static_cast<const TGifEmbeddedInfo &>(from);
    // Only the base fields are copied directly, and the file setter runs only when the file
    // differs.
    gif.TEmbeddedInfo::Copy(source);
    gif.setInterval(source.interval());
    if (gif.resourceFile() != source.resourceFile())
        gif.setResourceFile(source.resourceFile());
}

TObjectChangeCommand::TObjectChangeCommand(TPageEditor *editor, TImageInfo *page,
                                           QList<TChange> changes, const QString &text,
                                           bool mergeable)
    : QUndoCommand(text), fEditor(editor), fPage(page), fChanges(std::move(changes)),
      fMergeable(mergeable)
{}

// The other command is cast without a check, so only commands of this type may share its merge id.
// The merged command keeps its own before and takes the next one's after. For example, three drags
// of object 2 become one step that returns to the position before the first drag.
bool TObjectChangeCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const TObjectChangeCommand *>(other);
    if (next->fPage != fPage || next->text() != text() || next->fChanges.size() != 1 ||
        fChanges.size() != 1 || next->fChanges.first().index != fChanges.first().index)
        return false;
    fChanges.first().after = next->fChanges.first().after;
    return true;
}

void TObjectChangeCommand::Apply(bool after)
{
    TEmbeddedInfos &list = fPage->embeddedInfos();
    for (const TChange &change : std::as_const(fChanges))
        if (TEmbeddedInfo *record = list.getEmbeddedInfo(change.index))
            RestoreRecord(TEmbeddedType(list.getEmbeddedType(change.index)), *record,
                          after ? *change.after : *change.before);
    fEditor->PageChanged(fPage);
}

void TObjectChangeCommand::undo()
{
    Apply(false);
}

void TObjectChangeCommand::redo()
{
    // The first time the edit is already made.
    if (fDone) {
        fDone = false;
        return;
    }
    Apply(true);
}

TAddObjectCommand::TAddObjectCommand(TPageEditor *editor, TImageInfo *page, TEmbeddedType kind,
                                     std::unique_ptr<TEmbeddedInfo> record)
    : QUndoCommand(QObject::tr("Add object")), fEditor(editor), fPage(page), fKind(kind),
      fRecord(std::move(record))
{}

void TAddObjectCommand::redo()
{
    TEmbeddedInfos &list = fPage->embeddedInfos();
    // Each redo adds a fresh copy, so the stored record stays unchanged for the next redo; the id
    // equals the count before the add, which is the new entry's index.
    std::unique_ptr<TEmbeddedInfo> record = DeepCopy(fRecord.get(), fKind);
    record->setObjectId(list.Count());
    list.Add(std::move(record), fKind);
    fEditor->PageChanged(fPage);
}

void TAddObjectCommand::undo()
{
    TEmbeddedInfos &list = fPage->embeddedInfos();
    // Every later command is undone already: the object is the last entry.
    list.Delete(list.Count() - 1);
    fEditor->PageChanged(fPage);
}

TDeleteObjectsCommand::TDeleteObjectsCommand(TPageEditor *editor, TImageInfo *page,
                                             const QList<int> &indexes)
    : QUndoCommand(QObject::tr("Delete objects")), fEditor(editor), fPage(page), fIndexes(indexes)
{}

void TDeleteObjectsCommand::redo()
{
    TEmbeddedInfos &list = fPage->embeddedInfos();
    fRemoved.clear();
    for (int index : std::as_const(fIndexes)) {
        std::shared_ptr<TEmbeddedInfo> removed;
        const int kind = list.getEmbeddedType(index);
        // Only a record at the end of the list is copied, and undo adds it back. Any other index
        // gets a null pointer here, and undo restores it by clearing its delete mark.
        if (index == list.Count() - 1)
            removed = DeepCopy(list.getEmbeddedInfo(index), kind);
        // A negative type is clamped to 0, so the pair always holds a valid kind.
        fRemoved.append(std::make_pair(TEmbeddedType(std::max(kind, 0)), removed));
        list.Delete(index);
    }
    fEditor->PageChanged(fPage);
}

void TDeleteObjectsCommand::undo()
{
    TEmbeddedInfos &list = fPage->embeddedInfos();
    // The indexes are walked in reverse, so the last deletion is undone first, and the end entries
    // return in the order they left.
    for (int i = int(fIndexes.size()) - 1; i >= 0; --i) {
        const auto &[kind, removed] = fRemoved.at(i);
        if (removed) {
            std::unique_ptr<TEmbeddedInfo> record = DeepCopy(removed.get(), kind);
            list.Add(std::move(record), kind);
        } else if (TEmbeddedInfo *record = list.getEmbeddedInfo(fIndexes.at(i))) {
            record->setIsDelete(false);
        }
    }
    fEditor->PageChanged(fPage);
}
