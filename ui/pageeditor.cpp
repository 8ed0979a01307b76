/*
 * Keeps the preview's objects matched to the embedded-object records of the shown page, and turns
 * gestures in the preview into undoable edits. ShowPage loads the page picture, then
 * LoadPageObjects adds one preview object per record in list order, so a record's list position is
 * its handle. Drawing, moving, text editing and deleting each build a command and push it onto the
 * undo stack; nothing is recorded without a page and a stack. PageChanged rebuilds every object
 * after undo or redo and keeps the selection. GIF records report new frames back through
 * GifFrameChanged.
 */
#include "ui/pageeditor.h"

#include "model/gifembeddedinfo.h"
#include "model/imageinfo.h"
#include "toolchain/folders.h"
#include "ui/objectcommands.h"

#include <QFileInfo>
#include <QUndoStack>
#include <cmath>

namespace {

// The stored value keeps red in the low byte, green in the next and blue in the third; the top
// byte is ignored. For example, 0x0000FF gives pure red and 0xFF0000 gives pure blue.
QColor ColorOf(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// An empty path counts as no file without asking the file system.
bool IsFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

TPageEditor::TPageEditor(TPageView *view, QObject *parent) : QObject(parent), fView(view)
{
    connect(view, &TPageView::newObject, this, &TPageEditor::ievPreviewNewObject);
    connect(view, &TPageView::objectsMoved, this, &TPageEditor::ievPreviewObjectMoveResize);
    connect(view, &TPageView::textEditEnded, this, &TPageEditor::ievPreviewDeactivateTextEdit);
    connect(view, &TPageView::selectionChanged, this, &TPageEditor::selectionChanged);
    connect(view, &TPageView::deleteRequested, this, &TPageEditor::DeleteSelected);
    connect(view, &TPageView::objectDoubleClicked, this, &TPageEditor::objectDoubleClicked);
}

int TPageEditor::Alpha(int transparency)
{
    // In whole numbers: 2.55 has no exact binary form, so 50 would give 127.
    const int scaled = transparency * 255;
    int alpha = scaled / 100;
    const int rest = scaled % 100;
    // Rounds the division by 100 to the nearest whole number, with halves going to the even
    // neighbour. For 50: 12750 gives 127 with remainder 50, and 127 is odd, so the result is 128.
    // For 30: 7650 gives 76 with remainder 50, and 76 is even, so it stays 76.
    if (rest > 50 || (rest == 50 && alpha % 2 == 1))
        ++alpha;
    return alpha;
}

// For example, a left of 10.5 becomes 10 and 11.5 becomes 12.
QRect TPageEditor::BoxOf(const TEmbeddedInfo &record)
{
    // The preview's integers; nearbyint sends halves to the even neighbour.
    return QRect(int(std::nearbyint(record.left())), int(std::nearbyint(record.top())),
                 int(std::nearbyint(record.width())), int(std::nearbyint(record.height())));
}

QString TPageEditor::ResourcePicture(const QString &name)
{
    return GetProgramFolder() + QStringLiteral("Resources/") + name;
}

TObjectLook TPageEditor::LookOf(TEmbeddedType kind, const TEmbeddedInfo &record)
{
    // Every kind starts from the record's alpha. A link keeps only that, text copies its font and
    // colours, and the picture kinds choose a file, falling back to a bundled placeholder.
    TObjectLook look;
    look.alpha = Alpha(record.transparency());
    switch (kind) {
    case et_Link:
        break;
    case et_Text: {
        const auto &text = static_cast<const TTextEmbeddedInfo &>(record);
        look.text = text.text();
        look.fontType = text.fontType();
        // The height is twice the font size, with halves rounded away from zero: a size of 10.25
        // gives 20.5, which becomes 21.
        look.fontHeight = int(std::lround(text.fontSize() * 2));
        look.bold = text.Bold();
        look.italic = text.Italic();
        look.underline = text.Underline();
        look.textColor = ColorOf(text.fontColor());
        look.fill = text.fillBackground();
        // Without a fill, the colour is white whatever background colour the record stores.
        look.fillColor = look.fill ? ColorOf(text.backgroundColor()) : QColor(Qt::white);
        break;
    }
    case et_Image: {
        const QString &file = static_cast<const TImageEmbeddedInfo &>(record).resourceFile();
        // An image whose path is empty or is not a regular file shows the bundled placeholder
        // instead.
        look.picture = IsFile(file) ? file : ResourcePicture(QStringLiteral("image.bmp"));
        break;
    }
    case et_Audio:
        look.picture = ResourcePicture(QStringLiteral("audioPlayer.png"));
        break;
    case et_Video:
        look.picture = ResourcePicture(QStringLiteral("videoPlayer.bmp"));
        break;
    case et_Gif: {
        const auto &gif = static_cast<const TGifEmbeddedInfo &>(record);
        const QString frame = gif.getFrameBitmap();
        // The current frame is shown only when the GIF's source file exists and a frame path is
        // known; otherwise the placeholder is shown.
        look.picture = IsFile(gif.resourceFile()) && !frame.isEmpty()
                           ? frame
                           : ResourcePicture(QStringLiteral("gif.png"));
        break;
    }
    }
    return look;
}

bool TPageEditor::ShowPage(TImageInfo *page)
{
    // Objects are cleared and fPage reset first, so a failed load leaves no objects of the earlier
    // page. fPage then stays null, and every later edit is refused.
    fView->RemoveAllObjects();
    fPage = nullptr;
    if (!page) {
        fView->ClearImage();
        emit selectionChanged();
        return true;
    }
    if (!fView->LoadImage(page->resourceImage())) {
        emit selectionChanged();
        return false;
    }
    fPage = page;
    LoadPageObjects(page->embeddedInfos());
    return true;
}

void TPageEditor::LoadPageObjects(TEmbeddedInfos &list)
{
    fView->RemoveAllObjects();
    for (int i = 0; i < list.Count(); ++i) {
        TEmbeddedInfo *record = list.getEmbeddedInfo(i);
        const auto kind = TEmbeddedType(list.getEmbeddedType(i));
        // The record learns its handle, which is its position in the list, deleted records
        // included.
        record->setObjectId(i);
        // A deleted record keeps its handle with an object nobody sees.
        if (record->isDelete()) {
            // The hidden object keeps the view's object count equal to the list count, so handle i
            // still names record i after it.
            fView->AddHiddenObject(kind);
            continue;
        }
        if (kind == et_Gif) {
            auto *gif = static_cast<TGifEmbeddedInfo *>(record);
            // The callback captures this editor. The animation timer runs only when the source
            // file exists.
            gif->setOnFrameChanged(
                [this](int handle, const QString &frame) { GifFrameChanged(handle, frame); });
            if (IsFile(gif->resourceFile()))
                gif->startTimer();
        }
        fView->AddObject(kind, BoxOf(*record), LookOf(kind, *record));
    }
    // Handles from before the reload may name other objects now, so the selection is emptied.
    fView->setSelection({});
}

TEmbeddedInfo *TPageEditor::FindPageObject(int handle) const
{
    return fPage ? fPage->embeddedInfos().getEmbeddedInfo(handle) : nullptr;
}

int TPageEditor::FindPageObjectKind(int handle) const
{
    return fPage ? fPage->embeddedInfos().getEmbeddedType(handle) : -1;
}

int TPageEditor::firstSelected() const
{
    return fView->selection().isEmpty() ? -1 : fView->selection().first();
}

void TPageEditor::setTool(int kind)
{
    // Any code that is not an embedded kind becomes -1, which selects. A link draws a plain box,
    // text draws a text box, and every other kind draws a picture. toolChanged fires even when the
    // tool is unchanged.
    fTool = IsEmbeddedType(kind) ? kind : -1;
    switch (fTool) {
    case -1:
        fView->setMode(TPageView::md_Select);
        break;
    case et_Link:
        fView->setMode(TPageView::md_DrawBox);
        break;
    case et_Text:
        fView->setMode(TPageView::md_DrawText);
        break;
    default:
        fView->setMode(TPageView::md_DrawPicture);
        break;
    }
    emit toolChanged(fTool);
}

void TPageEditor::ievPreviewNewObject(const QRect &box)
{
    // Without a page, or without a kind to draw, nothing gets a record.
    if (!fPage || fTool < 0 || !fUndoStack)
        return;
    const auto kind = TEmbeddedType(fTool);
    std::unique_ptr<TEmbeddedInfo> record = CreateEmbeddedInfo(kind);
    record->setLeft(box.left());
    record->setTop(box.top());
    record->setWidth(box.width());
    record->setHeight(box.height());
    // The record also stores the size of the page picture it was drawn on.
    record->setParent_width(fView->imageSize().width());
    record->setParent_height(fView->imageSize().height());
    fUndoStack->push(new TAddObjectCommand(this, fPage, kind, std::move(record)));
    // Pushing runs the command's redo, which appends the record, so the new object is the last one
    // in the list.
    const int handle = fPage->embeddedInfos().Count() - 1;
    // The tool returns to selecting after each drawn object.
    setTool(-1);
    fView->setSelection({handle});
    emit edited();
    emit objectShown(handle);
}

void TPageEditor::ievPreviewObjectMoveResize(const QList<int> &handles)
{
    if (!fPage || !fUndoStack)
        return;
    QList<TObjectChangeCommand::TChange> changes;
    for (int handle : handles) {
        TEmbeddedInfo *record = FindPageObject(handle);
        TPageObjectItem *item = fView->object(handle);
        if (!record || !item)
            continue;
        const int kind = FindPageObjectKind(handle);
        // A copy is taken before and after the record is updated in place from the item's box,
        // because the command expects its edits to be made already. Handles lacking a record or an
        // item are skipped, and nothing is pushed if none are left.
        std::shared_ptr<TEmbeddedInfo> old = DeepCopy(record, kind);
        const QRect box = item->box();
        record->setLeft(box.left());
        record->setTop(box.top());
        record->setWidth(box.width());
        record->setHeight(box.height());
        changes.append(TObjectChangeCommand::TChange{handle, old, DeepCopy(record, kind)});
    }
    if (changes.isEmpty())
        return;
    fUndoStack->push(new TObjectChangeCommand(this, fPage, changes, tr("Move objects")));
    emit edited();
    // Sends -1 when nothing is selected.
    emit objectShown(firstSelected());
}

void TPageEditor::ievPreviewDeactivateTextEdit(int handle, const QString &text)
{
    // Consecutive text edits of one object share this name and merge into one undo step.
    EditObject(handle, tr("Edit text"), [&text](TEmbeddedInfo &record) {
        static_cast<TTextEmbeddedInfo &>(record).setText(text);
    });
}

bool TPageEditor::EditObject(int handle, const QString &name,
                             const std::function<void(TEmbeddedInfo &)> &edit)
{
    TEmbeddedInfo *record = FindPageObject(handle);
    // Records marked as deleted cannot be edited.
    if (!record || record->isDelete() || !fUndoStack)
        return false;
    const int kind = FindPageObjectKind(handle);
    std::shared_ptr<TEmbeddedInfo> old = DeepCopy(record, kind);
    edit(*record);
    fUndoStack->push(
        new TObjectChangeCommand(this, fPage, {{handle, old, DeepCopy(record, kind)}}, name, true));
    // The edit may change the box or the look, so the preview object is refreshed from the record.
    if (TPageObjectItem *item = fView->object(handle)) {
        item->setBox(BoxOf(*record));
        item->setLook(LookOf(TEmbeddedType(kind), *record));
    }
    emit edited();
    return true;
}

void TPageEditor::DeleteSelected()
{
    const QList<int> handles = fView->selection();
    if (handles.isEmpty() || !fPage || !fUndoStack)
        return;
    fUndoStack->push(new TDeleteObjectsCommand(this, fPage, handles));
    // The deleted handles may still exist as marked entries, so the selection is dropped instead
    // of being left on them.
    fView->setSelection({});
    emit edited();
}

void TPageEditor::PageChanged(TImageInfo *page)
{
    // Changes to any page other than the shown one are ignored.
    if (page != fPage)
        return;
    const QList<int> chosen = fView->selection();
    LoadPageObjects(page->embeddedInfos());
    fView->setSelection(chosen);
    // The selection is read back after setting it; objectShown fires only when some handle is
    // still selected.
    if (!fView->selection().isEmpty())
        emit objectShown(firstSelected());
}

void TPageEditor::GifFrameChanged(int handle, const QString &frameFile)
{
    TPageObjectItem *item = fView->object(handle);
    if (!item)
        return;
    // The current look is copied so that only the picture changes.
    TObjectLook look = item->look();
    look.picture = frameFile;
    if (item->setLook(look))
        return;
    // A frame that cannot be read stops this animation only; the others go on.
    if (auto *gif = dynamic_cast<TGifEmbeddedInfo *>(FindPageObject(handle)))
        gif->stopTimer();
}
