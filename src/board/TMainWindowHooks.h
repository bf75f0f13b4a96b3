#pragma once

#include "platform/HookRecord.h"

#include <functional>

class QWidget;

// What the main window asks of the driver map and of the program; the
// board fills these when it is installed. The driver details window and the
// message and query lists are services of their subsystems
// (driverServices(), workListServices()).
struct TMainWindowHooks {
    // The driver map window (null until first opened) and the opener that makes it.
    std::function<QWidget *()> MapWindow;
    std::function<void()> ShowMap;
    // Ends the program at once (the Exit command).
    std::function<void()> ExitProgram;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("MapWindow", MapWindow, HookFiller::Board);
        fn("ShowMap", ShowMap, HookFiller::Board);
        fn("ExitProgram", ExitProgram, HookFiller::Board);
    }
};

TMainWindowHooks &mainWindowHooks();
void ResetMainWindowHooks();
// Every family of the board library's process-wide state back to the start.
void ResetBoardState();
