/*
 * Supplies the rows and cells of the query grids and sets up their look. QueryGridModel holds only
 * query numbers; data and painting go through itemAt to the record that the lookup finds, so a
 * record changed elsewhere is repainted only after queryChanged. Its row changes run between the
 * begin and end calls of the model, which keeps attached views in step. QueryThreadModel works the
 * other way and rebuilds its rows whenever it is given a list.
 */
#include "worklists/QueryGridModel.h"

#include "board/grid/GridView.h"
#include "board/grid/ItemGridModelImpl.h"
#include "jobs/TQuery.h"
#include "worklists/QueryRules.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <utility>

// The header declares these templates extern, so this is where their code is made for the files
// that include it.
template class ItemCells<QueryRow, query::TQuery>;
template class ItemCells<QueryThreadRow, QueryList::TQuery>;
template class ItemGridModel<QueryThreadRow, QueryList::TQuery>;

namespace {

// Column c gets kind c, so the kind passed to the cells object is the same number as the column's
// heading index.
std::vector<TZELColumn> QueryColumns(int count, QString (*heading)(int))
{
    std::vector<TZELColumn> columns;
    for (int c = 0; c < count; ++c)
        columns.push_back({QString(), heading(c), c, true, 0});
    return columns;
}

}

QueryGridModel::QueryGridModel(const Cells *cells, Lookup lookup, QObject *parent)
    : GridModel(cells, parent), m_cells(cells), m_lookup(std::move(lookup))
{
    setColumns(QueryColumns(qcCount, QueryColumnHeading));
}

void QueryGridModel::setQueries(const std::vector<int> &ids)
{
    if (ids == m_ids)
        return;
    beginRelayout();
    QHash<int, int> newRow;
    newRow.reserve(qsizetype(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        newRow.insert(ids[i], int(i));
    // The old order is kept so that endRelayout can map each old row. When 5, 8, 9 becomes 9, 5,
    // old row 0 maps to 1, row 1 to -1 because 8 is gone, and row 2 to 0.
    const std::vector<int> old = std::exchange(m_ids, ids);
    endRelayout([&](int oldRow) { return newRow.value(old[size_t(oldRow)], -1); });
}

// The row may equal the current count, which appends. The number should not be shown already,
// since rowOf stops at the first match.
void QueryGridModel::insertQuery(int row, int id)
{
    beginInsertRows(QModelIndex(), row, row);
    m_ids.insert(m_ids.begin() + row, id);
    endInsertRows();
}

void QueryGridModel::removeQuery(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_ids.erase(m_ids.begin() + row);
    endRemoveRows();
}

void QueryGridModel::moveQuery(int from, int to)
{
    // Qt refuses a move of a row onto itself, so a query that keeps its place is only repainted.
    if (from == to) {
        queryChanged(to);
        return;
    }
    // Qt counts a downward move's destination in the rows before the move.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    // Moving row 0 to 2 in A, B, C, D tells Qt destination 3. The erase leaves B, C, D, and the
    // insert at 2 gives B, C, A, D, so `to` is the final row.
    const int id = m_ids[size_t(from)];
    m_ids.erase(m_ids.begin() + from);
    m_ids.insert(m_ids.begin() + to, id);
    endMoveRows();
    queryChanged(to);
}

void QueryGridModel::queryChanged(int row)
{
    emitRowsChanged(row, row);
}

int QueryGridModel::rowOf(int id) const
{
    const auto at = std::find(m_ids.begin(), m_ids.end(), id);
    return at == m_ids.end() ? -1 : int(at - m_ids.begin());
}

const query::TQuery *QueryGridModel::itemAt(int row) const
{
    // Null for a row out of range, an empty lookup or a number the lookup does not find; callers
    // then draw nothing for the row.
    return row >= 0 && row < int(m_ids.size()) && m_lookup ? m_lookup(m_ids[size_t(row)]) : nullptr;
}

QVariant QueryGridModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= int(m_ids.size()) || !m_cells)
        return {};
    const int kind = kindOf(index.column());
    // These roles need no record, so they are answered even for a row whose query the lookup no
    // longer finds.
    switch (role) {
    case KindRole: return kind;
    case GroupRole: return false;
    case SelectedBackgroundRole: return m_cells->selectedBackground();
    default: break;
    }
    const query::TQuery *q = itemAt(index.row());
    if (!q)
        return {};
    const QueryRow row = rowFor(m_ids[size_t(index.row())]);
    switch (role) {
    case Qt::DisplayRole: return m_cells->text(row, *q, kind);
    case Qt::TextAlignmentRole: return int(m_cells->alignment(kind) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: return styleData(m_cells->style(row, *q, kind), role);
    case Qt::ToolTipRole: {
        const QString tip = m_cells->toolTip(row, *q, kind);
        // An invalid variant rather than an empty string tells the view that there is no tip.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default: return {};
    }
}

bool QueryGridModel::cellStyle(int row, int kind, CellStyle &style) const
{
    const query::TQuery *q = itemAt(row);
    if (!q || !m_cells)
        return false;
    style = m_cells->style(rowFor(q->id), *q, kind);
    return true;
}

// False means that nothing was drawn, because the record or the cells object is absent; cellStyle
// and paintExpanded follow the same rule.
bool QueryGridModel::paintExtras(QPainter &p, const QRect &cell, int row, int kind) const
{
    const query::TQuery *q = itemAt(row);
    if (!q || !m_cells)
        return false;
    m_cells->paintExtras(p, cell, rowFor(q->id), *q, kind);
    return true;
}

bool QueryGridModel::paintExpanded(QPainter &p, const GridCells::ExpandedCell &e, int row, int kind) const
{
    const query::TQuery *q = itemAt(row);
    if (!q || !m_cells)
        return false;
    m_cells->paintExpanded(p, e, rowFor(q->id), *q, kind);
    return true;
}

QueryThreadModel::QueryThreadModel(const ItemCells<QueryThreadRow, QueryList::TQuery> *cells, Lookup lookup,
                                   QObject *parent)
    : ItemGridModel(cells, std::move(lookup), parent)
{
    setColumns(QueryColumns(qtCount, QueryThreadHeading));
}

void QueryThreadModel::setThreads(const std::vector<QueryList::TQuery> &threads)
{
    std::vector<QueryThreadRow> rows(threads.size());
    for (size_t i = 0; i < threads.size(); ++i) {
        // The key is the place in `threads`, which the lookup uses to find the item, so a
        // reordered list has to be set again.
        rows[i].key = int(i);
        rows[i].group = threads[i].heading;
        if (rows[i].group)
            rows[i].caption = threads[i].data;
    }
    resetRows(std::move(rows));
}

QColor QueryColour(int value)
{
    // Red is the low byte: 0x00F0CAA6 gives red 0xA6, green 0xCA and blue 0xF0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void SetUpQueryGrid(QTableView *grid, QAbstractItemModel *model, int rowHeight)
{
    SetGridModel(grid, model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->verticalHeader()->hide();
    // Lets rowHeight go below the minimum row height that the style would otherwise impose.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sky blue with white captions, a white edge at the left and top and a
    // shadow at the right and bottom.
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #A6CAF0; color: white; padding-left: 3px;"
                       " border-left: 1px solid white; border-top: 1px solid white;"
                       " border-right: 1px solid #A0A0A0; border-bottom: 1px solid #A0A0A0; }"));
}
