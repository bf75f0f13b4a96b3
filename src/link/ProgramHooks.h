#pragma once

#include "platform/HookRecord.h"

#include <QStringList>

#include <functional>

class QWidget;

// What the program's start-up makes of the later libraries, before and
// around the login; each is filled by the library that owns it.
struct ProgramHooks {
    // The job cache, made before anything can feed it.
    std::function<void()> CreateJobCache;
    // The main window, created hidden before the login; it becomes the
    // application's main window and is shown once the login succeeded.
    std::function<QWidget *()> CreateMainWindow;
    // The suburb picker, before the login.
    std::function<void()> CreateSuburbSearch;
    // Once the main window shows: what the last run sent and never heard
    // back about, looked up and said.
    std::function<void()> SayLeftUnanswered;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("CreateJobCache", CreateJobCache, HookFiller::Jobs);
        fn("CreateMainWindow", CreateMainWindow, HookFiller::Board);
        fn("CreateSuburbSearch", CreateSuburbSearch, HookFiller::JobActions);
        fn("SayLeftUnanswered", SayLeftUnanswered, HookFiller::Jobs);
    }
};
ProgramHooks &programHooks();

// The program from its command-line arguments to its end, once every
// library is installed: the global options, the job cache, the two request
// connections, the main window and the suburb picker; the login; then the
// list channels, the main window shown and the event loop. Returns the exit
// code.
int RunProgram(const QStringList &arguments);

// The main window while the program's main loop runs; null before (the
// login, the main window still being built) and after. A quit signal closes
// this one: one that comes earlier is seen by the program as the step under
// way returns, and the main loop then does not start.
QWidget *RunningMainWindow();

// From now on the main loop ends when mainWindow closes, whatever other
// window of the console is still up or would come up after it.
void EndWithMainWindow(QWidget *mainWindow);

// The step after a successful load, while the login still shows its
// progress: the two list channels are made and the main window (when there
// is one) is shown, which builds its panels before it appears.
void OpenMainWindow(QWidget *mainWindow);
