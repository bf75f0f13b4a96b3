#pragma once

#include "board/grid/SJob.h"

#include <algorithm>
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
