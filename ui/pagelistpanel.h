#pragma once

#include "model/imageinfopool.h"

#include <QAbstractListModel>
#include <QWidget>

class QListView;

// The pages in magazine order, as the list shows them. Refers to the records
// of the page pool and owns none.
class TPageListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setPages(const TImageInfoList &pages);
    const TImageInfoList &pages() const { return fPages; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    TImageInfoList fPages;
};

// The page list at the left of the main window: which pages the magazine has,
// in which order, and which of them are selected.
class TPageListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TPageListPanel(QWidget *parent = nullptr);

    void setPages(const TImageInfoList &pages);
    const TImageInfoList &pages() const { return fModel->pages(); }
    int count() const { return int(fModel->pages().size()); }
    QList<int> selectedRows() const;
    // The current page, or null when there is none.
    TImageInfo *currentPage() const;
    void selectRow(int row);
    void clear() { setPages({}); }
    QListView *view() const { return fView; }

signals:
    // The selection or the current page changed.
    void selectionChanged();
    // The user clicked into the list.
    void clicked();

private:
    TPageListModel *fModel;
    QListView *fView;
};
