#pragma once

#include "board/Frames/JobActionHooks.h"

#include <functional>

// The dialogs of later subsystems only the unallocated panel opens (the ones
// both work panels open are jobActionHooks()); each is empty until its
// subsystem fills it.
struct UnallocatedHooks {
    std::function<void()> RunJobSearch;
};

UnallocatedHooks &unallocatedHooks();
