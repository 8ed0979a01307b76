/*
 * Shows the page picture as a cached background scaled by the zoom, with one TPageObjectItem per
 * page object kept in fItems at the index equal to its handle. A mouse press picks a drag kind:
 * resize through a grip, move, rubber-band selection or drawing. Moves change the boxes live from
 * the boxes saved at the press, and the release reports the outcome through objectsMoved or
 * newObject, leaving records to the page editor. Text boxes are edited in place by a temporary
 * text item; ending the edit writes the text back into the item and emits textEditEnded.
 * fSelection keeps the chosen handles in selection order, and setSelection keeps each item's
 * chosen flag in step with it.
 */
#include "ui/pageview.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Grips are this many screen pixels wide at any zoom.
constexpr int kGripPixels = 8;

// Type 1 gives a sans serif font, type 2 a monospace one, and any other value a serif one. The
// pixel size is raised to at least 1, so a height of 0 or below still gives a usable font.
QFont ObjectFont(const TObjectLook &look)
{
    QFont font;
    switch (look.fontType) {
    case 1:
        font.setFamily(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        break;
    case 2:
        font.setFamily(QStringLiteral("Monospace"));
        font.setStyleHint(QFont::Monospace);
        break;
    default:
        font.setFamily(QStringLiteral("Serif"));
        font.setStyleHint(QFont::Serif);
        break;
    }
    font.setPixelSize(std::max(1, look.fontHeight));
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    return font;
}

// The eight grip centres run clockwise from the top-left corner: 0 top-left, 1 top middle, 2
// top-right, 3 right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle.
// mouseMoveEvent decides which edges a grip moves from this order.
QList<QPointF> GripCentres(const QRectF &r)
{
    const QPointF c = r.center();
    return {r.topLeft(),     {c.x(), r.top()},    r.topRight(),   {r.right(), c.y()},
            r.bottomRight(), {c.x(), r.bottom()}, r.bottomLeft(), {r.left(), c.y()}};
}

// The text box edited in place; leaving it ends the edit.
class TInPlaceText : public QGraphicsTextItem
{
public:
    explicit TInPlaceText(TPageView *view) : fView(view) {}

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QGraphicsTextItem::focusOutEvent(event);
        // A popup, such as a context menu, takes focus without ending the edit.
        if (event->reason() == Qt::PopupFocusReason)
            return;
        // Not from inside the item's own event handler, which the end frees.
        QTimer::singleShot(0, fView, [view = fView] { view->EndTextEdit(); });
    }

private:
    TPageView *fView;
};

} // namespace

TPageObjectItem::TPageObjectItem(int handle, TEmbeddedType kind) : fHandle(handle), fKind(kind) {}

// prepareGeometryChange must come before fBox changes, because boundingRect is derived from fBox.
// The item sits at the box's top-left, so paint draws from a local origin of 0,0.
void TPageObjectItem::setBox(const QRect &box)
{
    prepareGeometryChange();
    fBox = box;
    setPos(box.topLeft());
}

bool TPageObjectItem::setLook(const TObjectLook &look)
{
    TObjectLook next = look;
    bool read = true;
    if (look.picture != fLook.picture || fPixmap.isNull()) {
        QPixmap pixmap;
        if (!look.picture.isEmpty() && pixmap.load(look.picture)) {
            fPixmap = pixmap;
        } else {
            // The picture shown before stays, under its own name.
            read = look.picture.isEmpty();
            next.picture = fLook.picture;
        }
    }
    fLook = next;
    update();
    return read;
}

// Skips the repaint when the flag does not change.
void TPageObjectItem::setChosen(bool chosen)
{
    if (fChosen == chosen)
        return;
    fChosen = chosen;
    update();
}

void TPageObjectItem::setTextHidden(bool hidden)
{
    fTextHidden = hidden;
    update();
}

// Divides by the first view's horizontal scale so the grips stay kGripPixels on screen. Example:
// at 200 % the scale is 2, giving 4 scene pixels. The 0.01 floor keeps the division finite, and
// without a view the size is 8 scene units.
qreal TPageObjectItem::gripSize() const
{
    if (!scene() || scene()->views().isEmpty())
        return kGripPixels;
    return kGripPixels / std::max(0.01, scene()->views().first()->transform().m11());
}

