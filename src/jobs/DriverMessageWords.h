#pragma once

#include "link/UnansweredSend.h"

#include <QString>

// A text to driver drno's mobile as a send is said, whichever window or
// panel sends it: "the message to driver 12 may have gone through"; kind
// names the text. The next start says the text in full ("the message
// \"please ring base\" to driver 12").
UnansweredSend::Send MessageWords(int drno, const QString &text, const QString &kind = QStringLiteral("message"));
