#include "board/grid/GridView.h"

#include "board/BoardColours.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/GridModel.h"
#include "board/grid/RowAnchor.h"
#include "board/grid/RowChoice.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <unordered_map>

namespace {

// The heading row of a grid: rows that only move leave the headings as they
// are (an item view lays itself out again, and repaints, on any layout change
// of its model, even one of rows only).
class GridHeaderView : public QHeaderView {
public:
    explicit GridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    void setModel(QAbstractItemModel *model) override
    {
        for (const QMetaObject::Connection &c : m_connections)
            disconnect(c);
        m_connections.clear();
        m_rowsOnly = false;
        QHeaderView::setModel(model);
        if (!model)
            return;
        m_connections = {
            connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                    [this](const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint) {
                        m_rowsOnly = parents.isEmpty() && hint == QAbstractItemModel::VerticalSortHint;
                    }),
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rowsOnly = false; }),
            connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { m_rowsOnly = false; }),
            connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { m_rowsOnly = false; }),
            connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, [this] { m_rowsOnly = false; }),
        };
    }

    void doItemsLayout() override
    {
        const bool rowsOnly = m_rowsOnly && model() && count() == model()->columnCount(rootIndex());
        m_rowsOnly = false;
        if (!rowsOnly)
            QHeaderView::doItemsLayout();
    }

private:
    bool m_rowsOnly = false;
    std::vector<QMetaObject::Connection> m_connections;
};

}

GridTableView::GridTableView(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new GridHeaderView(this));
}

