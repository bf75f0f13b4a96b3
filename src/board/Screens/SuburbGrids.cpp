/*
 * Sets up a pair of suburb tables and keeps their selection sensible while suburbs move between
 * them. The caller changes the lists first, then calls ShowMove to refresh both views; EnterMoves
 * turns the Enter key into the caller's own move callbacks.
 */
#include "board/Screens/SuburbGrids.h"

#include "board/Screens/SuburbListModel.h"
#include "platform/EnterKey.h"

#include <QHeaderView>
#include <QTableView>

namespace suburbgrid {

QTableView *Make(SuburbListModel *model, QWidget *parent, int firstWidth, int rowHeight)
{
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideRight);
    grid->verticalHeader()->hide();
    if (rowHeight > 0)
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Needs the model set above, since a header without columns ignores a width.
    grid->setColumnWidth(0, firstWidth);
    return grid;
}

void SelectRow(QTableView *grid, int row)
{
    // A row outside the grid, such as -1 or any row of an empty list, leaves the current row
    // alone.
    if (row >= 0 && row < grid->model()->rowCount())
        grid->setCurrentIndex(grid->model()->index(row, 0));
}

void ShowMove(SuburbListModel *chosen, QTableView *chosenGrid, int chosenRow, SuburbListModel *available,
              QTableView *availableGrid, int availableRow)
{
    // The reset clears the grid's current row, so the row is selected after it.
    chosen->listChanged();
    if (chosenRow != -1)
        SelectRow(chosenGrid, chosenRow);
    available->listChanged();
    SelectRow(availableGrid, availableRow);
}

bool EnterMoves(QObject *watched, QEvent *event, QTableView *availableGrid, const std::function<void()> &fromAvailable,
                QTableView *chosenGrid, const std::function<void()> &fromChosen)
{
    if (!IsEnterPress(event))
        return false;
    if (watched == availableGrid)
        fromAvailable();
    else if (watched == chosenGrid)
        fromChosen();
    // Enter counts as handled even when watched is neither grid.
    return true;
}

}
