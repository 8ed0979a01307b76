/*
 * Shows the pages as a list of thumbnails and makes reordering, adding and removing pages
 * undoable. TPageListModel holds the page pointers, asks a thumbnail loader for a picture only
 * when a row is first painted, and caches the results by file path; TPageDelegate draws each cell
 * from them. TPageListPanel owns the loader, model, view and undo stack, and keeps its own list of
 * selected rows in the order they were selected, which the move and remove commands read. Commands
 * call back into InsertPagesAt, RemovePagesAt and ApplySteps, which set fRestoring so that the
 * selection signals they cause do not rewrite that order.
 */
#include "ui/pagelistpanel.h"

#include "acquire/thumbnails.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// The drag data under this type is empty; it only marks a drag that started in this list.
const QString kPagesMime = QStringLiteral("application/x-vellumet-pages");
// Decoded thumbnails kept: a few screens of the list.
constexpr int kKeptThumbnails = 120;

// A reorder of the page list: its steps forward, their inverse back, with the
// selection as it was on either side.
class TMovePagesCommand : public QUndoCommand
{
public:
    // `before` and `after` are the selected rows, in selection order, on either side of the move.
    TMovePagesCommand(TPageListPanel *list, const TPageSteps &steps, const QList<int> &before,
                      const QList<int> &after)
        : QUndoCommand(QObject::tr("Move pages")), fList(list), fSteps(steps), fBefore(before),
          fAfter(after)
    {}
    void redo() override { fList->ApplySteps(fSteps, fAfter); }
    // Undo replays the inverse steps and brings back the selection from before the move.
    void undo() override { fList->ApplySteps(TPageMoves::Inverse(fSteps), fBefore); }

private:
    TPageListPanel *fList;
    TPageSteps fSteps;
    QList<int> fBefore;
    QList<int> fAfter;
};

// Pages added at the end of the list; pushed after they were added.
class TAddPagesCommand : public QUndoCommand
{
public:
    TAddPagesCommand(TPageListPanel *list, int first, const TImageInfoList &pages)
        : QUndoCommand(QObject::tr("Add pages")), fList(list), fFirst(first), fPages(pages)
    {}
    void redo() override
    {
        // QUndoStack::push runs redo at once, but the pages were already appended, so that first
        // call is skipped.
        if (fDone) {
            fDone = false;
            return;
        }
        QList<int> rows;
        // The rows are consecutive from fFirst: with fFirst 10 and three pages, they are 10, 11
        // and 12.
        for (int i = 0; i < fPages.size(); ++i)
            rows << fFirst + i;
        fList->InsertPagesAt(rows, fPages);
    }
    void undo() override
    {
        QList<int> rows;
        for (int i = 0; i < fPages.size(); ++i)
            rows << fFirst + i;
        fList->RemovePagesAt(rows);
    }

private:
    TPageListPanel *fList;
    int fFirst;
    TImageInfoList fPages;
    bool fDone = true;
};

// Pages taken out of the list; the page pool keeps their records, so undo
// puts the same records back in their places.
class TRemovePagesCommand : public QUndoCommand
{
public:
    TRemovePagesCommand(TPageListPanel *list, QList<int> rows)
        : QUndoCommand(QObject::tr("Remove pages")), fList(list), fRows(std::move(rows))
    {
        // Rows are sorted and duplicates dropped before the pages are captured, so fRows and
        // fPages pair up entry by entry.
        std::sort(fRows.begin(), fRows.end());
        fRows.erase(std::unique(fRows.begin(), fRows.end()), fRows.end());
        for (int row : std::as_const(fRows))
            fPages << list->pages().at(row);
    }
    void redo() override { fList->RemovePagesAt(fRows); }
    // Inserting at the sorted rows in ascending order puts each page back where it was. With rows
    // 2 and 5 removed, inserting at 2 first shifts the later pages so that 5 is again the right
    // place.
    void undo() override { fList->InsertPagesAt(fRows, fPages); }

private:
    TPageListPanel *fList;
    QList<int> fRows;
    TImageInfoList fPages;
};

} // namespace

TPageListModel::TPageListModel(QObject *parent) : QAbstractListModel(parent)
{
    // Each insert uses the default cost of 1, so the cache holds at most kKeptThumbnails images
    // and drops the least recently used beyond that.
    fThumbnails.setMaxCost(kKeptThumbnails);
}