// The hit area is a square reaching a whole grip size from each centre, so it is twice the drawn
// square. fBox is in scene coordinates, so scenePos is compared with it directly. When grips
// overlap, the lowest index wins.
int TPageObjectItem::GripAt(const QPointF &scenePos, qreal grip) const
{
    const QList<QPointF> centres = GripCentres(QRectF(fBox));
    for (int i = 0; i < centres.size(); ++i) {
        const QPointF d = scenePos - centres.at(i);
        if (std::abs(d.x()) <= grip && std::abs(d.y()) <= grip)
            return i;
    }
    return -1;
}

// The rect is in local coordinates and reaches a full grip past each side, so the grips drawn half
// outside the box get repainted. This is why setZoom has to call setBox again.
QRectF TPageObjectItem::boundingRect() const
{
    const qreal g = gripSize();
    return QRectF(0, 0, fBox.width(), fBox.height()).adjusted(-g, -g, g, g);
}

// Alpha 0..255 becomes an opacity of 0..1. Kinds other than link and text draw their picture
// stretched to the box, or a grey block while no picture is loaded.
void TPageObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r(0, 0, fBox.width(), fBox.height());
    painter->save();
    painter->setOpacity(fLook.alpha / 255.0);
    switch (fKind) {
    case et_Link:
        // A highlighter darkens the page under it instead of covering it.
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        painter->fillRect(r, QColor(255, 255, 0));
        break;
    case et_Text:
        if (fLook.fill)
            painter->fillRect(r, fLook.fillColor);
        if (!fTextHidden) {
            painter->setFont(ObjectFont(fLook));
            painter->setPen(fLook.textColor);
            painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, fLook.text);
        }
        break;
    default:
        if (!fPixmap.isNull())
            painter->drawPixmap(r, fPixmap, QRectF(fPixmap.rect()));
        else
            painter->fillRect(r, QColor(220, 220, 220));
        break;
    }
    // The state is restored before the frame is drawn, so the selection frame and grips use full
    // opacity and the normal composition mode.
    painter->restore();
    if (!fChosen)
        return;
    const qreal g = gripSize();
    // A pen width of 0 is cosmetic: one device pixel wide at any zoom.
    QPen frame(QColor(0, 90, 200), 0, Qt::DashLine);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    painter->setPen(QPen(QColor(0, 90, 200), 0));
    painter->setBrush(Qt::white);
    for (const QPointF &c : GripCentres(r))
        painter->drawRect(QRectF(c.x() - g / 2, c.y() - g / 2, g, g));
}

TPageView::TPageView(QWidget *parent) : QGraphicsView(parent), fScene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("ievPreview"));
    setAccessibleName(tr("Page preview"));
    // The viewport gets the same accessible name as the view.
    viewport()->setAccessibleName(accessibleName());
    setScene(fScene);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::white);
    // The page is the costly part to draw; objects move over a cached copy.
    setCacheMode(QGraphicsView::CacheBackground);
    // A linear filter when the page is scaled.
    setRenderHint(QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setMinimumSize(200, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Auto-transform applies the picture's orientation metadata before it is shown. If the read fails,
// ClearImage removes the page and all of its objects.
bool TPageView::LoadImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        ClearImage();
        return false;
    }
    fImage = QPixmap::fromImage(image);
    // Scene units are picture pixels, so the scroll range covers the whole page at any zoom.
    fScene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(fImage.size())));
    // The background is cached, so without this reset the old page would stay on screen.
    resetCachedContent();
    viewport()->update();
    return true;
}

// Also removes every object and ends any in-place edit without reporting it.
void TPageView::ClearImage()
{
    RemoveAllObjects();
    fImage = QPixmap();
    fScene->setSceneRect(QRectF());
    resetCachedContent();
    viewport()->update();
}

