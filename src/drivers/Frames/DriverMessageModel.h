#pragma once

#include "board/grid/ItemGridModel.h"

struct TDriverQuery;

// One row of a message grid, keyed by the message's place in its panel's
// list (0 the first): the grid's rows are counted as the panel counts them.
struct DriverMessageRow {
    QString caption;
    bool group = false;
    int key = 0;
};

using DriverMessageCells = ItemCells<DriverMessageRow, TDriverQuery>;
extern template class ItemCells<DriverMessageRow, TDriverQuery>;
extern template class ItemGridModel<DriverMessageRow, TDriverQuery>;

// A grid of messages whose row count the panel sets: rows kept in the panel
// while it holds back its updates (a bulk refresh) are not rows yet. A change
// of the count adds or takes rows at the end, so the current row keeps its
// number; every shown row is asked again. The columns are the message
// columns, their kinds the column numbers.
class DriverMessageModel : public ItemGridModel<DriverMessageRow, TDriverQuery> {
public:
    // cells outlives the model; lookup gives the message at a place.
    DriverMessageModel(const DriverMessageCells *cells, Lookup lookup, QObject *parent = nullptr);

    void setShownRows(int rows);
    int shownRows() const { return int(rows().size()); }
    // A row stands for the message shown there, not for its place: a row
    // that comes to show another message is another row to whoever chose it.
    size_t rowIdentity(int row) const override;
    // Every row asked again.
    void repaintAll() { allRowsChanged(); }
};