void TPageListModel::setLoader(TThumbnailLoader *loader)
{
    fLoader = loader;
    connect(loader, &TThumbnailLoader::ready, this, &TPageListModel::ThumbnailReady);
    connect(loader, &TThumbnailLoader::cancelled, this, &TPageListModel::RequestsDropped);
}

void TPageListModel::setPages(const TImageInfoList &pages)
{
    beginResetModel();
    fPages = pages;
    // A picture replaced on disk since it was last shown gets a new thumbnail.
    fThumbnails.clear();
    fMissing.clear();
    endResetModel();
}

void TPageListModel::appendPages(const TImageInfoList &pages)
{
    if (pages.isEmpty())
        return;
    // For example, 5 pages plus 3 new ones announce rows 5 to 7.
    beginInsertRows({}, int(fPages.size()), int(fPages.size() + pages.size()) - 1);
    fPages += pages;
    endInsertRows();
}

void TPageListModel::insertPage(int row, TImageInfo *page)
{
    // A row outside the list inserts at the nearer end.
    row = std::clamp(row, 0, int(fPages.size()));
    beginInsertRows({}, row, row);
    fPages.insert(row, page);
    endInsertRows();
}

void TPageListModel::removeRowsAt(QList<int> rows)
{
    // Removing from the highest row down keeps the rows not yet removed valid. For example, rows
    // {1, 3} remove 3, then 1. Duplicate and out-of-range rows are skipped.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row < 0 || row >= fPages.size())
            continue;
        beginRemoveRows({}, row, row);
        fPages.removeAt(row);
        endRemoveRows();
    }
}

void TPageListModel::ApplySteps(const TPageSteps &steps)
{
    for (const TPageStep &step : steps) {
        // The view's destination is the row before which the entry lands.
        const int destination = step.to > step.from ? step.to + 1 : step.to;
        // Qt refuses a move whose destination is the row itself or the row after it, so a step
        // with from equal to to is skipped.
        if (!beginMoveRows({}, step.from, step.from, {}, destination))
            continue;
        fPages.move(step.from, step.to);
        endMoveRows();
    }
}

int TPageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fPages.size());
}

QVariant TPageListModel::data(const QModelIndex &index, int role) const
{
    // A row beyond the list gives an empty value.
    if (!index.isValid() || index.row() >= fPages.size())
        return {};
    const QString &path = fPages.at(index.row())->resourceImage();
    switch (role) {
    case Qt::DisplayRole:
        return ExtractFileTitle(path);
    case Qt::ToolTipRole:
        return path;
    case Qt::AccessibleDescriptionRole:
        return tr("Page %1").arg(index.row() + 1);
    case Qt::DecorationRole:
        // A cached image is returned at once. Otherwise a path is requested only once until its
        // answer arrives, a path known to be missing is never asked again, and an empty value is
        // returned while loading.
        if (const QImage *image = fThumbnails.object(path))
            return *image;
        if (fLoader && !fMissing.contains(path) && !fRequested.contains(path)) {
            fRequested.insert(path);
            fLoader->Request(path);
        }
        return {};
    case ThumbStateRole:
        // A thumbnail dropped from the cache reports loading again, and it is requested anew the
        // next time it is painted.
        if (fThumbnails.contains(path))
            return ts_Ready;
        return fMissing.contains(path) ? ts_Missing : ts_Loading;
    default:
        return {};
    }
}

void TPageListModel::ThumbnailReady(const QString &path, const QImage &image)
{
    // A null image marks the path as missing. Every row with the same picture file is refreshed,
    // since several pages may share one file.
    fRequested.remove(path);
    if (image.isNull())
        fMissing.insert(path);
    else
        fThumbnails.insert(path, new QImage(image));
    for (int row = 0; row < fPages.size(); ++row) {
        if (fPages.at(row)->resourceImage() == path) {
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed, {Qt::DecorationRole, ThumbStateRole});
        }
    }
}

void TPageListModel::RequestsDropped()
{
    // Cancelled requests will not be answered, so they are forgotten and every row is repainted;
    // the visible rows then ask again.
    fRequested.clear();
    if (!fPages.isEmpty())
        emit dataChanged(index(0), index(int(fPages.size()) - 1), {Qt::DecorationRole});
}

