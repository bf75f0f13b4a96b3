#pragma once

#include "board/geofence/GeofenceReport.h"
#include "board/grid/TZELColumn.h"

#include <QAbstractTableModel>

#include <vector>

// The geofence report's grid: one row per visit of the last run, or one
// empty row when there are none; the columns come from a column table, so the
// job grids' delegate draws it.
class GeofenceReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GeofenceReportModel(QObject *parent = nullptr);

    void setItems(const QList<TGeo> &items);
    const std::vector<TZELColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TZELColumn> m_columns;
    QList<QStringList> m_rows;
};
