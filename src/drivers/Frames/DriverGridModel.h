#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include <vector>

class TdriverDetails;

// What one driver grid shows of a driver: the per-grid half of a grid keyed
// by driver number. Every call is made while painting.
class DriverGridCells {
public:
    virtual ~DriverGridCells() = default;
    virtual int columnCount() const = 0;
    virtual QString heading(int column) const = 0;
    virtual QString text(const TdriverDetails &d, int column) const = 0;
};

// A grid of drivers: one row per driver number, in the order the panel
// gives, found by number in constant time; the texts are asked of the cells
// when painted, from the driver cache. The panel hands the rows over once per
// event-loop turn with the drivers that changed, and the model emits one
// update: a dataChanged over the changed rows (the whole table when more
// than half changed) when the rows stayed in place, else one reset.
class DriverGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { DriverRole = Qt::UserRole + 1 };

    // cells outlives the model.
    explicit DriverGridModel(const DriverGridCells *cells, QObject *parent = nullptr);

    void setRows(std::vector<int> drivers, const QSet<int> &changed);
    void driversChanged(const QSet<int> &changed);
    // Every row and the header asked again.
    void repaintAll();

    const std::vector<int> &rows() const { return m_rows; }
    int driverAt(int row) const; // 0 when none
    int rowOf(int drno) const;   // -1 when not a row

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reindex();

    const DriverGridCells *m_cells;
    std::vector<int> m_rows;
    QHash<int, int> m_index;
};
