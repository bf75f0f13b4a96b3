/*
 * Serves the visits of a run to a grid as ready-made texts. setItems turns the records into row
 * texts once, and data then picks a text by its column's kind, not by the column's place in the
 * grid. The kinds must therefore follow the order in which GeoRowTexts lists its texts.
 */
#include "board/geofence/GeofenceReportModel.h"

namespace {

// Kinds are the positions in the row texts of GeoRowTexts.
const TZELColumnDef ReportColumns[] = {
    {"Drno", "Drno", 0, true, 85},
    {"Customer", "Customer", 1, true, 95},
    {"Location", "Location", 2, true, 129},
    {"Arrived", "Arrived", 3, true, 84},
    {"Departed", "Departed", 4, true, 80},
    {"Time on site", "Time on site", 5, true, 75},
    {"", "", -1, false, 0},
};

}

GeofenceReportModel::GeofenceReportModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(ActiveColumns(MakeColumnTable(ReportColumns, int(std::size(ReportColumns)))))
{
}

void GeofenceReportModel::setItems(const QList<TGeo> &items)
{
    // The reset tells attached views to drop their indexes, as the number of rows and all their
    // texts may change.
    beginResetModel();
    m_rows.clear();
    for (const TGeo &g : items)
        m_rows.append(GeoRowTexts(g));
    endResetModel();
}

int GeofenceReportModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children, as this is a table and not a tree.
    return parent.isValid() ? 0 : std::max<int>(int(m_rows.size()), 1);
}

int GeofenceReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GeofenceReportModel::data(const QModelIndex &index, int role) const
{
    // The row check also covers the empty placeholder row: with no visits rowCount says 1, and row
    // 0 has no texts behind it.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const QStringList &texts = m_rows[index.row()];
    const int kind = m_columns[size_t(index.column())].kind;
    // Kind 3 gives the arrival, for example; a kind outside the texts gives an empty one.
    return kind >= 0 && kind < texts.size() ? texts[kind] : QString();
}

QVariant GeofenceReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section is checked before it indexes the columns; row headers and other roles get the
    // base class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[size_t(section)].heading;
}
