#pragma once

#include "board/Frames/JobActionHooks.h"

#include <functional>

// What only the unallocated panel opens (the dialogs both work panels open
// are jobActionHooks(), SMS is driverServices()).
struct UnallocatedHooks {
    std::function<void()> RunJobSearch;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("RunJobSearch", RunJobSearch, HookFiller::Board);
    }
};

UnallocatedHooks &unallocatedHooks();