Qt::ItemFlags TPageListModel::flags(const QModelIndex &index) const
{
    // Drops land between entries, never on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

Qt::DropActions TPageListModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

QStringList TPageListModel::mimeTypes() const
{
    return {kPagesMime, QStringLiteral("text/uri-list")};
}

QMimeData *TPageListModel::mimeData(const QModelIndexList &indexes) const
{
    Q_UNUSED(indexes);
    // The rows are the view's selection, which the panel reads on the drop.
    auto *data = new QMimeData;
    data->setData(kPagesMime, QByteArray());
    return data;
}

bool TPageListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                     int column, const QModelIndex &parent) const
{
    Q_UNUSED(action);
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(parent);
    return data->hasFormat(kPagesMime) || data->hasUrls();
}

bool TPageListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                  const QModelIndex &parent)
{
    Q_UNUSED(action);
    Q_UNUSED(column);
    // A drop onto an entry lands at that entry's row, and a drop below all entries (row -1)
    // appends.
    if (parent.isValid())
        row = parent.row();
    if (row < 0)
        row = int(fPages.size());
    if (data->hasFormat(kPagesMime)) {
        emit pagesDropped(row);
    } else if (data->hasUrls()) {
        QStringList paths;
        // Only local files are passed on; the list may be empty.
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        emit filesDropped(paths);
    }
    // The pages moved already: the view must not remove the dragged rows.
    return false;
}

void TPageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    painter->save();
    // The cell is centred horizontally, 2 pixels below the top of the entry, with the caption
    // under it.
    const QRect cell(option.rect.left() + (option.rect.width() - kCellWidth) / 2,
                     option.rect.top() + 2, kCellWidth, kCellHeight);
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? QColor(255, 220, 220) : QColor(Qt::white));

    const auto state =
        TPageListModel::TThumbState(index.data(TPageListModel::ThumbStateRole).toInt());
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    if (!image.isNull()) {
        // The image is scaled to fit inside the frame, keeping its aspect ratio, and centred. For
        // example, 200 by 100 in a 100 by 100 area becomes 100 by 50, drawn 25 pixels down.
        const QSize fitted = image.size().scaled(inner.size(), Qt::KeepAspectRatio);
        const QRect target(inner.left() + (inner.width() - fitted.width()) / 2,
                           inner.top() + (inner.height() - fitted.height()) / 2, fitted.width(),
                           fitted.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    } else {
        // A picture still loading shows plain grey; a missing one adds a red cross with a white
        // band behind the text.
        painter->fillRect(inner, QColor(236, 236, 236));
        if (state == TPageListModel::ts_Missing) {
            painter->setPen(QPen(QColor(200, 0, 0), 2));
            painter->drawLine(inner.topLeft(), inner.bottomRight());
            painter->drawLine(inner.topRight(), inner.bottomLeft());
            painter->setPen(Qt::black);
            painter->fillRect(QRect(inner.left(), inner.center().y() - 12, inner.width(), 24),
                              Qt::white);
            painter->drawText(inner, Qt::AlignCenter, tr("Picture missing"));
        }
    }
    // A selected cell gets a red frame 3 pixels wide.
    painter->setPen(QPen(selected ? QColor(Qt::red) : QColor(Qt::black), selected ? 3 : 1));
    painter->drawRect(cell.adjusted(0, 0, -1, -1));

    // The caption fills the space under the cell and is elided in the middle to the entry's width
    // minus 4.
    const QRect caption(option.rect.left(), cell.bottom() + 2, option.rect.width(),
                        option.rect.bottom() - cell.bottom() - 2);
    painter->setPen(selected ? QColor(Qt::red) : QColor(Qt::black));
    painter->drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle,
                                                    option.rect.width() - 4));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize TPageDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index);
    // The size ignores the index, which keeps the view's uniform item sizes true.
    return {kCellWidth + 8, kCellHeight + option.fontMetrics.height() + 8};
}

