#include "link/ProgramHooks.h"

ProgramHooks &programHooks()
{
    static ProgramHooks hooks;
    return hooks;
}