void GridTableView::setModel(QAbstractItemModel *model)
{
    if (model == this->model())
        return;
    for (const QMetaObject::Connection &c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    QTableView::setModel(model);
    // The despatcher's choice of row watches the new selection first, ahead
    // of the panel's own handlers.
    RowChoice::watch(this);
    m_grid = qobject_cast<GridModel *>(model);
    m_moving = m_whole = false;
    m_before.clear();
    m_changed.clear();
    m_geometryKey.clear();
    if (!m_grid)
        return;
    // After the view's own connections: the view has taken the change in when these run.
    m_modelConnections = {
        connect(m_grid, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { aboutToMoveRows(); }),
        connect(m_grid, &QAbstractItemModel::layoutChanged, this, [this] { rowsMoved(); }),
        connect(m_grid, &QAbstractItemModel::modelAboutToBeReset, this, [this] { layoutWhole(); }),
        connect(m_grid, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { layoutWhole(); }),
        connect(m_grid, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { layoutWhole(); }),
        connect(m_grid, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { layoutWhole(); }),
        connect(m_grid, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { layoutWhole(); }),
        connect(m_grid, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { layoutWhole(); }),
    };
}

void GridTableView::layoutWhole()
{
    m_whole = true;
    m_geometryKey.clear();
}

std::vector<GridTableView::ShownRow> GridTableView::shownRows() const
{
    std::vector<ShownRow> out;
    const int height = viewport()->height();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    for (int row = std::max(0, rowAt(0)); row < rows; ++row) {
        if (isRowHidden(row))
            continue;
        const int top = rowViewportPosition(row);
        if (top >= height)
            break;
        const int h = rowHeight(row);
        if (top + h <= 0)
            continue;
        out.push_back({top, h, m_grid->rowIdentity(row)});
    }
    return out;
}

void GridTableView::aboutToMoveRows()
{
    // Several moves before the view lays out: the first one's rows are on screen.
    if (m_moving)
        return;
    m_moving = true;
    m_changed.clear();
    if (!isVisible() || !updatesEnabled()) {
        m_whole = true;
        return;
    }
    m_before = shownRows();
    m_beforeTop = verticalScrollBar()->value();
    m_beforeLeft = horizontalScrollBar()->value();
    m_beforeSize = viewport()->size();
}

void GridTableView::rowsMoved()
{
    if (!m_moving || m_whole)
        return;
    if (!m_grid->changedRowsKnown()) {
        m_whole = true;
        return;
    }
    for (int row : m_grid->changedRows())
        m_changed.push_back(m_grid->rowIdentity(row));
}

void GridTableView::doItemsLayout()
{
    const bool quiet = m_grid && m_moving && !m_whole;
    const std::vector<ShownRow> before = std::move(m_before);
    std::vector<size_t> changed = std::move(m_changed);
    m_before.clear();
    m_changed.clear();
    m_moving = m_whole = false;
    if (!quiet) {
        QTableView::doItemsLayout();
        return;
    }
    updateGeometries();
    // The view lets its row heading draw again here after rows went.
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
    if (verticalScrollBar()->value() != m_beforeTop || horizontalScrollBar()->value() != m_beforeLeft
        || viewport()->size() != m_beforeSize) {
        viewport()->update();
        return;
    }
    std::sort(changed.begin(), changed.end());
    std::unordered_map<int, const ShownRow *> was;
    int wasBottom = 0;
    for (const ShownRow &r : before) {
        was.emplace(r.top, &r);
        wasBottom = std::max(wasBottom, r.top + r.height);
    }
    const int width = viewport()->width();
    QRegion dirty;
    int bottom = 0;
    for (const ShownRow &r : shownRows()) {
        bottom = std::max(bottom, r.top + r.height);
        const auto it = was.find(r.top);
        const bool same = it != was.end() && it->second->height == r.height && it->second->identity == r.identity
                          && !std::binary_search(changed.begin(), changed.end(), r.identity);
        if (!same)
            dirty += QRect(0, r.top, width, r.height);
    }
    if (wasBottom > bottom)
        dirty += QRect(0, bottom, width, wasBottom - bottom);
    if (!dirty.isEmpty())
        viewport()->update(dirty);
}

bool GridTableView::onScreen(int row) const
{
    if (row < 0 || isRowHidden(row))
        return false;
    const int top = rowViewportPosition(row);
    return top + rowHeight(row) > 0 && top < viewport()->height();
}

void GridTableView::repaintRow(int row)
{
    if (onScreen(row))
        viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

void GridTableView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft == bottomRight || !isVisible()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (m_grid && m_grid->changedRowsKnown()) {
        for (int row : m_grid->changedRows())
            if (row >= topLeft.row() && row <= bottomRight.row())
                repaintRow(row);
        return;
    }
    // A range of rows: those of it on screen.
    const int top = rowAt(0);
    if (top < 0)
        return; // no rows on screen
    const int height = viewport()->height();
    const int bottom = rowAt(height - 1) < 0 ? model()->rowCount() - 1 : rowAt(height - 1);
    const int first = std::max(topLeft.row(), top);
    const int last = std::min(bottomRight.row(), bottom);
    if (first > last)
        return;
    const int y0 = rowViewportPosition(first);
    const int y1 = rowViewportPosition(last) + rowHeight(last);
    viewport()->update(QRect(0, y0, viewport()->width(), y1 - y0));
}

void GridTableView::updateGeometries()
{
    // Laying the scroll bars and headings out again repaints both scroll bars
    // (each is raised above the other in turn), so only when something they
    // follow changed: the view's size, the rows and columns and their sizes,
    // the scroll position.
    const QHeaderView *rowsHeader = verticalHeader();
    const QHeaderView *columnsHeader = horizontalHeader();
    std::vector<int> key{width(),
                         height(),
                         frameWidth(),
                         rowsHeader->count(),
                         rowsHeader->length(),
                         rowsHeader->hiddenSectionCount(),
                         rowsHeader->isHidden() ? -1 : rowsHeader->sizeHint().width(),
                         columnsHeader->count(),
                         columnsHeader->length(),
                         columnsHeader->hiddenSectionCount(),
                         columnsHeader->isHidden() ? -1 : columnsHeader->sizeHint().height(),
                         int(verticalScrollMode()),
                         int(horizontalScrollMode()),
                         int(verticalScrollBarPolicy()),
                         int(horizontalScrollBarPolicy()),
                         verticalScrollBar()->value(),
                         horizontalScrollBar()->value()};
    // Where the top row starts, and the rows that fit at the bottom: the
    // scroll range counts in rows.
    const int topRow = rowsHeader->logicalIndex(verticalScrollBar()->value());
    key.push_back(topRow < 0 ? -1 : rowsHeader->sectionPosition(topRow));
    const int room = viewport()->height();
    key.push_back(RowsWholeAtFoot(rowsHeader, room));
    key.push_back(room);
    key.push_back(viewport()->width());
    key.push_back(maximumViewportSize().width());
    key.push_back(maximumViewportSize().height());
    for (int c = 0; c < columnsHeader->count(); ++c)
        key.push_back(columnsHeader->sectionSize(columnsHeader->logicalIndex(c)));
    if (sizeAdjustPolicy() == QAbstractScrollArea::AdjustIgnored && key == m_geometryKey)
        return;
    m_geometryKey = std::move(key);
    // Laying out may move the rows by themselves, the viewport not scrolling
    // with them (a row closing brings a grid that then ends at its foot
    // down to end there): what is drawn above the change is out of place.
    const int rowsOffset = rowsHeader->offset();
    QTableView::updateGeometries();
    if (rowsHeader->offset() != rowsOffset && !m_keepingRows)
        viewport()->update();
    emit laidOut();
}

void GridTableView::revealRowFoot(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()) || isRowHidden(row))
        return;
    // The scroll range for the rows' heights as they stand now (a row just
    // opened is laid out only on the next turn).
    updateGeometries();
    const int top = rowViewportPosition(row);
    const int room = viewport()->height();
    if (top < 0 || top >= room || top + rowHeight(row) <= room)
        return;
    if (RowAnchor *anchor = RowAnchor::of(this))
        anchor->scrolledForChoice();
    scrollTo(model()->index(row, 0, rootIndex()), EnsureVisible);
}

