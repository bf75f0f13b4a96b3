/*
 * Keeps a table of driver numbers, one per row, with a hash from number back to row. Texts are not
 * stored: data() takes the driver from the driver cache and asks the cells for the wording. New
 * rows arrive through setRows(), which resets the model only if the numbers or their order differ,
 * and otherwise passes the changed drivers on for repainting.
 */
#include "drivers/Frames/DriverGridModel.h"

#include "jobs/TDriverListHandler.h"

DriverGridModel::DriverGridModel(const DriverGridCells *cells, QObject *parent)
    : QAbstractTableModel(parent), m_cells(cells)
{
}

void DriverGridModel::reindex()
{
    m_index.clear();
    m_index.reserve(qsizetype(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows[i], int(i));
}

void DriverGridModel::setRows(std::vector<int> drivers, const QSet<int> &changed)
{
    if (drivers == m_rows) {
        driversChanged(changed);
        return;
    }
    beginResetModel();
    m_rows = std::move(drivers);
    // Rebuilt before the reset ends, because views query the model again from endResetModel() and
    // rowOf() must already match the new rows.
    reindex();
    endResetModel();
}

void DriverGridModel::driversChanged(const QSet<int> &changed)
{
    if (m_rows.empty() || changed.isEmpty())
        return;
    const int last = columnCount() - 1;
    // With 10 rows, 6 changed drivers send one signal for the whole table, while 5 send one signal
    // per row. The set is counted as given, including drivers that have no row.
    if (changed.size() * 2 > int(m_rows.size())) {
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, last));
        return;
    }
    for (int drno : changed) {
        const int r = rowOf(drno);
        // A changed driver that this grid does not show is skipped.
        if (r >= 0)
            emit dataChanged(index(r, 0), index(r, last));
    }
}

void DriverGridModel::repaintAll()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}

int DriverGridModel::driverAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : 0;
}

int DriverGridModel::rowOf(int drno) const
{
    return m_index.value(drno, -1);
}

int DriverGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DriverGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cells->columnCount();
}

QVariant DriverGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int drno = driverAt(index.row());
    if (role == DriverRole)
        return drno;
    if (role != Qt::DisplayRole)
        return {};
    const TdriverDetails *d = GetDriverDetails(drno);
    // A row whose driver is not in the cache stays in place with empty text.
    return d ? m_cells->text(*d, index.column()) : QString();
}

QVariant DriverGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_cells->heading(section);
    return {};
}
