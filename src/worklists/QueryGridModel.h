#pragma once

#include "board/grid/ItemGridModel.h"

#include <QColor>

#include <vector>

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
extern template class ItemGridModel<QueryRow, query::TQuery>;
extern template class ItemCells<QueryThreadRow, QueryList::TQuery>;
extern template class ItemGridModel<QueryThreadRow, QueryList::TQuery>;

// A Queries panel's grid: the panel's queries in its order, the query
// columns' kinds their column numbers.
class QueryGridModel : public ItemGridModel<QueryRow, query::TQuery> {
public:
    // cells outlives the model; lookup finds a shown query by its number.
    QueryGridModel(const ItemCells<QueryRow, query::TQuery> *cells, Lookup lookup, QObject *parent = nullptr);

    // Rows of the queries of these numbers, in this order.
    void setQueries(const std::vector<int> &ids);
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
// The query grids' look: whole-row selection, no grid lines, the sky-blue
// heading with white captions, rows of the given height, drawn by the grid
// layer's delegate.
void SetUpQueryGrid(QTableView *grid, int rowHeight);
