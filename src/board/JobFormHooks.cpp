#include "board/JobFormHooks.h"

TJobFormHooks &jobFormHooks()
{
    static TJobFormHooks hooks;
    return hooks;
}

void ResetJobFormHooks()
{
    jobFormHooks() = TJobFormHooks();
}
