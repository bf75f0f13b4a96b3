/*
 * Holds the single set of driver-window hooks for the whole run and empties it at a Board state
 * reset.
 */
#include "worklists/QueryDriverHooks.h"

#include "platform/StateReset.h"

QueryDriverHooks &queryDriverHooks()
{
    static QueryDriverHooks hooks;
    return hooks;
}

namespace {

void ResetQueryDriverHooks()
{
    queryDriverHooks() = QueryDriverHooks();
}

const bool queryDriverHooksRegistered = platform::addStateReset(platform::StateLayer::Board, ResetQueryDriverHooks);

}
