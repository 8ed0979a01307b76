#pragma once

#include "model/imageinfopool.h"
#include "model/pagemoves.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QItemSelection>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;
class QUndoStack;
class TThumbnailLoader;

// The pages in magazine order, as the list shows them. Refers to the records
// of the page pool and owns none. Thumbnails are asked of the loader when the
// view first wants one and only the recently shown ones stay decoded.
class TPageListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum TRole
    {
        // A TThumbState.
        ThumbStateRole = Qt::UserRole + 1
    };
    enum TThumbState
    {
        ts_Loading,
        ts_Ready,
        ts_Missing
    };

    explicit TPageListModel(QObject *parent = nullptr);

    void setLoader(TThumbnailLoader *loader);
    void setPages(const TImageInfoList &pages);
    void appendPages(const TImageInfoList &pages);
    const TImageInfoList &pages() const { return fPages; }
    void insertPage(int row, TImageInfo *page);
    void removeRowsAt(QList<int> rows);
    void ApplySteps(const TPageSteps &steps);
    // Decoded thumbnails held now.
    int decodedCount() const { return int(fThumbnails.count()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // Entries of this list were dragged before `row` (the count: to the end).
    void pagesDropped(int row);
    // Files or folders from elsewhere were dropped on the list.
    void filesDropped(const QStringList &paths);

private:
    void ThumbnailReady(const QString &path, const QImage &image);
    // Dropped requests are made again when the view next asks.
    void RequestsDropped();

    TImageInfoList fPages;
    TThumbnailLoader *fLoader = nullptr;
    QCache<QString, QImage> fThumbnails;
    mutable QSet<QString> fRequested;
    QSet<QString> fMissing;
};

// Paints an entry: its thumbnail in a 150 × 180 cell with a black border and
// the caption under it; a grey cell while the thumbnail is on its way and a
// crossed one when the picture cannot be read.
class TPageDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kCellWidth = 150;
    static constexpr int kCellHeight = 180;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The page list at the left of the main window: which pages the magazine has,
// in which order, and which of them are selected, in the order the user
// selected them.
class TPageListPanel : public QWidget
{
    Q_OBJECT

public:
    enum TMove
    {
        mv_Up,
        mv_Down,
        mv_First,
        mv_Last
    };

    explicit TPageListPanel(QWidget *parent = nullptr);
    ~TPageListPanel() override;

    void setPages(const TImageInfoList &pages);
    void appendPages(const TImageInfoList &pages);
    const TImageInfoList &pages() const { return fModel->pages(); }
    int count() const { return int(fModel->pages().size()); }
    // Selected rows in the order they were selected.
    QList<int> selectedRows() const { return fSelectionOrder; }
    // The current page, or null when there is none.
    TImageInfo *currentPage() const;
    int currentRow() const;
    void selectRow(int row);
    // Selects every page in page order and makes the last one current.
    void SelectAll();
    // False when no page moved.
    bool MovePages(TMove move);
    bool DropPages(int row);
    void RemoveSelected();
    void clear() { setPages({}); }
    QListView *view() const { return fView; }
    TPageListModel *model() const { return fModel; }
    TThumbnailLoader *loader() const { return fLoader; }
    // The window's undo stack: moves, additions and removals of pages and the
    // page editor's object changes. A new list of pages empties it.
    QUndoStack *undoStack() const { return fUndoStack; }
    // Puts the pages at the rows (in ascending order) and selects them; used
    // by undo and redo.
    void InsertPagesAt(const QList<int> &rows, const TImageInfoList &pages);
    void RemovePagesAt(const QList<int> &rows);
    // Runs the steps and puts the selection on `selected`; used by the moves
    // and by their undo.
    void ApplySteps(const TPageSteps &steps, const QList<int> &selected);

signals:
    // The selection or the current page changed.
    void selectionChanged();
    // Another page, or none, became current.
    void currentPageChanged();
    // The user clicked into the list.
    void clicked();
    // The order changed by dragging.
    void pagesDropped();
    void filesDropped(const QStringList &paths);
    // Keys of the list that run window commands.
    void selectAllRequested();
    void removeRequested();
    // Thumbnails made for the disk cache so far; `total` 0 when all are done.
    void thumbnailProgress(int done, int total);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PushMove(TPageMoves &moves, const TPageSteps &steps);
    void Prefetch(const TImageInfoList &pages);
    void TrackSelection(const QItemSelection &selected, const QItemSelection &deselected);

    TThumbnailLoader *fLoader;
    TPageListModel *fModel;
    QListView *fView;
    QUndoStack *fUndoStack;
    QList<int> fSelectionOrder;
    bool fRestoring = false;
};
