#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

class QTableView;
class QWidget;

// How a grid's row toolbar stands beside the row it acts on.
struct RowToolbarRule {
    // Where rows expand (their address lines show), the toolbar sits inside
    // the bottom of the expanded row, and a row at its normal height has
    // none. Otherwise it sits under the row, or over it when there is no
    // room below.
    bool insideExpanded = false;
    int inset = 0; // from the row's left, inside an expanded row
};

// The toolbar's top left in the view's viewport for row, from the row's
// real place and height; empty when it may not show there: no row, a
// collapsed row (no taller than the view's default row) where rows
// expand, or a row scrolled out of view or too little of it in view to
// hold (most of) the toolbar. An expanded row taller than the grid has it
// at the grid's foot while the row reaches there.
std::optional<QPoint> RowToolbarPlace(const QTableView &view, int row, QSize toolbar, const RowToolbarRule &rule);

// Puts the toolbar (or a lone button standing for one) at at in the view's
// rows, over them, for row: from now on its buttons act on that row's item,
// and take no press that a change under the pointer brought them (the
// press guard's rule of row toolbars).
void ShowRowToolbar(QWidget &bar, const QTableView &view, int row, QPoint at);

// A toolbar wider than the room it has (from its left edge to the view's
// right edge) gets a "»" button at the edge of that room, over the buttons
// the edge cuts; its menu offers those buttons, each entry clicking its
// button once the menu has closed. A toolbar that fits has none.
void ShowToolbarOverflow(QWidget &bar, int room);

// A panel's foot of whole-list buttons keeps them at their own widths: the
// buttons a narrowed panel's edge would cut are offered by a "»" at that
// edge instead, so the buttons shown or hidden never widen the panel. bar
// (with its buttons in a layout) is a child of foot, which takes bar's
// height.
void FitCommandsToFoot(QWidget &foot, QWidget &bar);