// Thumbnails are stored under the user data folder and produced at the cell's size.
TPageListPanel::TPageListPanel(QWidget *parent)
    : QWidget(parent),
      fLoader(new TThumbnailLoader(GetUserDataFolder() + QStringLiteral("Thumbnails"),
                                   QSize(TPageDelegate::kCellWidth, TPageDelegate::kCellHeight),
                                   this)),
      fModel(new TPageListModel(this)), fView(new QListView(this)), fUndoStack(new QUndoStack(this))
{
    setObjectName(QStringLiteral("pnlPageList"));
    fModel->setLoader(fLoader);
    fView->setObjectName(QStringLiteral("iemFiles"));
    fView->setAccessibleName(QStringLiteral("Pages"));
    fView->setModel(fModel);
    fView->setItemDelegate(new TPageDelegate(fView));
    // One size for every entry: the view lays out a thousand pages without
    // asking each one.
    fView->setUniformItemSizes(true);
    fView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fView->setContextMenuPolicy(Qt::CustomContextMenu);
    fView->setDragDropMode(QAbstractItemView::DragDrop);
    fView->setDefaultDropAction(Qt::MoveAction);
    fView->setDropIndicatorShown(true);
    fView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fView->setFrameShape(QFrame::NoFrame);
    QPalette palette = fView->palette();
    palette.setColor(QPalette::Base, Qt::white);
    fView->setPalette(palette);
    fView->setMinimumWidth(TPageDelegate::kCellWidth + 30);
    // The filter catches Ctrl+A and Delete before the view handles them; see eventFilter.
    fView->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fView);

    QItemSelectionModel *selection = fView->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            &TPageListPanel::TrackSelection);
    connect(selection, &QItemSelectionModel::currentChanged, this, [this] {
        // While the panel restores a selection, it sends these signals itself afterwards.
        if (fRestoring)
            return;
        emit currentPageChanged();
        emit selectionChanged();
    });
    connect(fView, &QListView::pressed, this, &TPageListPanel::clicked);
    connect(fModel, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset, the old rows no longer apply.
        fSelectionOrder.clear();
        emit currentPageChanged();
        emit selectionChanged();
    });
    connect(fModel, &TPageListModel::pagesDropped, this, [this](int row) {
        // pagesDropped is emitted only when the drop actually moved something.
        if (DropPages(row))
            emit pagesDropped();
    });
    connect(fModel, &TPageListModel::filesDropped, this, &TPageListPanel::filesDropped);
    connect(fLoader, &TThumbnailLoader::progress, this, &TPageListPanel::thumbnailProgress);
    // Progress of 0 of 0 reports that the loader has nothing left to do.
    connect(fLoader, &TThumbnailLoader::idle, this, [this] { emit thumbnailProgress(0, 0); });
}

TPageListPanel::~TPageListPanel()
{
    fLoader->Cancel();
}

void TPageListPanel::setPages(const TImageInfoList &pages)
{
    // The undo history is cleared because its commands refer to rows of the previous list; pending
    // requests for that list are cancelled.
    fUndoStack->clear();
    fLoader->Cancel();
    fModel->setPages(pages);
    Prefetch(pages);
}

void TPageListPanel::appendPages(const TImageInfoList &pages)
{
    if (pages.isEmpty())
        return;
    const int first = count();
    fModel->appendPages(pages);
    Prefetch(pages);
    // The pages are already in the model, so the command skips its first redo.
    fUndoStack->push(new TAddPagesCommand(this, first, pages));
}

void TPageListPanel::InsertPagesAt(const QList<int> &rows, const TImageInfoList &pages)
{
    fSelectionOrder.clear();
    // rows[i] takes pages[i]; any extra entries in the longer list are ignored.
    for (int i = 0; i < rows.size() && i < pages.size(); ++i)
        fModel->insertPage(rows.at(i), pages.at(i));
    Prefetch(pages);
    // The pages back are the selection, the first of them current.
    fRestoring = true;
    QItemSelection selection;
    for (int row : rows)
        selection.select(fModel->index(row), fModel->index(row));
    fView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The first row becomes current without changing the selection just set.
    fView->selectionModel()->setCurrentIndex(fModel->index(rows.value(0)),
                                             QItemSelectionModel::NoUpdate);
    fSelectionOrder = rows;
    fRestoring = false;
    emit currentPageChanged();
    emit selectionChanged();
}

void TPageListPanel::RemovePagesAt(const QList<int> &rows)
{
    // The removed rows leave the view's selection, so the selection order is cleared rather than
    // adjusted.
    fSelectionOrder.clear();
    fModel->removeRowsAt(rows);
    emit currentPageChanged();
    emit selectionChanged();
}

void TPageListPanel::Prefetch(const TImageInfoList &pages)
{
    QStringList paths;
    paths.reserve(pages.size());
    for (const TImageInfo *page : pages)
        paths << page->resourceImage();
    fLoader->Prefetch(paths);
}