void TPageView::drawBackground(QPainter *painter, const QRectF &rect)
{
    // rect is in scene coordinates; the page is drawn at the scene origin, which puts picture
    // pixel (x, y) at scene point (x, y).
    painter->fillRect(rect, Qt::white);
    if (!fImage.isNull())
        painter->drawPixmap(QPointF(0, 0), fImage);
}

// The zoom is a percentage: 150 gives a scale of 1.5. zoomChanged is emitted even when the value
// does not change.
void TPageView::setZoom(double zoom)
{
    if (zoom <= 0)
        return;
    fZoom = zoom;
    setTransform(QTransform::fromScale(zoom / 100, zoom / 100));
    // Grips keep their screen size, so every box's extent changes.
    for (TPageObjectItem *item : std::as_const(fItems))
        item->setBox(item->box());
    emit zoomChanged();
}

void TPageView::FitWidth()
{
    // Example: a viewport 802 wide and a picture 1600 wide give 100 × 800 / 1600 = 50 %. A
    // viewport 2 or fewer pixels wide yields a zoom of 0 or less, which setZoom ignores.
    if (!fImage.isNull())
        setZoom(100.0 * (viewport()->width() - 2) / fImage.width());
}

void TPageView::FitHeight()
{
    if (!fImage.isNull())
        setZoom(100.0 * (viewport()->height() - 2) / fImage.height());
}

TPageObjectItem *TPageView::AddObject(TEmbeddedType kind, const QRect &box, const TObjectLook &look)
{
    // The new handle is the current count, so handle and index in fItems stay equal. The result of
    // setLook, whether the picture could be read, is dropped here.
    auto *item = new TPageObjectItem(int(fItems.size()), kind);
    item->setBox(box);
    item->setLook(look);
    fScene->addItem(item);
    fItems << item;
    return item;
}

void TPageView::AddHiddenObject(TEmbeddedType kind)
{
    // A placeholder that keeps later handles in step. Hidden items are skipped by ObjectAt, band
    // selection and setSelection.
    AddObject(kind, QRect(), TObjectLook())->setVisible(false);
}

void TPageView::RemoveObject(int handle)
{
    TPageObjectItem *item = object(handle);
    if (!item)
        return;
    // Ending the edit first reports the edited text through textEditEnded before the item goes.
    if (fTextHandle == handle)
        EndTextEdit();
    fSelection.removeAll(handle);
    // The highest handle is given again; any other stays retired.
    if (handle == fItems.size() - 1) {
        fItems.removeLast();
        delete item;
    } else {
        item->setChosen(false);
        item->setVisible(false);
    }
}

void TPageView::RemoveAllObjects()
{
    // The editor is deleted without EndTextEdit, so its text is dropped and no textEditEnded is
    // emitted. The selection is cleared without selectionChanged.
    if (fTextEditor) {
        delete fTextEditor;
        fTextEditor = nullptr;
        fTextHandle = -1;
    }
    fSelection.clear();
    qDeleteAll(fItems);
    fItems.clear();
}

TPageObjectItem *TPageView::object(int handle) const
{
    // Returns null for -1 and for any other handle outside the list.
    return handle >= 0 && handle < fItems.size() ? fItems.at(handle) : nullptr;
}

// Unknown, hidden and repeated handles are skipped while the given order is kept. Example: {2, 5,
// 2} with 5 hidden gives {2}. selectionChanged is emitted every time, so callers compare the lists
// first when that matters.
void TPageView::setSelection(const QList<int> &handles)
{
    for (int handle : std::as_const(fSelection))
        if (TPageObjectItem *item = object(handle))
            item->setChosen(false);
    fSelection.clear();
    for (int handle : handles) {
        TPageObjectItem *item = object(handle);
        if (item && item->isVisible() && !fSelection.contains(handle)) {
            fSelection << handle;
            item->setChosen(true);
        }
    }
    emit selectionChanged();
}

QPoint TPageView::ImagePoint(const QPoint &viewPos) const
{
    // Rounds to the nearest picture pixel. Example: at 300 % the view point (100, 0) maps to 33.3
    // and becomes 33.
    const QPointF p = mapToScene(viewPos);
    return {int(std::lround(p.x())), int(std::lround(p.y()))};
}

