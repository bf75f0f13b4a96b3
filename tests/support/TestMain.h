#pragma once

#include "platform/Dialogs.h"

#include <QString>

#include <functional>

class QProcessEnvironment;

namespace corvane::test {

// The responder every test runs under: it records every box shown and
// answers from its queue. Cleared before each test.
platform::ScriptedResponder &dialogs();

// Processes events until pred() holds or the time runs out; true when it held.
// The time is generous so that a loaded machine (reconnect timers on a busy
// CI runner) does not fail a test that would pass. Once the running test has
// failed (before it waits, or meanwhile in what the event loop ran), a wait
// whose event has not come ends at once, false: a failing case stops at its
// first failure rather than waiting out every time-out after it. This and
// waitWhileMoving alike.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 15000);

// Processes events until pred() holds, for as long as progress() keeps
// changing: a loaded machine is slow but moves on, while what is stuck
// stands still. Gives up once progress() has stood still for stillMs of the
// event loop turning (a turn the process itself was held up in, reading its
// fonts say, is not the site standing still); the caller says what came,
// progress() included, when it gives up.
bool waitWhileMoving(const std::function<bool()> &pred, const std::function<QString()> &progress,
                     int stillMs = 15000);

// Lets what is already due run, and what that sets going in turn, for a few
// rounds: a call queued now runs after every call queued before it, and a
// timer of no time set now fires after every one set before it. Nothing is
// waited for by the clock: the test goes on as soon as they have run, and
// can then see that something did not happen. False when a round's turn
// never came.
bool turnsPass(int rounds = 3);

// The workstation clock the console reads (link/Clock.h), for what links no
// more than the platform (the test main, support/ChildConsole.h): a suite
// that links the clock fills it (support/TestClock.h); empty, nothing reads
// or sets it.
struct WallClockHooks {
    qint64 (*read)() = nullptr;          // now, in milliseconds since the epoch
    void (*set)(qint64 msecs) = nullptr; // from now on reads msecs, running on
};
WallClockHooks &wallClock();

// Gives a console the test starts as a process of its own (this test
// again: support/ChildConsole.h) the test's clock in its environment: a
// despatcher's consoles and his server read one clock, so the day the test
// has set (midday, before a midnight the run crosses) is the day of the
// console it starts too. The test main puts every test of that process on
// that clock, running on.
void GiveThisTestsClock(QProcessEnvironment &env);

// Every change that reaches the wire with no window's words around it fails
// the test that sent it, so that no road of the console's is said in the
// request's own terms. While one of these stands it fails nothing: a test
// of the request functions themselves, or of those terms.
class WordlessSendsAllowed {
public:
    WordlessSendsAllowed();
    ~WordlessSendsAllowed();
    WordlessSendsAllowed(const WordlessSendsAllowed &) = delete;
    WordlessSendsAllowed &operator=(const WordlessSendsAllowed &) = delete;

private:
    std::function<void(const QString &)> m_before;
};

}
