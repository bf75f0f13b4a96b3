/*
 * Lays an ordered list of driver numbers out as lines of tiles. The numbers are held once, in the
 * order; a line stores only where its stretch starts and how long it is, and DriverOf() turns a
 * line and a column into a number.
 */
#include "drivers/Frames/DriverLineModel.h"

#include "board/grid/ItemGridModelImpl.h"

template class ItemCells<DriverLine, DriverOrder>;
template class ItemGridModel<DriverLine, DriverOrder>;

// Every line shares the one order, so the lookup ignores the key.
DriverLineModel::DriverLineModel(const DriverLineCells *cells, QObject *parent)
    : ItemGridModel(cells, [this](const int &) { return &m_order; }, parent)
{
}

int DriverLineModel::DriverOf(const DriverLine &line, const DriverOrder &order, int kind)
{
    const int place = line.first + kind;
    return kind >= 0 && kind < line.count && place < int(order.numbers.size()) ? order.numbers[size_t(place)] : 0;
}

void DriverLineModel::setDrivers(std::vector<int> drivers, int columns)
{
    columns = std::max(1, columns);
    if (columns != columnCount()) {
        std::vector<TZELColumn> tiles;
        tiles.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            tiles.push_back({QString(), QString(), c, true, 0});
        setColumns(std::move(tiles));
    }
    const int count = int(drivers.size());
    // Rounds up: 10 drivers across 4 columns make 3 lines, starting at 0, 4 and 8 and holding 4, 4
    // and 2.
    std::vector<DriverLine> lines(size_t(count / columns + (count % columns ? 1 : 0)));
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].key = int(i);
        lines[i].first = int(i) * columns;
        lines[i].count = std::min(columns, count - lines[i].first);
    }
    // The order is replaced before the rows, so lines looked up during setRows() read the new
    // numbers. The count was taken earlier because the move empties the vector.
    m_order.numbers = std::move(drivers);
    setRows(std::move(lines), {});
    // Lines keep their keys whoever they show.
    allRowsChanged();
}

int DriverLineModel::driverAt(int row, int column) const
{
    const DriverLine *line = rowAt(row);
    return line ? DriverOf(*line, m_order, column) : 0;
}

QModelIndex DriverLineModel::cellOf(int place) const
{
    const int columns = columnCount();
    // The columns are tested first because the place is divided by them; a driver number of 0
    // counts as no tile.
    if (place < 0 || columns <= 0 || driverAt(place / columns, place % columns) == 0)
        return {};
    return index(place / columns, place % columns);
}
