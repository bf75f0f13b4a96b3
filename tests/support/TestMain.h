#pragma once

#include "platform/Dialogs.h"

namespace corvane::test {

// The responder every test runs under: it records every box shown and
// answers from its queue. Cleared before each test.
platform::ScriptedResponder &dialogs();

// Processes events until pred() holds or the time runs out; true when it held.
// The time is generous so that a loaded machine (reconnect timers on a busy
// CI runner) does not fail a test that would pass.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 15000);

}
