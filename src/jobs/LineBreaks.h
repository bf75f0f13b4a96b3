#pragma once

#include <QString>

// The words for a service line whose break is longer than the time its from
// and to times (with any returns) give: spanMinutes worked, breakMinutes
// off. No quantity below nothing is taken from such a line.
QString BreakOverrunText(int line, bool driver, int breakMinutes, int spanMinutes);
