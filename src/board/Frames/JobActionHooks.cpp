#include "board/Frames/JobActionHooks.h"

JobActionHooks &jobActionHooks()
{
    static JobActionHooks hooks;
    return hooks;
}
