/*
 * Keeps reset functions in a map keyed by layer and runs them in the enum's order, then in order
 * of registration.
 */
#include "platform/StateReset.h"

#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <map>
#include <vector>

namespace platform {
namespace {

std::map<StateLayer, std::vector<void (*)()>> &resets()
{
    // Built on first call, so static initialisers in other files can register at any point.
    static std::map<StateLayer, std::vector<void (*)()>> r;
    return r;
}

void resetPlatform()
{
    Dialogs::setTitle(QString());
    Shell::reset();
}

const bool registered = addStateReset(StateLayer::Platform, resetPlatform);

}

bool addStateReset(StateLayer layer, void (*reset)())
{
    resets()[layer].push_back(reset);
    return true;
}

void resetProcessState()
{
    for (const auto &[layer, list] : resets())
        for (void (*reset)() : list)
            reset();
}

}
