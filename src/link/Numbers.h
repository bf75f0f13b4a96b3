#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// Conversions of values that come from outside (the server, a file, a
// person) into int: a value an int cannot hold is refused (nullopt) or held
// at the nearest end, never converted blindly.

inline std::optional<int> IntIfInRange(double v)
{
    if (!std::isfinite(v) || v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(v);
}

inline std::optional<int> IntIfInRange(qint64 v)
{
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

inline int SaturatedInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
