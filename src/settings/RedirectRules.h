#pragma once

// The area redirect editor's entry rules.

#include <QString>

#include <optional>

namespace redirectrules {

// The target typed for an area: blank clears it (0); otherwise a whole
// number from 0 to the number of named areas. None for anything else.
std::optional<int> ReadTarget(const QString &text, int areaCount);
// The "Map To" cell: empty when the area is not redirected (its own number or 0).
QString TargetText(int area, int target);
// A grid row: "%d - %s".
QString AreaRowText(int area, const QString &name);

}
