#include "board/grid/GridModel.h"

#include "link/OwnJobChanges.h"

#include <QSet>

GridModel::GridModel(const GridCells *cells, QObject *parent) : QAbstractTableModel(parent), m_cells(cells) {}

void GridModel::keepCells(std::unique_ptr<const GridCells> cells)
{
    Q_ASSERT(cells.get() == m_cells);
    m_keptCells = std::move(cells);
}

void GridModel::awaitOwnChanges()
{
    connect(&OwnJobChanges::instance(), &OwnJobChanges::changing, this,
            [this](const std::vector<OwnJobChanges::Job> &jobs) {
                for (const OwnJobChanges::Job &j : jobs)
                    m_awaitedOwn.insert(JobKey{j.book, j.day});
                // One of them may wait under the hand already, its push
                // having come before the answer that named it: it shows,
                // once the request's own work is done.
                if (rowsHeld())
                    QMetaObject::invokeMethod(this, [this] { ownChangesNamed(); }, Qt::QueuedConnection);
            });
}

void GridModel::setHeld(bool held, int waiting)
{
    if (!held)
        waiting = 0;
    if (held == m_rowsHeld && waiting == m_rowsWaiting)
        return;
    m_rowsHeld = held;
    m_rowsWaiting = waiting;
    emit heldRowsChanged();
}

void GridModel::setColumns(std::vector<TZELColumn> active)
{
    // Every row is laid out anew: what waited shows with it.
    showListedRows();
    beginResetModel();
    m_columns = std::move(active);
    endResetModel();
}

int GridModel::kindOf(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].kind : -1;
}

int GridModel::columnOfKind(int kind) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].kind == kind)
            return int(i);
    return -1;
}

void GridModel::headingsChanged()
{
    if (!m_columns.empty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridModel::allRowsChanged()
{
    emitRowsChanged(0, rowsSize() - 1);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (index.isValid() && index.row() < m_fixedRows)
        return Qt::ItemIsEnabled;
    return QAbstractTableModel::flags(index);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowsSize();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

void GridModel::beginRelayout()
{
    // Persistent indexes (the selection, the current row) move with their
    // item, or their group caption, to its new row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_before = persistentIndexList();
}

void GridModel::endRelayout(const std::function<int(int oldRow)> &newRowOf, std::vector<int> changed, bool all)
{
    const QModelIndexList before = std::move(m_before);
    m_before.clear();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &idx : before) {
        const int row = newRowOf(idx.row());
        after.append(row < 0 || idx.column() >= columnCount() ? QModelIndex() : index(row, idx.column()));
    }
    // The model keeps one record for each place a persistent index points
    // at: two moved to one place (two headings of one caption becoming one)
    // would drop the first from its books as the second goes, and that one
    // would reach for the model when it goes in turn, perhaps long after the
    // model. The place stays with what stood there, else with the first
    // moved to it; the others let go.
    QSet<QModelIndex> taken;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (after[i] == before[i])
            taken.insert(after[i]);
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!after[i].isValid() || after[i] == before[i])
            continue;
        if (taken.contains(after[i]))
            after[i] = QModelIndex();
        else
            taken.insert(after[i]);
    }
    changePersistentIndexList(before, after);
    m_changed = std::move(changed);
    m_changedKnown = !all;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    m_changed.clear();
    m_changedKnown = false;
}

void GridModel::emitRowsChanged(int first, int last, const std::vector<int> *exact)
{
    if (m_columns.empty() || first < 0 || last < first || last >= rowsSize())
        return;
    if (exact) {
        m_changed = *exact;
        m_changedKnown = true;
    }
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    m_changed.clear();
    m_changedKnown = false;
}

namespace {

QVariant ColourVariant(const QColor &c)
{
    return c.isValid() ? QVariant(c) : QVariant();
}

}

QVariant GridModel::groupData(const QString &caption, int role) const
{
    switch (role) {
    case Qt::DisplayRole: return caption;
    case Qt::BackgroundRole: return ColourVariant(m_cells->groupStyle().background);
    case Qt::ForegroundRole: return ColourVariant(m_cells->groupStyle().foreground);
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_cells || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const int kind = kindOf(section);
    switch (role) {
    case Qt::DisplayRole: return m_cells->heading(kind);
    case KindRole: return kind;
    case Qt::FontRole: {
        if (m_cells->headingsInGridFont())
            return {};
        QFont f;
        f.setBold(m_cells->headingBold(kind));
        return f;
    }
    case Qt::BackgroundRole: return ColourVariant(m_cells->headingStyle().background);
    case Qt::ForegroundRole: return ColourVariant(m_cells->headingStyle().foreground);
    default: return {};
    }
}
