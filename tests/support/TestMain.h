#pragma once

#include "platform/Dialogs.h"

namespace corvane::test {

// The responder every test runs under: it records every box shown and
// answers from its queue. Cleared before each test.
platform::ScriptedResponder &dialogs();

// Processes events until pred() holds or the time runs out; true when it held.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 5000);

}