void TPageListPanel::TrackSelection(const QItemSelection &selected,
                                    const QItemSelection &deselected)
{
    if (fRestoring)
        return;
    // Deselected rows leave the order, and newly selected rows are appended in ascending order.
    // For example, with [4] selected, shift-selecting 1 to 3 gives [4, 1, 2, 3].
    for (const QModelIndex &index : deselected.indexes())
        fSelectionOrder.removeAll(index.row());
    QList<int> added;
    for (const QModelIndex &index : selected.indexes())
        added << index.row();
    std::sort(added.begin(), added.end());
    for (int row : added)
        if (!fSelectionOrder.contains(row))
            fSelectionOrder << row;
    // Rows removed from the model leave the selection without a signal.
    fSelectionOrder.removeIf([this](int row) { return row >= count(); });
    emit selectionChanged();
}

int TPageListPanel::currentRow() const
{
    const QModelIndex current = fView->currentIndex();
    // Returns -1 for no current entry, or for one past the end of the list.
    return current.isValid() && current.row() < count() ? current.row() : -1;
}

TImageInfo *TPageListPanel::currentPage() const
{
    const int row = currentRow();
    return row < 0 ? nullptr : fModel->pages().at(row);
}

void TPageListPanel::selectRow(int row)
{
    // An out-of-range row is ignored; otherwise that row becomes current and the only selection.
    if (row < 0 || row >= count())
        return;
    fView->selectionModel()->setCurrentIndex(fModel->index(row),
                                             QItemSelectionModel::ClearAndSelect);
}

void TPageListPanel::SelectAll()
{
    if (count() == 0)
        return;
    // fRestoring keeps TrackSelection out of the way; the order becomes every row from top to
    // bottom, with the last row current.
    fRestoring = true;
    fView->selectionModel()->select(QItemSelection(fModel->index(0), fModel->index(count() - 1)),
                                    QItemSelectionModel::ClearAndSelect);
    fSelectionOrder.clear();
    for (int row = 0; row < count(); ++row)
        fSelectionOrder << row;
    fRestoring = false;
    fView->selectionModel()->setCurrentIndex(fModel->index(count() - 1),
                                             QItemSelectionModel::NoUpdate);
    emit selectionChanged();
}

bool TPageListPanel::MovePages(TMove move)
{
    // TPageMoves computes the steps from the row count and the selection order.
    TPageMoves moves(count(), fSelectionOrder);
    TPageSteps steps;
    switch (move) {
    case mv_Up:
        steps = moves.MoveUp();
        break;
    case mv_Down:
        steps = moves.MoveDown();
        break;
    case mv_First:
        steps = moves.MoveFirst();
        break;
    case mv_Last:
        steps = moves.MoveLast();
        break;
    }
    return PushMove(moves, steps);
}

bool TPageListPanel::DropPages(int row)
{
    TPageMoves moves(count(), fSelectionOrder);
    const TPageSteps steps = moves.DropAt(row);
    return PushMove(moves, steps);
}

bool TPageListPanel::PushMove(TPageMoves &moves, const TPageSteps &steps)
{
    // Returns false, with nothing pushed, when the move changes nothing.
    if (steps.isEmpty())
        return false;
    // Pushing runs the command's redo, which makes the move.
    fUndoStack->push(new TMovePagesCommand(this, steps, fSelectionOrder, moves.selected()));
    return true;
}

void TPageListPanel::ApplySteps(const TPageSteps &steps, const QList<int> &selected)
{
    if (steps.isEmpty())
        return;
    // The view moves its selection and current index with the rows itself;
    // only the order in which they were selected is ours to carry.
    fRestoring = true;
    fModel->ApplySteps(steps);
    fSelectionOrder = selected;
    QItemSelection selection;
    for (int row : selected)
        selection.select(fModel->index(row), fModel->index(row));
    fView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    fRestoring = false;
    // Keeps the moved current page in sight.
    if (fView->currentIndex().isValid())
        fView->scrollTo(fView->currentIndex());
    emit selectionChanged();
}

void TPageListPanel::RemoveSelected()
{
    if (fSelectionOrder.isEmpty())
        return;
    // Pushing runs the command's redo, which removes the pages.
    fUndoStack->push(new TRemovePagesCommand(this, fSelectionOrder));
}

bool TPageListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is masked out so that keypad keys count like the main keys.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Ctrl+A and Delete become requests instead of acting here, and returning true keeps the
        // view from handling them itself.
        if (key->key() == Qt::Key_A && modifiers == Qt::ControlModifier) {
            emit selectAllRequested();
            return true;
        }
        if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
            emit removeRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
