#pragma once

#include <functional>

class QWidget;
class TListCommsHandler;

// What the main window asks of windows and lists that later subsystems
// bring. They fill these when they start; an empty hook does nothing and
// answers the neutral value.
struct TMainWindowHooks {
    // The driver details window (null while it is not open) and its driver setter.
    std::function<QWidget *()> DriverDetailsWindow;
    std::function<void(int drno)> DriverDetailsSetDriver;
    // The driver map window (null until first opened) and the opener that makes it.
    std::function<QWidget *()> MapWindow;
    std::function<void()> ShowMap;
    // The handlers of the driver-message and query lists; the query handler
    // is null until a queries panel has made the shared query list.
    std::function<TListCommsHandler *()> DriverMessageHandler;
    std::function<TListCommsHandler *()> QueriesHandler;
    // Ends the program at once (the Exit command); empty: the application's exit.
    std::function<void()> ExitProgram;
};

TMainWindowHooks &mainWindowHooks();
void ResetMainWindowHooks();
// Every family of the board library's process-wide state back to the start.
void ResetBoardState();
