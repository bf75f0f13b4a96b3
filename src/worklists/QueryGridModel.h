#pragma once

#include "board/grid/ItemGridModel.h"

#include <QColor>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QTableView;
namespace query {
class TQuery;
}
namespace QueryList {
struct TQuery;
}

// One row of a Queries panel, keyed by its query's number.
struct QueryRow {
    QString caption;
    bool group = false;
    int key = 0;
};

// One row of a job's query threads: a thread's heading (a group row with
// its text as caption) or a line, keyed by its place in the window's list.
struct QueryThreadRow {
    QString caption;
    bool group = false;
    int key = 0;
};

extern template class ItemCells<QueryRow, query::TQuery>;
extern template class ItemCells<QueryThreadRow, QueryList::TQuery>;
extern template class ItemGridModel<QueryThreadRow, QueryList::TQuery>;

// A Queries panel's grid: the numbers of the queries the panel shows, in its
// order, each row drawn from the shared record of its number. Pushed queries
// come and go a row at a time, so the view keeps its selection on its query
// and repaints only the rows that moved or changed.
class QueryGridModel : public GridModel {
public:
    using Cells = ItemCells<QueryRow, query::TQuery>;
    using Lookup = std::function<const query::TQuery *(int id)>;

    // cells outlives the model; lookup finds a shown query by its number.
    QueryGridModel(const Cells *cells, Lookup lookup, QObject *parent = nullptr);

    const std::vector<int> &queries() const { return m_ids; }
    // Rows of the queries of these numbers, in this order; rows that stay
    // keep what points at them, and the same rows again signal nothing.
    void setQueries(const std::vector<int> &ids);
    void insertQuery(int row, int id);
    void removeQuery(int row);
    // The row goes to `to`, counted in the rows as they are after the move.
    void moveQuery(int from, int to);
    // The query of that row changed in place.
    void queryChanged(int row);

    int rowOf(int id) const; // -1 when not shown
    const query::TQuery *itemAt(int row) const;

    QVariant data(const QModelIndex &index, int role) const override;
    bool paintExtras(QPainter &p, const QRect &cell, int row, int kind) const override;
    bool paintExpanded(QPainter &p, const GridCells::ExpandedCell &e, int row, int kind) const override;
    bool cellStyle(int row, int kind, CellStyle &style) const override;
    // A row stands for its query number.
    size_t rowIdentity(int row) const override
    {
        return row >= 0 && row < rowsSize() ? qHash(m_ids[size_t(row)], size_t(0x51afd7ed558ccd)) : 0;
    }

protected:
    int rowsSize() const override { return int(m_ids.size()); }

private:
    static QueryRow rowFor(int id) { return {QString(), false, id}; }

    const Cells *m_cells;
    Lookup m_lookup;
    std::vector<int> m_ids;
};

// The grid of a job's query threads, the thread columns' kinds their column
// numbers.
class QueryThreadModel : public ItemGridModel<QueryThreadRow, QueryList::TQuery> {
public:
    // cells outlives the model; lookup finds a row of the window's list by its place.
    QueryThreadModel(const ItemCells<QueryThreadRow, QueryList::TQuery> *cells, Lookup lookup,
                     QObject *parent = nullptr);

    // The window's list changed: every row is read again.
    void setThreads(const std::vector<QueryList::TQuery> &threads);
};

// A colour value (0x00BBGGRR) as a colour.
QColor QueryColour(int value);
// The query grids' look: the model drawn by the grid layer's delegate,
// whole-row selection, no grid lines, the sky-blue heading with white
// captions, rows of the given height.
void SetUpQueryGrid(QTableView *grid, QAbstractItemModel *model, int rowHeight);
