#pragma once

// Each library keeps its process-wide state (globals, caches, hooks) behind
// one reset of its own; the resets register here as their libraries are
// linked in, and tests run them all before every test, so that no test sees
// another's leftovers.
namespace platform {

// The order the resets run in: a library's reset may rely on those before it.
enum class StateLayer {
    Platform,
    Link,
    Jobs,
    Board,
    JobEdit,
    JobActions,
    TimePrice,
    Drivers,
    WorkLists,
    Manifests,
    Settings,
};

// Returns true, so that a library can register from a static initialiser.
bool addStateReset(StateLayer layer, void (*reset)());
void resetProcessState();

}
