#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Moves the one item at `at` of a list otherwise in order (by less, a strict
// weak ordering) to where a stable sort of the list would put it: the other
// items keep their order, and among items it ties with it keeps its side of
// them. A new item pushed on the end goes after the items it ties with. A
// few comparisons and one move of the items between, instead of a sort of
// the whole list per pushed change. Returns the item's new place.
template <class T, class Less>
std::size_t PlaceSorted(std::vector<T> &list, std::size_t at, const Less &less)
{
    const auto it = list.begin() + std::ptrdiff_t(at);
    if (at > 0 && less(*it, *(it - 1))) {
        const auto to = std::upper_bound(list.begin(), it, *it, less);
        std::rotate(to, it, it + 1);
        return std::size_t(to - list.begin());
    }
    if (at + 1 < list.size() && less(*(it + 1), *it)) {
        const auto to = std::lower_bound(it + 1, list.end(), *it, less);
        std::rotate(it, it + 1, to);
        return std::size_t(to - list.begin()) - 1;
    }
    return at;
}
