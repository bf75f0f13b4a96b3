#include "board/grid/JobGridModel.h"

#include "board/grid/JobGridCells.h"
#include "jobs/TJobListHandler.h"

#include <QFont>

JobGridModel::JobGridModel(const JobGridCells *cells, QObject *parent)
    : QAbstractTableModel(parent), m_cells(cells)
{
}

const TListJob *JobGridModel::job(const JobKey &key) const
{
    if (m_lookup)
        return m_lookup(key);
    return jlHandler ? static_cast<const TJobListHandler *>(jlHandler)->FindActiveJob(key.book, key.bday) : nullptr;
}

const TListJob *JobGridModel::jobAt(int row) const
{
    const SJob *r = rowAt(row);
    return r && !r->group ? job(r->key) : nullptr;
}

void JobGridModel::setColumns(std::vector<TZELColumn> active)
{
    beginResetModel();
    m_columns = std::move(active);
    endResetModel();
}

int JobGridModel::kindOf(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].kind : -1;
}

int JobGridModel::columnOfKind(int kind) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].kind == kind)
            return int(i);
    return -1;
}

const SJob *JobGridModel::rowAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

int JobGridModel::rowOf(const JobKey &key) const
{
    return m_index.value(key, -1);
}

void JobGridModel::reindex()
{
    m_index.clear();
    m_index.reserve(qsizetype(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].group)
            m_index.insert(m_rows[i].key, int(i));
}

bool JobGridModel::sameLayout(const std::vector<SJob> &rows) const
{
    if (rows.size() != m_rows.size())
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SJob &a = rows[i], &b = m_rows[i];
        if (a.group != b.group || (a.group ? a.caption != b.caption : a.key != b.key))
            return false;
    }
    return true;
}

void JobGridModel::setRows(std::vector<SJob> rows, const QSet<JobKey> &changed)
{
    if (sameLayout(rows)) {
        // The panel's view values may differ even when the keys do not.
        m_rows = std::move(rows);
        emitChanged(changed);
        return;
    }
    // One layout change: persistent indexes (the selection, the current row)
    // move with their job, or their group caption, to the new row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> newRows;
    newRows.reserve(before.size());
    QHash<QString, int> groupRow;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].group && !groupRow.contains(rows[i].caption))
            groupRow.insert(rows[i].caption, int(i));
    std::vector<SJob> old = std::move(m_rows);
    m_rows = std::move(rows);
    reindex();
    for (const QModelIndex &idx : before) {
        const SJob &r = old[size_t(idx.row())];
        newRows.append(r.group ? groupRow.value(r.caption, -1) : rowOf(r.key));
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        after.append(newRows[i] < 0 || before[i].column() >= columnCount() ? QModelIndex()
                                                                            : index(newRows[i], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void JobGridModel::jobsChanged(const QSet<JobKey> &changed)
{
    emitChanged(changed);
}

void JobGridModel::emitChanged(const QSet<JobKey> &changed)
{
    if (m_rows.empty() || m_columns.empty() || changed.isEmpty())
        return;
    int first = int(m_rows.size()), last = -1;
    if (changed.size() * 2 > int(m_rows.size())) {
        first = 0;
        last = int(m_rows.size()) - 1;
    } else {
        for (const JobKey &k : changed) {
            const int r = rowOf(k);
            if (r < 0)
                continue;
            first = std::min(first, r);
            last = std::max(last, r);
        }
    }
    if (last >= first)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void JobGridModel::headingsChanged()
{
    if (!m_columns.empty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int JobGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JobGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

namespace {

QVariant fontOf(const CellStyle &s)
{
    if (!s.bold && !s.italic)
        return {};
    QFont f;
    f.setBold(s.bold);
    f.setItalic(s.italic);
    return f;
}

}

QVariant JobGridModel::data(const QModelIndex &index, int role) const
{
    const SJob *r = rowAt(index.row());
    if (!r || !m_cells)
        return {};
    const int kind = kindOf(index.column());
    if (role == KindRole)
        return kind;
    if (role == GroupRole)
        return r->group;
    if (role == SelectedBackgroundRole)
        return m_cells->selectedBackground();
    if (r->group) {
        const CellStyle s = m_cells->groupStyle();
        switch (role) {
        case Qt::DisplayRole: return r->caption;
        case Qt::BackgroundRole: return s.background.isValid() ? QVariant(s.background) : QVariant();
        case Qt::ForegroundRole: return s.foreground.isValid() ? QVariant(s.foreground) : QVariant();
        default: return {};
        }
    }
    const TListJob *j = job(r->key);
    if (!j)
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_cells->text(*r, *j, kind);
    case Qt::BackgroundRole: {
        const QColor c = m_cells->style(*r, *j, kind).background;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor c = m_cells->style(*r, *j, kind).foreground;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole: return fontOf(m_cells->style(*r, *j, kind));
    default: return {};
    }
}

QVariant JobGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_cells || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const int kind = kindOf(section);
    const CellStyle s = m_cells->headingStyle();
    switch (role) {
    case Qt::DisplayRole: return m_cells->heading(kind);
    case KindRole: return kind;
    case Qt::FontRole: {
        QFont f;
        f.setBold(m_cells->headingBold(kind));
        return f;
    }
    case Qt::BackgroundRole: return s.background.isValid() ? QVariant(s.background) : QVariant();
    case Qt::ForegroundRole: return s.foreground.isValid() ? QVariant(s.foreground) : QVariant();
    default: return {};
    }
}
