#include "board/TMainWindowHooks.h"

#include "board/TFZELDespatch.h"
#include "board/TPanelFactory.h"
#include "platform/StateReset.h"

TMainWindowHooks &mainWindowHooks()
{
    static TMainWindowHooks hooks;
    return hooks;
}

void ResetMainWindowHooks()
{
    mainWindowHooks() = TMainWindowHooks();
}

void ResetBoardState()
{
    ResetMainWindowHooks();
    TPanelFactory::reset();
    frameHMenu = nullptr;
}

namespace {
const bool boardStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetBoardState);
}