void GridTableView::bringRowIntoView(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()) || isRowHidden(row))
        return;
    updateGeometries();
    if (onScreen(row))
        return;
    if (RowAnchor *anchor = RowAnchor::of(this))
        anchor->scrolledForChoice();
    scrollTo(model()->index(row, 0, rootIndex()), EnsureVisible);
}

void GridTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (selectionBehavior() != SelectRows) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A row is shown by its place in the list: the columns stay where they
    // are, whichever cell of it was clicked.
    QScrollBar *across = horizontalScrollBar();
    const int left = across->value();
    QTableView::scrollTo(index, hint);
    across->setValue(left);
}

void GridTableView::scrollKeepingRows(int value)
{
    QScrollBar *bar = verticalScrollBar();
    // The range follows the rows only when the view lays itself out again.
    if (value > bar->maximum())
        bar->setMaximum(value);
    // The rows on screen stay laid out where they were drawn, so a repaint
    // of moved rows compares them with those (the view may lay itself out
    // while the bar moves).
    if (m_moving)
        m_beforeTop = std::clamp(value, bar->minimum(), bar->maximum());
    m_keepingRows = true;
    bar->setValue(value);
    m_keepingRows = false;
}

void GridTableView::scrollContentsBy(int dx, int dy)
{
    if (!m_keepingRows || dx != 0) {
        QTableView::scrollContentsBy(dx, dy);
        return;
    }
    // The rows' heading follows the bar as the view's own scrolling has it
    // follow, without moving what the viewport shows.
    const QScrollBar *bar = verticalScrollBar();
    QHeaderView *rows = verticalHeader();
    if (verticalScrollMode() == ScrollPerPixel)
        rows->setOffset(bar->value());
    else if (bar->maximum() > 0 && bar->value() == bar->maximum())
        rows->setOffsetToLastSection();
    else
        rows->setOffsetToSectionPosition(bar->value());
}

void GridTableView::mousePressEvent(QMouseEvent *event)
{
    // The view would take the highlight off the chosen row while the keys
    // still act on it.
    if (!PressOnItem(this, event->position().toPoint())) {
        event->accept();
        return;
    }
    const QPersistentModelIndex pressed = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    QItemSelectionModel *selection = selectionModel();
    if (!selection || selectionMode() != SingleSelection || !pressed.isValid()
        || !(pressed.flags() & Qt::ItemIsSelectable) || currentIndex().row() != pressed.row()
        || selection->isRowSelected(pressed.row(), pressed.parent()))
        return;
    selection->select(pressed, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridTableView::mouseMoveEvent(QMouseEvent *event)
{
    if (selectionMode() == SingleSelection && (event->buttons() & Qt::LeftButton))
        return;
    QTableView::mouseMoveEvent(event);
}

void SetGridModel(QTableView *view, QAbstractItemModel *model, GridDelegate *delegate)
{
    view->setModel(model);
    RowAnchor::keep(view);
    view->setItemDelegate(delegate ? delegate : new GridDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
}

QTableView *MakeGridView(QWidget *parent, GridModel *model, const QColor &base)
{
    auto *view = new GridTableView(parent);
    SetGridModel(view, model);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(1);
    StyleGridHeadings(view->horizontalHeader());
    QPalette p = view->palette();
    if (base.isValid())
        p.setColor(QPalette::Base, base);
    view->setPalette(p);
    return view;
}

void StyleGridHeadings(QHeaderView *header)
{
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: white; padding-left: 4px;"
                                         " border: 1px solid %2; }")
                              .arg(boardcolour::SkyBlue.name(), boardcolour::HeadingFrame.name()));
}

bool PressOnItem(const QAbstractItemView *view, QPoint at)
{
    const QModelIndex i = view->indexAt(at);
    return i.isValid() && (i.flags() & Qt::ItemIsEnabled);
}

int RowsWholeAtFoot(const QHeaderView *rows, int room)
{
    int fit = 0;
    for (int visual = rows->count() - 1, used = 0; visual >= 0; --visual) {
        const int logical = rows->logicalIndex(visual);
        if (rows->isSectionHidden(logical))
            continue;
        used += rows->sectionSize(logical);
        if (used > room)
            break;
        ++fit;
    }
    return fit;
}
