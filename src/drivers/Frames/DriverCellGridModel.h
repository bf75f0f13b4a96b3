#pragma once

#include <QAbstractTableModel>

// The detailed view's grid: the drivers laid out row by row across as many
// 75-pixel columns as the width takes. Each cell holds the index of its
// driver in the panel's order (-1 past the last); the delegate draws it.
class DriverCellGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { DriverIndexRole = Qt::UserRole + 1 };
    using QAbstractTableModel::QAbstractTableModel;

    // A new shape or count: one reset; the same: one repaint.
    void setShape(int columns, int drivers);
    void repaintAll();
    int columns() const { return m_columns; }
    int indexAt(int row, int column) const; // -1 when no driver
    QModelIndex cellOf(int driverIndex) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int m_columns = 1;
    int m_drivers = 0;
};
