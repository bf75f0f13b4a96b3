#pragma once

#include <QAbstractTableModel>
#include <QColor>

// What a message grid shows of its rows, asked while painting: the per-grid
// half of a grid whose rows are messages rather than jobs or drivers.
class DriverMessageCells {
public:
    virtual ~DriverMessageCells() = default;
    virtual int columnCount() const = 0;
    virtual QString heading(int column) const = 0;
    virtual QString text(int row, int column) const = 0;
    // The row's colour; invalid for the grid's own.
    virtual QColor background(int row) const = 0;
    virtual bool bold(int row) const = 0;
};

// A grid of messages whose row count the panel sets: rows kept in the panel
// while it holds back its updates (a bulk refresh) are not rows yet. A change
// of the count adds or takes rows at the end, as a grid whose row count is
// set does, so the current row keeps its number; every shown row is asked
// again.
class DriverMessageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // cells outlives the model.
    explicit DriverMessageModel(const DriverMessageCells *cells, QObject *parent = nullptr);

    void setShownRows(int rows);
    int shownRows() const { return m_rows; }
    // Every row and the header asked again.
    void repaintAll();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const DriverMessageCells *m_cells;
    int m_rows = 0;
};