TPageObjectItem *TPageView::ObjectAt(const QPoint &viewPos) const
{
    const QPointF p = mapToScene(viewPos);
    // The newest object lies on top.
    for (auto it = fItems.crbegin(); it != fItems.crend(); ++it) {
        TPageObjectItem *item = *it;
        // Only the box is tested, not the grip margin around it.
        if (item->isVisible() && QRectF(item->box()).contains(p))
            return item;
    }
    return nullptr;
}

qreal TPageView::gripSize() const
{
    // The same formula as the item's gripSize, but using this view's own transform.
    return kGripPixels / std::max(0.01, transform().m11());
}

void TPageView::StartDrag(TDrag drag, const QPoint &viewPos)
{
    fDrag = drag;
    fDragStart = viewPos;
    fStartBoxes.clear();
    // Start boxes are stored in selection order, so index i pairs with fSelection[i] in
    // MoveSelection and FinishMove. setSelection admits only existing items, so object() is not
    // null here.
    if (drag == dr_Move || drag == dr_Resize)
        for (int handle : std::as_const(fSelection))
            fStartBoxes << object(handle)->box();
    if (drag == dr_Draw || drag == dr_Band) {
        // The band is made on first use as a child of the viewport, so its geometry is in view
        // coordinates.
        if (!fBand)
            fBand = new QRubberBand(QRubberBand::Rectangle, viewport());
        fBand->setGeometry(QRect(viewPos, QSize()));
        fBand->show();
    }
}

void TPageView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (fTextEditor) {
        // A press inside the editor goes to it for cursor placement; a press anywhere else commits
        // the edit first.
        if (fTextEditor->sceneBoundingRect().contains(mapToScene(at))) {
            QGraphicsView::mousePressEvent(event);
            return;
        }
        EndTextEdit();
    }
    setFocus(Qt::MouseFocusReason);
    // Only the left button starts anything, and only while a page is shown.
    if (event->button() != Qt::LeftButton || fImage.isNull())
        return;
    // In any drawing mode a press starts a box, even over an object.
    if (fMode != md_Select) {
        StartDrag(dr_Draw, at);
        return;
    }
    const QPointF scenePos = mapToScene(at);
    // Grips of selected objects are tested before object bodies, so a grip lying over another
    // object still resizes.
    for (int i = 0; i < fSelection.size(); ++i) {
        const int grip = object(fSelection.at(i))->GripAt(scenePos, gripSize());
        if (grip >= 0) {
            // Only the object whose grip was taken changes size.
            setSelection({fSelection.at(i)});
            fGrip = grip;
            StartDrag(dr_Resize, at);
            return;
        }
    }
    const bool adding = event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier);
    if (TPageObjectItem *item = ObjectAt(at)) {
        QList<int> chosen = fSelection;
        if (adding && chosen.contains(item->handle())) {
            chosen.removeAll(item->handle());
            setSelection(chosen);
            return;
        }
        // Without Ctrl or Shift, clicking an object that is already selected keeps the whole
        // selection, so all of it moves together.
        if (adding)
            chosen << item->handle();
        else if (!chosen.contains(item->handle()))
            chosen = {item->handle()};
        if (chosen != fSelection)
            setSelection(chosen);
        StartDrag(dr_Move, at);
        return;
    }
    // A plain press on empty space clears the selection; with Ctrl or Shift the band adds to it.
    if (!adding && !fSelection.isEmpty())
        setSelection({});
    StartDrag(dr_Band, at);
}

void TPageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    switch (fDrag) {
    case dr_None:
        QGraphicsView::mouseMoveEvent(event);
        break;
    case dr_Move:
        // The delta is measured from the press point and applied to the saved start boxes, so
        // rounding never builds up over many moves.
        MoveSelection(ImagePoint(at) - ImagePoint(fDragStart));
        break;
    case dr_Resize: {
        const QPoint d = ImagePoint(at) - ImagePoint(fDragStart);
        QRect box = fStartBoxes.first();
        // The left edge follows grips 0, 6 and 7, the right edge 2, 3 and 4, the top 0, 1 and 2,
        // and the bottom 4, 5 and 6. Example: grip 3 dragged 10 pixels right widens the box by 10.
        // Dragging past the opposite edge flips the box through normalized().
        if (fGrip == 0 || fGrip == 6 || fGrip == 7)
            box.setLeft(box.left() + d.x());
        if (fGrip >= 2 && fGrip <= 4)
            box.setRight(box.right() + d.x());
        if (fGrip <= 2)
            box.setTop(box.top() + d.y());
        if (fGrip >= 4 && fGrip <= 6)
            box.setBottom(box.bottom() + d.y());
        box = box.normalized();
        box.setWidth(std::max(1, box.width()));
        box.setHeight(std::max(1, box.height()));
        object(fSelection.first())->setBox(box);
        break;
    }
    case dr_Draw:
    case dr_Band:
        fBand->setGeometry(QRect(fDragStart, at).normalized());
        break;
    }
}

void TPageView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const TDrag drag = fDrag;
    // The drag state is reset before the release is handled, so any later press starts clean.
    fDrag = dr_None;
    if (fBand)
        fBand->hide();
    switch (drag) {
    case dr_None:
        QGraphicsView::mouseReleaseEvent(event);
        break;
    case dr_Move:
    case dr_Resize:
        FinishMove();
        break;
    case dr_Draw: {
        const QRect bounds(QPoint(0, 0), fImage.size());
        const QPoint a = ImagePoint(fDragStart);
        const QPoint b = ImagePoint(at);
        // The corners the mouse went through, the far one outside the box.
        const QRect box = QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()),
                                std::abs(b.x() - a.x()), std::abs(b.y() - a.y()))
                              .intersected(bounds);
        // A click without a drag draws nothing.
        if (box.width() > 1 && box.height() > 1)
            CreateAt(box);
        break;
    }
    case dr_Band: {
        // The band is compared in scene coordinates. Objects it touches are added to the existing
        // selection, which the press has already cleared unless Ctrl or Shift was held.
        const QRectF band = QRectF(mapToScene(fDragStart), mapToScene(at)).normalized();
        QList<int> chosen = fSelection;
        for (TPageObjectItem *item : std::as_const(fItems))
            if (item->isVisible() && band.intersects(QRectF(item->box())) &&
                !chosen.contains(item->handle()))
                chosen << item->handle();
        if (chosen != fSelection)
            setSelection(chosen);
        break;
    }
    }
}

void TPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // While editing, a double-click goes to the editor, for example to select a word.
    if (fTextEditor) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    TPageObjectItem *item = ObjectAt(event->position().toPoint());
    // Works only in select mode. Text boxes open the in-place editor, and the signal is emitted
    // for every kind.
    if (!item || fMode != md_Select)
        return;
    if (item->kind() == et_Text)
        EditText(item->handle());
    emit objectDoubleClicked(item->handle());
}

void TPageView::MoveSelection(const QPoint &delta)
{
    // Requires fStartBoxes to run parallel to fSelection, as StartDrag and keyPressEvent fill it.
    for (int i = 0; i < fSelection.size(); ++i)
        object(fSelection.at(i))->setBox(fStartBoxes.at(i).translated(delta));
}

void TPageView::FinishMove()
{
    // Only handles whose box differs from its start box are reported, so a click with no movement
    // emits nothing.
    QList<int> handles;
    for (int i = 0; i < fSelection.size() && i < fStartBoxes.size(); ++i)
        if (object(fSelection.at(i))->box() != fStartBoxes.at(i))
            handles << fSelection.at(i);
    fStartBoxes.clear();
    if (!handles.isEmpty())
        emit objectsMoved(handles);
}

void TPageView::CreateAt(const QRect &box)
{
    emit newObject(box);
}

