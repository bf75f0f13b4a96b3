#pragma once

#include "jobs/ListCacheChannels.h"
#include "link/TDListComms.h"

#include <memory>

// The console's two list channels feeding its job and driver caches, their
// lists registered as the main window registers them. A fixture derives
// from it and points the channels at its server before starting them.
class CacheListChannels {
protected:
    void startChannels()
    {
        first = std::make_unique<TDListComms>();
        second = std::make_unique<TDListComms>();
        channels = std::make_unique<ListCacheChannels>();
        channels->RegisterLists(*first, *second);
        first->StartComms();
        second->StartComms();
    }
    void closeChannels()
    {
        channels.reset();
        first.reset();
        second.reset();
    }

    std::unique_ptr<TDListComms> first, second;
    std::unique_ptr<ListCacheChannels> channels;
};
