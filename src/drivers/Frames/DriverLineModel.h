#pragma once

#include "board/grid/ItemGridModel.h"

#include <vector>

// The drivers of a grid of driver tiles, in order: the item every line of
// the grid shows a stretch of.
struct DriverOrder {
    std::vector<int> numbers;
};

// One line of a grid of driver tiles: count drivers from the place first of
// the order. Its key is its line number.
struct DriverLine {
    QString caption;
    bool group = false;
    int key = 0;
    int first = 0;
    int count = 0;
};

// The cells of a grid of driver tiles; the column kind is the tile's place
// in its line.
using DriverLineCells = ItemCells<DriverLine, DriverOrder>;
extern template class ItemCells<DriverLine, DriverOrder>;
extern template class ItemGridModel<DriverLine, DriverOrder>;

// A grid of driver tiles: the drivers laid out line by line across as many
// columns as the panel says; the cells look each driver up when drawn.
class DriverLineModel : public ItemGridModel<DriverLine, DriverOrder> {
public:
    explicit DriverLineModel(const DriverLineCells *cells, QObject *parent = nullptr);

    // These drivers, in this order, across columns: a change of the columns
    // resets the grid, otherwise one update.
    void setDrivers(std::vector<int> drivers, int columns);
    int perLine() const { return columnCount(); }
    // The driver of a tile; 0 when none.
    int driverAt(int row, int column) const;
    // The tile of the driver at this place of the order; invalid when none.
    QModelIndex cellOf(int place) const;

    // The driver a line shows in the column of a kind; 0 when none.
    static int DriverOf(const DriverLine &line, const DriverOrder &order, int kind);

private:
    DriverOrder m_order;
};
