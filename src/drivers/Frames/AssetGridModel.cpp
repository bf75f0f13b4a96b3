#include "drivers/Frames/AssetGridModel.h"

#include "board/grid/JobGridCells.h"
#include "drivers/AssetRules.h"
#include "link/XMLValues.h"

AssetGridModel::AssetGridModel(const TAssetList *list, QObject *parent) : QAbstractTableModel(parent), m_list(list) {}

std::shared_ptr<TAsset> AssetGridModel::assetAt(int row) const
{
    return row >= 0 && row < assetCount() ? m_list->at(row) : nullptr;
}

int AssetGridModel::assetCount() const
{
    return int(m_list->size());
}

void AssetGridModel::countsChanged()
{
    emit dataChanged(index(0, ColJobs), index(rowCount() - 1, ColJobs), {Qt::DisplayRole});
}

void AssetGridModel::listChanged()
{
    beginResetModel();
    endResetModel();
}

int AssetGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(1, assetCount());
}

int AssetGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AssetGridModel::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<TAsset> a = assetAt(index.row());
    if (!a)
        return {};
    const bool coloured = ColourOf(a->colour).isValid();
    switch (role) {
    case Qt::DisplayRole: return index.column() == ColCode ? a->code : assetrules::UsageText(a->count);
    case Qt::ToolTipRole: return a->name;
    case HasColourRole: return coloured;
    case Qt::BackgroundRole: return coloured ? QVariant(ColourOf(a->colour)) : QVariant();
    case Qt::ForegroundRole: return coloured ? QVariant(ColourOr(a->fontcolour, Qt::black)) : QVariant();
    default: return {};
    }
}

QVariant AssetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == ColCode ? QStringLiteral("Code") : QStringLiteral("Jobs");
}

Qt::ItemFlags AssetGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (assetAt(index.row()))
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}
