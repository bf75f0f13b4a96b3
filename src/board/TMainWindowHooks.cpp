#include "board/TMainWindowHooks.h"

TMainWindowHooks &mainWindowHooks()
{
    static TMainWindowHooks hooks;
    return hooks;
}

void ResetMainWindowHooks()
{
    mainWindowHooks() = TMainWindowHooks();
}
