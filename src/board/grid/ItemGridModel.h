#pragma once

#include "board/grid/GridModel.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

// A grid model over rows of Row, each row either a group heading or an item
// row keyed to an Item that is looked up (by the row's key) when it is drawn,
// so the model never holds the item itself. Row has `key` (hashable, the
// item's identity), `group` and `caption` (a group heading's text). Rows are
// found by key in constant time. The panel decides the rows (its own
// visibility, sorting and grouping) and hands them over once per event-loop
// turn with the keys whose items changed; the model then makes one update.
//
// The member functions are defined in ItemGridModelImpl.h: a grid family
// instantiates the model once, in its own .cpp (see JobGridModel).
template <class Row, class Item>
class ItemGridModel : public GridModel {
public:
    using Key = decltype(Row::key);
    using Cells = ItemCells<Row, Item>;
    using Lookup = std::function<const Item *(const Key &)>;

    ItemGridModel(const Cells *cells, Lookup lookup, QObject *parent = nullptr);
    // A model that owns its cells: the view's header asks them while the
    // widget holding the grid closes, after that widget's members have gone.
    ItemGridModel(std::unique_ptr<const Cells> cells, Lookup lookup, QObject *parent = nullptr);

    // Where the items come from.
    void setLookup(Lookup lookup) { m_lookup = std::move(lookup); }
    const Item *item(const Key &key) const { return m_lookup ? m_lookup(key) : nullptr; }
    // The item of an item row; null for a group row, no row or a gone item.
    const Item *itemAt(int row) const;
    const Cells *cells() const { return m_cells; }

    // The new rows; changed holds the keys whose items changed.
    void setRows(std::vector<Row> rows, const QSet<Key> &changed);
    // Items changed with the rows in place.
    void itemsChanged(const QSet<Key> &changed);
    // New rows that follow none of the old ones: what pointed at a row (the
    // selection, the current row) is let go. For rows keyed by their place
    // in a list that was replaced whole.
    void resetRows(std::vector<Row> rows);

    const std::vector<Row> &rows() const { return m_rows; }
    const Row *rowAt(int row) const;
    int rowOf(const Key &key) const; // -1 when the item has no row

    QVariant data(const QModelIndex &index, int role) const override;
    bool paintExtras(QPainter &p, const QRect &cell, int row, int kind) const override;
    bool paintExpanded(QPainter &p, const GridCells::ExpandedCell &e, int row, int kind) const override;
    bool cellStyle(int row, int kind, CellStyle &style) const override;
    size_t rowIdentity(int row) const override;

protected:
    int rowsSize() const override { return int(m_rows.size()); }

private:
    void reindex();
    bool sameLayout(const std::vector<Row> &rows) const;
    void emitChanged(const QSet<Key> &changed);

    const Cells *m_cells;
    Lookup m_lookup;
    std::vector<Row> m_rows;
    QHash<Key, int> m_index;
};