void TPageView::keyPressEvent(QKeyEvent *event)
{
    if (fTextEditor) {
        // Escape ends the edit and keeps the typed text, since EndTextEdit commits it.
        if (event->key() == Qt::Key_Escape)
            EndTextEdit();
        else
            QGraphicsView::keyPressEvent(event);
        return;
    }
    // Arrow keys move the selection by 1 picture pixel, or by 10 with Shift.
    const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    QPoint delta;
    switch (event->key()) {
    case Qt::Key_Left:
        delta = {-step, 0};
        break;
    case Qt::Key_Right:
        delta = {step, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -step};
        break;
    case Qt::Key_Down:
        delta = {0, step};
        break;
    case Qt::Key_Delete:
        emit deleteRequested();
        return;
    case Qt::Key_F2:
        if (!fSelection.isEmpty() && object(fSelection.first())->kind() == et_Text)
            EditText(fSelection.first());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Drawing from the keyboard: a box in the middle of what is shown.
        if (fMode != md_Select && !fImage.isNull()) {
            const QRect bounds(QPoint(0, 0), fImage.size());
            const QPoint centre = ImagePoint(viewport()->rect().center());
            // The box is 200 × 100 at most and clamped inside the page. Example: a 150 × 80
            // picture gives a 150 × 80 box, and the clamp range 0..0 puts it at the origin.
            const QSize size(std::min(200, fImage.width()), std::min(100, fImage.height()));
            QRect box(centre - QPoint(size.width() / 2, size.height() / 2), size);
            box.moveLeft(std::clamp(box.left(), 0, bounds.width() - size.width()));
            box.moveTop(std::clamp(box.top(), 0, bounds.height() - size.height()));
            CreateAt(box);
        }
        return;
    default:
        break;
    }
    // Other keys, and arrows with nothing selected, go to the base view, for example for
    // scrolling.
    if (delta.isNull() || fSelection.isEmpty()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Keyboard moves use the same path as mouse moves, so each key press gives one objectsMoved.
    fStartBoxes.clear();
    for (int handle : std::as_const(fSelection))
        fStartBoxes << object(handle)->box();
    MoveSelection(delta);
    FinishMove();
}

void TPageView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // Each notch changes the zoom by 20 points. Example: from 15 the next step down gives -5,
    // which setZoom ignores, so the zoom stays at 15.
    const double zoom = fZoom + (event->angleDelta().y() > 0 ? 20 : -20);
    setZoom(zoom);
}

void TPageView::EditText(int handle)
{
    TPageObjectItem *item = object(handle);
    if (!item || item->kind() != et_Text)
        return;
    // Any edit already open is committed before the new one starts.
    EndTextEdit();
    auto *editor = new TInPlaceText(this);
    editor->setFont(ObjectFont(item->look()));
    editor->setDefaultTextColor(item->look().textColor);
    editor->setPlainText(item->look().text);
    // A zero margin together with the item's font, colour, width and position puts the edited text
    // where the item draws it. A Z of 1 keeps it above objects at the default Z of 0.
    editor->document()->setDocumentMargin(0);
    editor->setTextWidth(item->box().width());
    editor->setPos(item->box().topLeft());
    editor->setZValue(1);
    editor->setTextInteractionFlags(Qt::TextEditorInteraction);
    fScene->addItem(editor);
    fTextEditor = editor;
    fTextHandle = handle;
    // The item stops drawing its own text so the text does not appear twice.
    item->setTextHidden(true);
    setFocus(Qt::OtherFocusReason);
    fScene->setFocusItem(editor);
}

void TPageView::EndTextEdit()
{
    if (!fTextEditor)
        return;
    const QString text = fTextEditor->toPlainText();
    const int handle = fTextHandle;
    QGraphicsTextItem *editor = fTextEditor;
    // The fields are cleared before the editor is removed from the scene. The focus-out that
    // removal can cause then finds no editor and returns early.
    fTextEditor = nullptr;
    fTextHandle = -1;
    fScene->removeItem(editor);
    editor->deleteLater();
    // If the item is already gone, only the signal reports the text.
    if (TPageObjectItem *item = object(handle)) {
        item->setTextHidden(false);
        TObjectLook look = item->look();
        look.text = text;
        item->setLook(look);
    }
    emit textEditEnded(handle, text);
}
