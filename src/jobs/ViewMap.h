#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// A map keyed by text that is looked up by the bytes where they lie (in a
// parsed document, say) without making a key string.
struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
};
struct ViewEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};
template <class T>
using ViewMap = std::unordered_map<std::string, T, ViewHash, ViewEqual>;
