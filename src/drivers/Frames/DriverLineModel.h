#pragma once

#include "board/grid/ItemGridModel.h"

#include <vector>

// One row of a grid of driver tiles: the numbers of the drivers it shows,
// left to right. Its key is its line number.
struct DriverLine {
    QString caption;
    bool group = false;
    int key = 0;
    std::vector<int> drivers;
};

// The cells of a grid of driver tiles; the column kind is the tile's place
// in its line.
using DriverLineCells = ItemCells<DriverLine, DriverLine>;
extern template class ItemCells<DriverLine, DriverLine>;
extern template class ItemGridModel<DriverLine, DriverLine>;

// A grid of driver tiles: the drivers laid out line by line across as many
// columns as the panel says; the cells look each driver up when drawn.
class DriverLineModel : public ItemGridModel<DriverLine, DriverLine> {
public:
    explicit DriverLineModel(const DriverLineCells *cells, QObject *parent = nullptr);

    // These drivers, in this order, across columns: a change of the columns
    // resets the grid, otherwise one update.
    void setDrivers(const std::vector<int> &drivers, int columns);
    int perLine() const { return columnCount(); }
    // The driver of a tile; 0 when none.
    int driverAt(int row, int column) const;
    // The tile of the driver at this place of the order; invalid when none.
    QModelIndex cellOf(int place) const;
};
