#include "drivers/Frames/DriverMessageModel.h"

#include <QFont>

#include <algorithm>

DriverMessageModel::DriverMessageModel(const DriverMessageCells *cells, QObject *parent)
    : QAbstractTableModel(parent), m_cells(cells)
{
}

void DriverMessageModel::setShownRows(int rows)
{
    rows = std::max(0, rows);
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    repaintAll();
}

void DriverMessageModel::repaintAll()
{
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

int DriverMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DriverMessageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cells->columnCount();
}

QVariant DriverMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_cells->text(index.row(), index.column());
    case Qt::BackgroundRole: {
        const QColor c = m_cells->background(index.row());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole:
        if (m_cells->bold(index.row())) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant DriverMessageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_cells->heading(section);
    return {};
}
