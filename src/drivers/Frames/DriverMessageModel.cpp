#include "drivers/Frames/DriverMessageModel.h"

#include "board/grid/ItemGridModelImpl.h"
#include "drivers/DriverMessageRules.h"

template class ItemCells<DriverMessageRow, TDriverQuery>;
template class ItemGridModel<DriverMessageRow, TDriverQuery>;

DriverMessageModel::DriverMessageModel(const DriverMessageCells *cells, Lookup lookup, QObject *parent)
    : ItemGridModel(cells, std::move(lookup), parent)
{
    std::vector<TZELColumn> columns;
    for (int c = 0; c < drivermessages::ColumnCount; ++c)
        columns.push_back({QString(), drivermessages::Heading(c), c, true, drivermessages::DesignWidth(c)});
    setColumns(std::move(columns));
}

void DriverMessageModel::setShownRows(int count)
{
    std::vector<DriverMessageRow> shown(size_t(std::max(0, count)));
    QSet<int> keys;
    for (int r = 0; r < int(shown.size()); ++r) {
        shown[size_t(r)].key = r;
        keys.insert(r);
    }
    setRows(std::move(shown), keys);
}

size_t DriverMessageModel::rowIdentity(int row) const
{
    const TDriverQuery *m = itemAt(row);
    return m ? qHashMulti(size_t(0x51afd7ed558ccd), m->id, m->subid) : 0;
}
