/*
 * Holds the model and view helpers shared by the driver details lists. A DetailGridModel owns its
 * items and gives each a row whose key is the item's index; the base model finds the item again
 * through the lookup set in the constructor. Items are therefore replaced through setItems, which
 * rebuilds the rows, or edited through changeItems, which keeps them. QuietChoice wraps a
 * replacement so that the selection can be restored without its signals.
 */
#include "drivers/DriverDetailsGrids.h"

#include "board/BoardColours.h"
#include "board/grid/GridView.h"
#include "board/grid/ItemGridModelImpl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>

template <class Item>
DetailGridModel<Item>::DetailGridModel(const DetailCells<Item> *cells, QObject *parent)
    : ItemGridModel<DetailRow, Item>(cells, nullptr, parent)
{
    // The pointer returned points into m_items, so it lasts only until the items are next
    // replaced. A key out of range gives null.
    this->setLookup([this](const int &key) -> const Item * {
        return key >= 0 && key < int(m_items.size()) ? &m_items[size_t(key)] : nullptr;
    });
}

template <class Item>
void DetailGridModel<Item>::setItems(std::vector<Item> items)
{
    // The rows go first, so that no row is drawn from items it does not have.
    this->setRows({}, {});
    m_items = std::move(items);
    std::vector<DetailRow> rows(m_items.size());
    QSet<int> keys;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].key = int(i);
        keys.insert(int(i));
    }
    // All keys are passed along with the rows, so the first drawing covers every item.
    this->setRows(std::move(rows), keys);
}

// The rows are not rebuilt here, so change must keep the number of items: one added would have no
// row, and one removed would leave a row whose key finds nothing.
template <class Item>
void DetailGridModel<Item>::changeItems(const std::function<void(std::vector<Item> &items)> &change)
{
    change(m_items);
    QSet<int> keys;
    for (size_t i = 0; i < m_items.size(); ++i)
        keys.insert(int(i));
    this->itemsChanged(keys);
}

template <class Item>
const Item *DetailGridModel<Item>::at(int row) const
{
    return this->itemAt(row);
}

// The template bodies are in this source file, so each item type used elsewhere must be
// instantiated here, and be in the matching extern list in the header, or linking fails.
#define CORVANE_DETAIL_GRID(Item)                                                                                      \
    template class ItemCells<DetailRow, Item>;                                                                         \
    template class ItemGridModel<DetailRow, Item>;                                                                     \
    template class DetailGridModel<Item>;
CORVANE_DETAIL_GRID(driverdetails::MessageRow)
CORVANE_DETAIL_GRID(driverdetails::TPODJob)
CORVANE_DETAIL_GRID(driverdetails::TDrFileList)
CORVANE_DETAIL_GRID(driverdetails::tlbl)
CORVANE_DETAIL_GRID(driverhours::TDrHours)
CORVANE_DETAIL_GRID(driverhours::ChartItem)
CORVANE_DETAIL_GRID(gpshistory::TGPS)
CORVANE_DETAIL_GRID(completedwork::TTmpTime)
#undef CORVANE_DETAIL_GRID

std::vector<TZELColumn> DetailColumns(const std::function<QString(int)> &heading, const std::vector<int> &widths)
{
    std::vector<TZELColumn> columns;
    for (size_t i = 0; i < widths.size(); ++i) {
        TZELColumn c;
        // The kind is the column's position, which is the number the DetailCells functions receive
        // as their column.
        c.kind = int(i);
        c.name = c.heading = heading ? heading(int(i)) : QString();
        c.enabled = true;
        c.width = widths[i];
        columns.push_back(c);
    }
    return columns;
}

QTableView *MakeDetailGrid(QWidget *parent, GridModel *model, const std::vector<TZELColumn> &columns)
{
    model->setColumns(columns);
    QTableView *view = MakeGridView(parent, model, Qt::white);
    view->verticalHeader()->setDefaultSectionSize(18);
    for (size_t i = 0; i < columns.size(); ++i)
        view->setColumnWidth(int(i), columns[i].width);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// This reads the current index, not the selection, so choose sets both together.
int ChosenRow(const QTableView *view)
{
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// blockSignals returns the earlier state, which is kept so that an outer block stays in force when
// this one ends.
QuietChoice::QuietChoice(QTableView *view)
    : m_view(view), m_wasBlocked(view->selectionModel()->blockSignals(true))
{
}

QuietChoice::~QuietChoice()
{
    m_view->selectionModel()->blockSignals(m_wasBlocked);
    // With its signals blocked the selection model could not tell the view to repaint, so the
    // repaint is asked for here.
    m_view->viewport()->update();
}

// clear drops the current index as well as the selection, so ChosenRow gives -1 afterwards.
void QuietChoice::choose(int row)
{
    QItemSelectionModel *selection = m_view->selectionModel();
    if (row < 0)
        selection->clear();
    else
        selection->setCurrentIndex(m_view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
