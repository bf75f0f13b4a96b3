#pragma once

#include <functional>

class QEvent;
class QObject;
class QTableView;
class QWidget;
class SuburbListModel;

// The two suburb grids of the zone and suburb group editors: the suburbs of
// the chosen zone or group, and the suburbs still available. A suburb moves
// between them with a double click or Enter.
namespace suburbgrid {

// A read-only grid of whole rows over model, its first column firstWidth
// wide; rowHeight 0 keeps the style's row height.
QTableView *Make(SuburbListModel *model, QWidget *parent, int firstWidth, int rowHeight = 0);
// Makes row current when the grid has it.
void SelectRow(QTableView *grid, int row);
// Shows a move: chosen's list changed (its row made current when not -1),
// then available's list, its availableRow made current.
void ShowMove(SuburbListModel *chosen, QTableView *chosenGrid, int chosenRow, SuburbListModel *available,
              QTableView *availableGrid, int availableRow);
// Enter on either grid moves its current suburb: true when the event was one.
bool EnterMoves(QObject *watched, QEvent *event, QTableView *availableGrid, const std::function<void()> &fromAvailable,
                QTableView *chosenGrid, const std::function<void()> &fromChosen);

}
