#include "drivers/Screens/DeviceGridModel.h"

DeviceGridModel::DeviceGridModel(deviceaccess::Tab tab, QObject *parent)
    : QAbstractTableModel(parent)
    , m_tab(tab)
    , m_titles(deviceaccess::ColumnTitles(tab))
{
}

void DeviceGridModel::setRows(const std::vector<TDevice> *rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void DeviceGridModel::redisplay()
{
    beginResetModel();
    endResetModel();
}

int DeviceGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
}

int DeviceGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant DeviceGridModel::data(const QModelIndex &index, int role) const
{
    if (!m_rows || !index.isValid() || index.row() >= int(m_rows->size()))
        return {};
    if (role == Qt::DisplayRole)
        return deviceaccess::CellText(m_tab, (*m_rows)[size_t(index.row())], index.column());
    return {};
}

QVariant DeviceGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
