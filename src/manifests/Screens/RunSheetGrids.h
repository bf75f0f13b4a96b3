#pragma once

#include "board/grid/ItemGridModel.h"
#include "manifests/RunSheetRecords.h"

#include <vector>

class RunSheetLayout;
class QTableView;

// The grid families of the run sheet windows: the run sheet's stop and
// action lines, the legs of the parked jobs, and the run sheets of the
// server's list. A row holds only its key (the object the line shows, the
// leg, the run sheet's place in the list); what it shows is looked up in
// the window's own lists when it is drawn.
struct RunSheetLineRow {
    QString caption;
    bool group = false;
    quintptr key = 0;
};
struct PreallocLegRow {
    QString caption;
    bool group = false;
    quintptr key = 0;
};
struct RunSheetListRow {
    QString caption;
    bool group = false;
    int key = -1; // index into the list
};

extern template class ItemCells<RunSheetLineRow, TrsDisplayLine>;
extern template class ItemCells<PreallocLegRow, TrsJob>;
extern template class ItemCells<RunSheetListRow, TRunSheet>;
extern template class ItemGridModel<RunSheetLineRow, TrsDisplayLine>;
extern template class ItemGridModel<PreallocLegRow, TrsJob>;
extern template class ItemGridModel<RunSheetListRow, TRunSheet>;

// Stop lines as one dark band over the row with the stop's number, its
// fold, edit and remove buttons, address, suburb and action count; action
// lines on a light ground with their cells.
class RunSheetLineCells : public ItemCells<RunSheetLineRow, TrsDisplayLine> {
public:
    explicit RunSheetLineCells(const RunSheetLayout &layout) : m_layout(layout) {}
    QString heading(int kind) const override;
    bool wholeCells() const override { return true; }
    QString text(const RunSheetLineRow &, const TrsDisplayLine &, int) const override { return {}; }
    void paintExpanded(QPainter &p, const ExpandedCell &e, const RunSheetLineRow &row, const TrsDisplayLine &line,
                       int kind) const override;

    // Where a drag would drop: a bar above or below this row; -1 for none.
    int dropRow = -1;
    bool dropBelow = false;

private:
    const RunSheetLayout &m_layout;
};

class PreallocLegCells : public ItemCells<PreallocLegRow, TrsJob> {
public:
    QString heading(int kind) const override;
    QString text(const PreallocLegRow &, const TrsJob &leg, int kind) const override;
    CellStyle style(const PreallocLegRow &, const TrsJob &, int) const override;
};

class RunSheetListCells : public ItemCells<RunSheetListRow, TRunSheet> {
public:
    QString heading(int kind) const override;
    bool frameSelection() const override { return true; }
    QString text(const RunSheetListRow &, const TRunSheet &rs, int kind) const override;
};

using RunSheetLineModel = ItemGridModel<RunSheetLineRow, TrsDisplayLine>;
using PreallocLegModel = ItemGridModel<PreallocLegRow, TrsJob>;
using RunSheetListModel = ItemGridModel<RunSheetListRow, TRunSheet>;

// Column tables: 15 of 100 pixels, the three of the parked legs, the five
// of the list.
std::vector<TZELColumn> RunSheetLineColumns();
std::vector<TZELColumn> PreallocLegColumns();
std::vector<TZELColumn> RunSheetListColumns();

// The row pixel heights of the run sheet's lines: stops 28, actions 20.
void SizeRunSheetRows(QTableView *view, const RunSheetLayout &layout);
