#include "worklists/QueryGridModel.h"

#include "board/grid/GridDelegate.h"
#include "board/grid/ItemGridModelImpl.h"
#include "jobs/TQuery.h"
#include "worklists/QueryRules.h"

#include <QHeaderView>
#include <QTableView>

template class ItemCells<QueryRow, query::TQuery>;
template class ItemGridModel<QueryRow, query::TQuery>;
template class ItemCells<QueryThreadRow, QueryList::TQuery>;
template class ItemGridModel<QueryThreadRow, QueryList::TQuery>;

namespace {

std::vector<TZELColumn> QueryColumns(int count, QString (*heading)(int))
{
    std::vector<TZELColumn> columns;
    for (int c = 0; c < count; ++c)
        columns.push_back({QString(), heading(c), c, true, 0});
    return columns;
}

}

QueryGridModel::QueryGridModel(const ItemCells<QueryRow, query::TQuery> *cells, Lookup lookup, QObject *parent)
    : ItemGridModel(cells, std::move(lookup), parent)
{
    setColumns(QueryColumns(qcCount, QueryColumnHeading));
}

void QueryGridModel::setQueries(const std::vector<int> &ids)
{
    std::vector<QueryRow> rows(ids.size());
    QSet<int> changed;
    for (size_t i = 0; i < ids.size(); ++i) {
        rows[i].key = ids[i];
        changed.insert(ids[i]);
    }
    setRows(std::move(rows), changed);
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
        rows[i].key = int(i);
        rows[i].group = threads[i].heading;
        if (rows[i].group)
            rows[i].caption = threads[i].data;
    }
    resetRows(std::move(rows));
}

QColor QueryColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void SetUpQueryGrid(QTableView *grid, int rowHeight)
{
    grid->setItemDelegate(new GridDelegate(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->verticalHeader()->hide();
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
