#pragma once

#include <QString>

// The trace hook at the steps of start-up, the list channel and the despatch
// commands. It deliberately writes nothing: no log file is kept.
inline void AddDebug(const char * /*file*/, int /*line*/, const QString & /*message*/, int /*level*/ = 0) {}
