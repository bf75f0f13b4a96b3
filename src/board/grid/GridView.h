#pragma once

class GridModel;
class QColor;
class QHeaderView;
class QTableView;
class QWidget;

// A table view set up as every grid of the board is: the model drawn by the
// layer's delegate, whole rows selected one at a time, no grid lines, one
// line per row, no row headings, the sky-blue heading row and a background
// of base.
QTableView *MakeGridView(QWidget *parent, GridModel *model, const QColor &base);
// The board grids' sky-blue heading row with white captions.
void StyleGridHeadings(QHeaderView *header);
