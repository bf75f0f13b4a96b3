#include "drivers/Screens/HoursBoardModel.h"

#include "jobs/TDriverListHandler.h"
#include "link/Clock.h"

HoursBoardModel::HoursBoardModel(QObject *parent) : QAbstractTableModel(parent) {}

void HoursBoardModel::setRows(std::vector<TDriverHours> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QDateTime HoursBoardModel::now() const
{
    return m_now ? m_now() : LocalNow();
}

void HoursBoardModel::repaint()
{
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, hoursboard::ColumnCount - 1));
}

int HoursBoardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HoursBoardModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : hoursboard::ColumnCount;
}

QVariant HoursBoardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const TDriverHours &row = m_rows[size_t(index.row())];
    if (role == MinutesRole)
        return hoursboard::MinutesWorked(row.start, now());
    if (role != Qt::DisplayRole)
        return {};
    const TdriverDetails *d = GetDriverDetails(row.drno);
    if (!d)
        return index.column() == hoursboard::ColDriver ? row.name : QString();
    return hoursboard::CellText(row, *d, index.column(), now());
}

QVariant HoursBoardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return hoursboard::ColumnTitle(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
