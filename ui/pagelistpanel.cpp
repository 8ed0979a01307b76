#include "ui/pagelistpanel.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QVBoxLayout>

void TPageListModel::setPages(const TImageInfoList &pages)
{
    beginResetModel();
    fPages = pages;
    endResetModel();
}

int TPageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fPages.size());
}

QVariant TPageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= fPages.size())
        return {};
    const TImageInfo *page = fPages.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QFileInfo(page->resourceImage()).completeBaseName();
    case Qt::ToolTipRole:
        return page->resourceImage();
    default:
        return {};
    }
}

TPageListPanel::TPageListPanel(QWidget *parent)
    : QWidget(parent), fModel(new TPageListModel(this)), fView(new QListView(this))
{
    setObjectName(QStringLiteral("pnlPageList"));
    fView->setObjectName(QStringLiteral("iemFiles"));
    fView->setAccessibleName(QStringLiteral("Pages"));
    fView->setModel(fModel);
    fView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fView->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fView);
    connect(fView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TPageListPanel::selectionChanged);
    connect(fView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TPageListPanel::selectionChanged);
    connect(fView, &QListView::pressed, this, &TPageListPanel::clicked);
    connect(fModel, &QAbstractItemModel::modelReset, this, &TPageListPanel::selectionChanged);
}

void TPageListPanel::setPages(const TImageInfoList &pages)
{
    fModel->setPages(pages);
}

QList<int> TPageListPanel::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : fView->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

TImageInfo *TPageListPanel::currentPage() const
{
    const QModelIndex current = fView->currentIndex();
    if (!current.isValid() || current.row() >= count())
        return nullptr;
    return fModel->pages().at(current.row());
}

void TPageListPanel::selectRow(int row)
{
    if (row < 0 || row >= count())
        return;
    fView->selectionModel()->setCurrentIndex(fModel->index(row),
                                             QItemSelectionModel::ClearAndSelect);
}
