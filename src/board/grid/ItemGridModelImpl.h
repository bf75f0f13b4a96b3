#pragma once

// The definitions of ItemGridModel: included only by the .cpp that
// instantiates a grid family's model, so that other units only see its
// declaration.

#include "board/grid/ItemGridModel.h"

template <class Row, class Item>
ItemGridModel<Row, Item>::ItemGridModel(const Cells *cells, Lookup lookup, QObject *parent)
    : GridModel(cells, parent), m_cells(cells), m_lookup(std::move(lookup))
{
}

template <class Row, class Item>
ItemGridModel<Row, Item>::ItemGridModel(std::unique_ptr<const Cells> cells, Lookup lookup, QObject *parent)
    : ItemGridModel(cells.get(), std::move(lookup), parent)
{
    keepCells(std::move(cells));
}

template <class Row, class Item>
const Item *ItemGridModel<Row, Item>::itemAt(int row) const
{
    const Row *r = rowAt(row);
    return r && !r->group ? item(r->key) : nullptr;
}

template <class Row, class Item>
const Row *ItemGridModel<Row, Item>::rowAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

template <class Row, class Item>
int ItemGridModel<Row, Item>::rowOf(const Key &key) const
{
    return m_index.value(key, -1);
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::reindex()
{
    m_index.clear();
    m_index.reserve(qsizetype(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].group)
            m_index.insert(m_rows[i].key, int(i));
}

template <class Row, class Item>
bool ItemGridModel<Row, Item>::sameLayout(const std::vector<Row> &rows) const
{
    if (rows.size() != m_rows.size())
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &a = rows[i], &b = m_rows[i];
        if (a.group != b.group || (a.group ? a.caption != b.caption : !(a.key == b.key)))
            return false;
    }
    return true;
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::setRows(std::vector<Row> rows, const QSet<Key> &changed)
{
    if (sameLayout(rows)) {
        // The panel's own values of a row may differ even when the keys do not.
        m_rows = std::move(rows);
        emitChanged(changed);
        return;
    }
    beginRelayout();
    QHash<QString, int> groupRow;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].group && !groupRow.contains(rows[i].caption))
            groupRow.insert(rows[i].caption, int(i));
    const std::vector<Row> old = std::move(m_rows);
    m_rows = std::move(rows);
    reindex();
    // A view repaints only the rows on screen that moved or whose items changed.
    const bool all = changed.size() * 2 > qsizetype(m_rows.size());
    std::vector<int> changedRows;
    if (!all)
        for (const Key &k : changed)
            if (const int r = rowOf(k); r >= 0)
                changedRows.push_back(r);
    endRelayout(
        [&](int oldRow) {
            const Row &r = old[size_t(oldRow)];
            if (!r.group)
                return rowOf(r.key);
            // A heading goes with the rows under it (captions may repeat
            // down a list): the heading over its first row's new place,
            // else the first heading of its caption.
            for (size_t i = size_t(oldRow) + 1; i < old.size(); ++i) {
                if (old[i].group)
                    continue;
                const int under = rowOf(old[i].key);
                if (under > 0 && m_rows[size_t(under) - 1].group && m_rows[size_t(under) - 1].caption == r.caption)
                    return under - 1;
                break;
            }
            return groupRow.value(r.caption, -1);
        },
        std::move(changedRows), all);
}

template <class Row, class Item>
size_t ItemGridModel<Row, Item>::rowIdentity(int row) const
{
    const Row *r = rowAt(row);
    if (!r)
        return 0;
    // Seeded apart, so that a caption and a key never pass for each other.
    return r->group ? qHash(r->caption, size_t(0x9e3779b97f4a7c15ULL)) : qHash(r->key, size_t(0x51afd7ed558ccd));
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::resetRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    reindex();
    endResetModel();
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::itemsChanged(const QSet<Key> &changed)
{
    emitChanged(changed);
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::emitChanged(const QSet<Key> &changed)
{
    if (m_rows.empty() || columns().empty() || changed.isEmpty())
        return;
    if (changed.size() * 2 > qsizetype(m_rows.size())) {
        emitRowsChanged(0, int(m_rows.size()) - 1);
        return;
    }
    int first = int(m_rows.size()), last = -1;
    std::vector<int> rows;
    rows.reserve(size_t(changed.size()));
    for (const Key &k : changed) {
        const int r = rowOf(k);
        if (r < 0)
            continue;
        rows.push_back(r);
        first = std::min(first, r);
        last = std::max(last, r);
    }
    emitRowsChanged(first, last, &rows);
}

template <class Row, class Item>
QVariant ItemGridModel<Row, Item>::data(const QModelIndex &index, int role) const
{
    const Row *r = rowAt(index.row());
    if (!r || !m_cells)
        return {};
    const int kind = kindOf(index.column());
    switch (role) {
    case KindRole: return kind;
    case GroupRole: return r->group;
    case SelectedBackgroundRole: return m_cells->selectedBackground();
    default: break;
    }
    if (r->group)
        return groupData(r->caption, role);
    const Item *i = item(r->key);
    if (!i)
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_cells->text(*r, *i, kind);
    case Qt::TextAlignmentRole: return int(m_cells->alignment(kind) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: return styleData(m_cells->style(*r, *i, kind), role);
    case Qt::ToolTipRole: {
        const QString tip = m_cells->toolTip(*r, *i, kind);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default: return {};
    }
}

template <class Row, class Item>
bool ItemGridModel<Row, Item>::cellStyle(int row, int kind, CellStyle &style) const
{
    const Item *i = itemAt(row);
    if (!i || !m_cells)
        return false;
    style = m_cells->style(m_rows[size_t(row)], *i, kind);
    return true;
}

template <class Row, class Item>
bool ItemGridModel<Row, Item>::paintExtras(QPainter &p, const QRect &cell, int row, int kind) const
{
    const Item *i = itemAt(row);
    if (!i || !m_cells)
        return false;
    m_cells->paintExtras(p, cell, m_rows[size_t(row)], *i, kind);
    return true;
}

template <class Row, class Item>
bool ItemGridModel<Row, Item>::paintExpanded(QPainter &p, const GridCells::ExpandedCell &e, int row, int kind) const
{
    const Item *i = itemAt(row);
    if (!i || !m_cells)
        return false;
    m_cells->paintExpanded(p, e, m_rows[size_t(row)], *i, kind);
    return true;
}
