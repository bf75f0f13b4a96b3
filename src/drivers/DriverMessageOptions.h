#pragma once

#include "drivers/DriverMessageRules.h"

namespace platform {
class Registry;
}

// The driver messages panel's per-user options as they are stored: a value
// of the panel's key wins, else the site's layout default, else the design
// value.
struct DriverMessageOptions {
    drivermessages::Boxes boxes{true, true, true, true, true, true, true, true, true, true};
    bool addToTop = true;
    int size = 9;    // "Detail Size :"
    drivermessages::Colours colours;
    int minutes = 0; // "Highlight Msgs in last... minutes"; 0 none

    void load(const platform::Registry &reg);
    void save(platform::Registry &reg) const;
};
