#include "drivers/Frames/DriverLineModel.h"

#include "board/grid/ItemGridModelImpl.h"

template class ItemCells<DriverLine, DriverLine>;
template class ItemGridModel<DriverLine, DriverLine>;

DriverLineModel::DriverLineModel(const DriverLineCells *cells, QObject *parent)
    : ItemGridModel(cells, {}, parent)
{
    // A line is its own item: the drivers it holds are looked up by the cells.
    setLookup([this](const int &line) { return rowAt(line); });
}

void DriverLineModel::setDrivers(const std::vector<int> &drivers, int columns)
{
    columns = std::max(1, columns);
    if (columns != columnCount()) {
        std::vector<TZELColumn> tiles;
        tiles.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            tiles.push_back({QString(), QString(), c, true, 0});
        setColumns(std::move(tiles));
    }
    std::vector<DriverLine> lines;
    lines.reserve(drivers.size() / size_t(columns) + 1);
    QSet<int> keys;
    for (size_t i = 0; i < drivers.size(); i += size_t(columns)) {
        DriverLine line;
        line.key = int(lines.size());
        line.drivers.assign(drivers.begin() + qsizetype(i),
                            drivers.begin() + qsizetype(std::min(drivers.size(), i + size_t(columns))));
        keys.insert(line.key);
        lines.push_back(std::move(line));
    }
    setRows(std::move(lines), keys);
}

int DriverLineModel::driverAt(int row, int column) const
{
    const DriverLine *line = rowAt(row);
    return line && column >= 0 && column < int(line->drivers.size()) ? line->drivers[size_t(column)] : 0;
}

QModelIndex DriverLineModel::cellOf(int place) const
{
    const int columns = columnCount();
    if (place < 0 || columns <= 0 || driverAt(place / columns, place % columns) == 0)
        return {};
    return index(place / columns, place % columns);
}
