#pragma once

// The definitions of ItemGridModel: included only by the .cpp that
// instantiates a grid family's model, so that other units only see its
// declaration.

#include "board/grid/ItemGridModel.h"
#include "link/OwnJobChanges.h"

#include <concepts>
#include <type_traits>
#include <utility>

namespace itemgrid {

// Rows keyed by a job, or by a part of one (a stop of a job).
template <class Key>
concept JobRowKey = std::same_as<Key, JobKey> || requires(const Key &k) {
    { k.job } -> std::convertible_to<JobKey>;
};

template <JobRowKey Key>
JobKey JobOf(const Key &key)
{
    if constexpr (std::same_as<Key, JobKey>)
        return key;
    else
        return JobKey(key.job);
}

}

template <class Row, class Item>
ItemGridModel<Row, Item>::ItemGridModel(const Cells *cells, Lookup lookup, QObject *parent)
    : GridModel(cells, parent), m_cells(cells), m_lookup(std::move(lookup))
{
    if constexpr (itemgrid::JobRowKey<Key>)
        awaitOwnChanges();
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
const Row *ItemGridModel<Row, Item>::shownRowAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

template <class Row, class Item>
bool ItemGridModel<Row, Item>::goneAt(int row) const
{
    if (m_gone.isEmpty())
        return false;
    const Row *r = shownRowAt(row);
    return r && !r->group && m_gone.contains(r->key);
}

template <class Row, class Item>
const Item *ItemGridModel<Row, Item>::shownItemAt(int row) const
{
    const Row *r = shownRowAt(row);
    return r && !r->group ? drawnItem(r->key) : nullptr;
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::keepCopy(const Key &key)
{
    if (!m_index.contains(key))
        return;
    // The item as it is now, not as it left an earlier time and came back.
    if (const Item *i = item(key))
        if (std::shared_ptr<const Item> copy = copyOf(*i))
            m_left.insert(key, std::move(copy));
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::itemLeaving(const Key &key)
{
    keepCopy(key);
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::allItemsLeaving()
{
    // Rows stay in place only while the hand holds them: copies of every
    // item would be wasted on a list that follows at once.
    if (!holdWanted() && !rowsHeld())
        return;
    for (const Row &r : m_rows)
        if (!r.group)
            keepCopy(r.key);
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::dropUnusedCopies()
{
    if (m_left.isEmpty())
        return;
    for (auto it = m_left.begin(); it != m_left.end();)
        it = m_gone.contains(it.key()) || m_index.contains(it.key()) ? std::next(it) : m_left.erase(it);
}

template <class Row, class Item>
const Item *ItemGridModel<Row, Item>::drawnItem(const Key &key) const
{
    if (const Item *i = item(key))
        return i;
    const auto it = m_left.constFind(key);
    return it == m_left.constEnd() ? nullptr : it->get();
}

template <class Row, class Item>
const Row *ItemGridModel<Row, Item>::rowAt(int row) const
{
    return goneAt(row) ? nullptr : shownRowAt(row);
}

template <class Row, class Item>
int ItemGridModel<Row, Item>::rowOf(const Key &key) const
{
    return m_gone.contains(key) ? -1 : m_index.value(key, -1);
}

template <class Row, class Item>
Qt::ItemFlags ItemGridModel<Row, Item>::flags(const QModelIndex &index) const
{
    // A row held in place after its item left takes no press: it chooses
    // nothing, and a double click or a drag on it acts on nothing.
    if (index.isValid() && goneAt(index.row()))
        return Qt::NoItemFlags;
    return GridModel::flags(index);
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
    return sameOrder(rows, m_rows);
}

template <class Row, class Item>
bool ItemGridModel<Row, Item>::sameOrder(const std::vector<Row> &rows, const std::vector<Row> &others)
{
    if (rows.size() != others.size())
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &a = rows[i], &b = others[i];
        if (a.group != b.group || (a.group ? a.caption != b.caption : !(a.key == b.key)))
            return false;
    }
    return true;
}

template <class Row, class Item>
QSet<typename ItemGridModel<Row, Item>::Key> ItemGridModel<Row, Item>::takeOwnRows(const std::vector<Row> &rows)
{
    QSet<Key> own;
    if constexpr (itemgrid::JobRowKey<Key>) {
        QSet<JobKey> &awaited = awaitedOwnChanges();
        if (awaited.isEmpty())
            return own;
        const OwnJobChanges &changes = OwnJobChanges::instance();
        const auto isAwaited = [&](const JobKey &j) {
            return (awaited.contains(j) || awaited.contains(JobKey{j.book, 0})) && changes.awaited(j.book, j.bday);
        };
        QSet<Key> listed;
        listed.reserve(qsizetype(rows.size()));
        for (const Row &r : rows)
            if (!r.group)
                listed.insert(r.key);
        // Each row shown and still listed, by its place among those: before,
        // and as listed now. A row whose place among them changed moved.
        QHash<Key, int> placeBefore;
        QSet<JobKey> reached;
        for (const Row &r : m_rows) {
            if (r.group || m_gone.contains(r.key))
                continue;
            if (listed.contains(r.key))
                placeBefore.insert(r.key, int(placeBefore.size()));
            else
                reached.insert(itemgrid::JobOf(r.key)); // it left the list
        }
        int placeNow = 0;
        for (const Row &r : rows) {
            if (r.group)
                continue;
            const auto before = placeBefore.constFind(r.key);
            const bool came = before == placeBefore.cend();
            const bool moved = !came && *before != placeNow;
            if (!came)
                ++placeNow;
            const JobKey job = itemgrid::JobOf(r.key);
            if ((came || moved) && isAwaited(job)) {
                own.insert(r.key);
                // Come: awaited no more. Moved: his change may move it
                // again (one job of several sorted anew), until it settles.
                if (came)
                    reached.insert(job);
            }
        }
        QSet<int> reachedBooks;
        for (const JobKey &j : std::as_const(reached))
            reachedBooks.insert(j.book);
        for (auto it = awaited.begin(); it != awaited.end();) {
            const bool done = !changes.awaited(it->book, it->bday) || reached.contains(*it)
                              || (it->bday == 0 && reachedBooks.contains(it->book));
            it = done ? awaited.erase(it) : std::next(it);
        }
    } else {
        Q_UNUSED(rows);
    }
    return own;
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::setRows(std::vector<Row> rows, const QSet<Key> &changed)
{
    // What the despatcher's own requests put in the list, or moved there, he
    // sees at once; what others did waits while the hand holds the rows.
    const QSet<Key> own = takeOwnRows(rows);
    // An empty grid has no row to aim at: it fills at once.
    const bool hold = !m_rows.empty() && holdWanted() && (rowsHeld() || !sameLayout(rows));
    if (hold && own.isEmpty()) {
        listRows(std::move(rows), changed);
    } else if (hold) {
        showOwnRows(std::move(rows), own, changed);
    } else {
        if (!own.isEmpty()) {
            std::vector<int> came;
            for (size_t i = 0; i < rows.size(); ++i)
                if (!rows[i].group && own.contains(rows[i].key) && !m_index.contains(rows[i].key))
                    came.push_back(int(i));
            setRowsFromHand(std::move(came));
        }
        if (!rowsHeld())
            showRows(std::move(rows), changed);
        else
            // The despatcher's own change while rows were held: it shows at
            // once, with what waited.
            showHeld(std::move(rows), changed);
        setRowsFromHand({});
    }
    dropUnusedCopies();
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::ownChangesNamed()
{
    if (rowsHeld() && !m_listed.empty())
        setRows(std::vector<Row>(m_listed), {});
}

template <class Row, class Item>
QHash<typename ItemGridModel<Row, Item>::Key, int> ItemGridModel<Row, Item>::listedPlaces(const std::vector<Row> &rows)
{
    QHash<Key, int> at;
    at.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].group)
            at.insert(rows[i].key, int(i));
    return at;
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::showOwnRows(std::vector<Row> rows, const QSet<Key> &own, const QSet<Key> &changed)
{
    const QHash<Key, int> listedAt = listedPlaces(rows);
    // The rows shown stay in their order with their listed values (those
    // that left stay as gone), but for his own that moved: they go to
    // their listed places below.
    std::vector<Row> next;
    next.reserve(m_rows.size() + size_t(own.size()));
    QSet<Key> shownBefore;
    for (const Row &r : m_rows) {
        if (!r.group)
            shownBefore.insert(r.key);
        if (!r.group && own.contains(r.key))
            continue;
        const auto at = r.group ? listedAt.cend() : listedAt.constFind(r.key);
        next.push_back(at == listedAt.cend() ? r : rows[size_t(*at)]);
    }
    // A listed row stands in next: an item row by its key, a heading by its
    // caption; -1 when it does not.
    const auto placeIn = [&](const Row &r) {
        for (size_t i = 0; i < next.size(); ++i)
            if (next[i].group == r.group && (r.group ? next[i].caption == r.caption : next[i].key == r.key))
                return int(i);
        return -1;
    };
    // His rows, and a heading they come under that is not shown yet, go in
    // after the nearest row listed above them that stands in next.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        bool goesIn = !r.group && own.contains(r.key);
        if (r.group) {
            bool headsOwn = false;
            for (size_t j = i + 1; j < rows.size() && !rows[j].group && !headsOwn; ++j)
                headsOwn = own.contains(rows[j].key);
            goesIn = headsOwn && placeIn(r) < 0;
        }
        if (!goesIn)
            continue;
        int after = -1;
        for (size_t p = i; p-- > 0 && after < 0;)
            after = placeIn(rows[p]);
        next.insert(next.begin() + (after + 1), r);
    }
    QSet<Key> gone;
    std::vector<int> came;
    for (size_t i = 0; i < next.size(); ++i) {
        if (next[i].group)
            continue;
        if (!listedAt.contains(next[i].key))
            gone.insert(next[i].key);
        else if (own.contains(next[i].key) && !shownBefore.contains(next[i].key))
            came.push_back(int(i));
    }
    int waiting = 0;
    for (auto it = listedAt.cbegin(); it != listedAt.cend(); ++it)
        if (!shownBefore.contains(it.key()) && !own.contains(it.key()))
            ++waiting;
    QSet<Key> repaint = changed;
    repaint.unite(std::exchange(m_gone, {}));
    setRowsFromHand(std::move(came));
    if (gone.isEmpty() && waiting == 0 && sameOrder(next, rows)) {
        // Nothing of others' waits: the rows are the list's.
        m_listed.clear();
        showRows(std::move(rows), repaint);
        setRowsFromHand({});
        setHeld(false, 0);
        return;
    }
    showRows(std::move(next), repaint);
    setRowsFromHand({});
    // Rows kept as gone are drawn so again where they stand now.
    m_gone = std::move(gone);
    std::vector<int> goneRows;
    for (const Key &k : std::as_const(m_gone))
        if (const int r = m_index.value(k, -1); r >= 0)
            goneRows.push_back(r);
    std::sort(goneRows.begin(), goneRows.end());
    if (!goneRows.empty())
        emitRowsChanged(goneRows.front(), goneRows.back(), &goneRows);
    m_listed = std::move(rows);
    setHeld(true, waiting);
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::showListedRows()
{
    if (rowsHeld())
        showHeld(std::exchange(m_listed, {}), {});
    dropUnusedCopies();
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::showListedRowsKeepingGoneAbove(int row)
{
    if (!rowsHeld())
        return;
    QSet<Key> listed;
    for (const Row &r : m_listed)
        if (!r.group)
            listed.insert(r.key);
    // Each gone row at or above row goes before the first row after it
    // that is still listed, so that it stands between the same neighbours.
    QHash<Key, std::vector<size_t>> goneBefore;
    std::vector<size_t> pending;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row &r = m_rows[i];
        if (r.group)
            continue;
        if (m_gone.contains(r.key)) {
            if (int(i) <= row)
                pending.push_back(i);
            continue;
        }
        if (!pending.empty() && listed.contains(r.key))
            goneBefore.insert(r.key, std::exchange(pending, {}));
    }
    std::vector<Row> rows;
    rows.reserve(m_listed.size() + pending.size());
    QSet<Key> kept;
    const auto keep = [&](const std::vector<size_t> &gone) {
        for (size_t i : gone) {
            rows.push_back(m_rows[i]);
            kept.insert(m_rows[i].key);
        }
    };
    for (const Row &r : m_listed) {
        if (!r.group)
            if (const auto at = goneBefore.constFind(r.key); at != goneBefore.cend())
                keep(*at);
        rows.push_back(r);
    }
    keep(pending);
    if (kept.isEmpty()) {
        showListedRows();
        return;
    }
    std::vector<Row> listedRows = std::exchange(m_listed, {});
    // The rows kept as gone follow their places like any row; they are drawn
    // as gone again once laid out.
    QSet<Key> repaint = std::exchange(m_gone, {});
    showRows(std::move(rows), repaint);
    m_gone = kept;
    std::vector<int> keptRows;
    for (const Key &k : std::as_const(kept))
        if (const int r = m_index.value(k, -1); r >= 0)
            keptRows.push_back(r);
    std::sort(keptRows.begin(), keptRows.end());
    if (!keptRows.empty())
        emitRowsChanged(keptRows.front(), keptRows.back(), &keptRows);
    m_listed = std::move(listedRows);
    dropUnusedCopies();
    setHeld(true, 0);
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::showHeld(std::vector<Row> rows, QSet<Key> repaint)
{
    // The rows drawn as gone are drawn again wherever they stand.
    repaint.unite(std::exchange(m_gone, {}));
    m_listed.clear();
    showRows(std::move(rows), repaint);
    setHeld(false, 0);
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::listRows(std::vector<Row> rows, const QSet<Key> &changed)
{
    const QHash<Key, int> listedAt = listedPlaces(rows);
    // The rows shown keep their places and take their listed values; those
    // no longer listed stay as gone.
    std::vector<int> repaint;
    QSet<Key> gone;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row &shown = m_rows[i];
        if (shown.group)
            continue;
        const bool wasGone = m_gone.contains(shown.key);
        const auto at = listedAt.constFind(shown.key);
        if (at == listedAt.cend()) {
            gone.insert(shown.key);
            if (!wasGone)
                repaint.push_back(int(i));
            continue;
        }
        shown = rows[size_t(*at)];
        if (wasGone || changed.contains(shown.key))
            repaint.push_back(int(i));
    }
    int waiting = 0;
    for (auto it = listedAt.cbegin(); it != listedAt.cend(); ++it)
        if (!m_index.contains(it.key()))
            ++waiting;
    m_gone = std::move(gone);
    m_listed = std::move(rows);
    // Listed as shown again: nothing waits.
    const bool held = !m_gone.isEmpty() || waiting > 0 || !sameLayout(m_listed);
    if (!held)
        m_listed.clear();
    if (!repaint.empty()) {
        std::sort(repaint.begin(), repaint.end());
        emitRowsChanged(repaint.front(), repaint.back(), &repaint);
    }
    setHeld(held, waiting);
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::showRows(std::vector<Row> rows, const QSet<Key> &changed)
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
    const Row *r = shownRowAt(row);
    if (!r)
        return 0;
    // Seeded apart, so that a caption and a key never pass for each other,
    // nor a row held after its item left for the item's own row.
    if (r->group)
        return qHash(r->caption, size_t(0x9e3779b97f4a7c15ULL));
    return qHash(r->key, goneAt(row) ? size_t(0x2545f4914f6cdd1dULL) : size_t(0x51afd7ed558ccd));
}

template <class Row, class Item>
void ItemGridModel<Row, Item>::resetRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    awaitedOwnChanges().clear();
    m_listed.clear();
    m_gone.clear();
    reindex();
    dropUnusedCopies();
    endResetModel();
    setHeld(false, 0);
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
    const Row *r = shownRowAt(index.row());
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
    // A row whose item has just left (or left while the rows were held)
    // draws it as it was.
    const Item *i = drawnItem(r->key);
    if (!i)
        return {};
    if (goneAt(index.row())) {
        // Held in place after it left the list: its text, greyed.
        switch (role) {
        case Qt::DisplayRole: return m_cells->text(*r, *i, kind);
        case Qt::TextAlignmentRole: return int(m_cells->alignment(kind) | Qt::AlignVCenter);
        case Qt::ForegroundRole: return QColor(0xA0, 0xA0, 0xA0);
        default: return {};
        }
    }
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
