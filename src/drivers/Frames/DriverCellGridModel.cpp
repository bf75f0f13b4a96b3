/*
 * Maps a flat list of drivers onto a grid filled row by row. It holds only the column and driver
 * counts; data() hands out a driver's place in the list, and indexAt() and cellOf() convert
 * between place and cell in opposite directions.
 */
#include "drivers/Frames/DriverCellGridModel.h"

#include "drivers/DriverListRules.h"

void DriverCellGridModel::setShape(int columns, int drivers)
{
    // At least one column, since cellOf() divides by this number.
    columns = std::max(1, columns);
    if (columns == m_columns && drivers == m_drivers) {
        repaintAll();
        return;
    }
    beginResetModel();
    m_columns = columns;
    m_drivers = drivers;
    endResetModel();
}

void DriverCellGridModel::repaintAll()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
}

int DriverCellGridModel::indexAt(int row, int column) const
{
    if (row < 0 || column < 0 || column >= m_columns)
        return -1;
    // With 4 columns and 10 drivers, row 2 column 1 is place 9, the last driver; column 2 gives 10
    // and so -1.
    const int i = row * m_columns + column;
    return i < m_drivers ? i : -1;
}

QModelIndex DriverCellGridModel::cellOf(int driverIndex) const
{
    if (driverIndex < 0 || driverIndex >= m_drivers)
        return {};
    return index(driverIndex / m_columns, driverIndex % m_columns);
}

int DriverCellGridModel::rowCount(const QModelIndex &parent) const
{
    // The shape is asked for by width, so one is made up from the column count: 4 columns give
    // 330.
    return parent.isValid() ? 0 : driverlist::DetailedShape(75 * m_columns + 30, m_drivers).rows;
}

int DriverCellGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DriverCellGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != DriverIndexRole)
        return {};
    return indexAt(index.row(), index.column());
}

Qt::ItemFlags DriverCellGridModel::flags(const QModelIndex &index) const
{
    if (indexAt(index.row(), index.column()) < 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}
