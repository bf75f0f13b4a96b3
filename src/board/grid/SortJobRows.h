#pragma once

#include "board/grid/SJob.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

class TListJob;

// Sorts job rows (no group rows) on keys worked out once per row: makeItem
// turns a cached job into what cmp compares (negative, 0 or positive,
// ascending), and reverse turns the order round. Rows whose job has left the
// cache keep their order and go last.
template <class JobOf, class MakeItem, class Cmp>
void SortJobRows(std::vector<SJob> &rows, const JobOf &jobOf, const MakeItem &makeItem, Cmp cmp, bool reverse)
{
    using Item = decltype(makeItem(static_cast<const TListJob *>(nullptr)));
    std::vector<std::pair<Item, SJob>> keyed;
    keyed.reserve(rows.size());
    std::vector<SJob> gone;
    for (SJob &r : rows) {
        if (const TListJob *j = jobOf(r.key))
            keyed.emplace_back(makeItem(j), std::move(r));
        else
            gone.push_back(std::move(r));
    }
    std::sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        return reverse ? cmp(b.first, a.first) < 0 : cmp(a.first, b.first) < 0;
    });
    rows.clear();
    for (auto &k : keyed)
        rows.push_back(std::move(k.second));
    for (SJob &r : gone)
        rows.push_back(std::move(r));
}

// Puts added rows into rows already sorted, each where a full sort by the
// same order would put it: makeItem turns a row into what before compares
// (a strict weak ordering that the sorted rows keep). A row goes after the
// rows it ties with, so under a total order the result is the full sort's.
// A flush that touched a few rows costs a few searches, not a sort.
template <class MakeItem, class Before>
void InsertSortedRows(std::vector<SJob> &sorted, std::vector<SJob> added, const MakeItem &makeItem, const Before &before)
{
    const auto placeOf = [&](const SJob &r) {
        const auto item = makeItem(r);
        return std::upper_bound(sorted.begin(), sorted.end(), item,
                                [&](const auto &a, const SJob &b) { return before(a, makeItem(b)); });
    };
    if (added.size() <= 2) {
        for (SJob &r : added)
            sorted.insert(placeOf(r), std::move(r));
        return;
    }
    // Many rows: each finds its place among the sorted rows, then one pass
    // makes the result, instead of shifting the rows once per added row.
    // Rows that tie keep the order in which they came, after the sorted ones.
    struct Placed {
        std::ptrdiff_t at;
        size_t index;
    };
    std::vector<Placed> places;
    places.reserve(added.size());
    for (size_t i = 0; i < added.size(); ++i)
        places.push_back({placeOf(added[i]) - sorted.begin(), i});
    std::stable_sort(places.begin(), places.end(), [&](const Placed &a, const Placed &b) {
        if (a.at != b.at)
            return a.at < b.at;
        return before(makeItem(added[a.index]), makeItem(added[b.index]));
    });
    std::vector<SJob> out;
    out.reserve(sorted.size() + added.size());
    std::ptrdiff_t from = 0;
    for (const Placed &p : places) {
        for (; from < p.at; ++from)
            out.push_back(std::move(sorted[size_t(from)]));
        out.push_back(std::move(added[p.index]));
    }
    for (; from < std::ptrdiff_t(sorted.size()); ++from)
        out.push_back(std::move(sorted[size_t(from)]));
    sorted = std::move(out);
}

// The same for rows sorted by SortJobRows with the same jobOf, makeItem, cmp
// and reverse: rows whose job has left the cache stay last.
template <class JobOf, class MakeItem, class Cmp>
void InsertJobRows(std::vector<SJob> &sorted, std::vector<SJob> added, const JobOf &jobOf, const MakeItem &makeItem,
                   Cmp cmp, bool reverse)
{
    using Item = decltype(makeItem(static_cast<const TListJob *>(nullptr)));
    struct Keyed {
        bool present = false;
        Item item{};
    };
    InsertSortedRows(
        sorted, std::move(added),
        [&](const SJob &r) {
            Keyed k;
            if (const TListJob *j = jobOf(r.key)) {
                k.present = true;
                k.item = makeItem(j);
            }
            return k;
        },
        [&](const Keyed &a, const Keyed &b) {
            if (!a.present || !b.present)
                return a.present && !b.present;
            return reverse ? cmp(b.item, a.item) < 0 : cmp(a.item, b.item) < 0;
        });
}

// The last sort's rows split for a pushed change of the touched keys: the
// untouched rows keep their order in kept, the touched rows still shown
// (rowOf gives them, or nothing) go to added. False when a full sort is
// the better way: more than about an eighth of the rows were touched, or
// the rows do not add up to the shownCount (something else moved rows).
template <class RowOf>
bool SplitTouchedRows(const std::vector<SJob> &lastSorted, const QSet<JobKey> &touched, qsizetype shownCount,
                      const RowOf &rowOf, std::vector<SJob> &kept, std::vector<SJob> &added)
{
    if (touched.size() * 8 > shownCount + 8)
        return false;
    kept.clear();
    added.clear();
    // Room for the touched rows too: putting them back never reallocates.
    kept.reserve(lastSorted.size() + size_t(touched.size()));
    for (const SJob &r : lastSorted)
        if (!touched.contains(r.key))
            kept.push_back(r);
    for (const JobKey &k : touched)
        if (const auto row = rowOf(k))
            added.push_back(*row);
    return qsizetype(kept.size() + added.size()) == shownCount;
}

// Whether a pushed change of the touched keys leaves the grid's rows (job
// rows under their group headings) exactly as a regroup would make them, so
// that only the touched rows need repainting: every touched key had a row
// and still has the same one (rowOf gives the row the panel keeps now, or
// nothing; gridRowOf the grid row it had, or -1), still sorts between the
// job rows around it (before: the full sort's order of two job rows), and
// keeps its place in the runs of one group key (keyOf; headings only when
// grouped). A row directly under its heading, whose key names the heading,
// is left to the regroup. A few comparisons per touched job, whatever the
// number of rows.
template <class GridRowOf, class RowOf, class Before, class KeyOf>
bool TouchedStayInPlace(const std::vector<SJob> &grid, const QSet<JobKey> &touched, const GridRowOf &gridRowOf,
                        const RowOf &rowOf, const Before &before, bool grouped, const KeyOf &keyOf)
{
    const int count = int(grid.size());
    for (const JobKey &k : touched) {
        const int at = gridRowOf(k);
        const auto now = rowOf(k);
        if (at < 0 || at >= count) {
            if (now)
                return false; // a new row
            continue;
        }
        if (!now)
            return false; // a row gone
        const SJob &was = grid[size_t(at)];
        if (was.group || !(was.key == k) || now->sa != was.sa || now->company != was.company)
            return false;
        int prev = at - 1, next = at + 1;
        bool headingAbove = false, headingBelow = false;
        while (prev >= 0 && grid[size_t(prev)].group) {
            headingAbove = true;
            --prev;
        }
        while (next < count && grid[size_t(next)].group) {
            headingBelow = true;
            ++next;
        }
        if ((prev >= 0 && before(was, grid[size_t(prev)])) || (next < count && before(grid[size_t(next)], was)))
            return false;
        if (!grouped)
            continue;
        if (headingAbove || prev < 0)
            return false;
        const QString key = keyOf(was);
        if (key.compare(keyOf(grid[size_t(prev)]), Qt::CaseInsensitive) != 0)
            return false;
        if (next < count && (key.compare(keyOf(grid[size_t(next)]), Qt::CaseInsensitive) == 0) == headingBelow)
            return false;
    }
    return true;
}
