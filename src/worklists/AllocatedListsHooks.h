#pragma once

#include <QPoint>

#include <functional>

// The windows of other work these panels open that are not built here;
// each is empty (does nothing) until its window fills it.
struct AllocatedListsHooks {
    // The direct-driver window for the driver, at a screen point.
    std::function<void(int drno, QPoint at)> DirectDriver;
};

AllocatedListsHooks &allocatedListsHooks();
