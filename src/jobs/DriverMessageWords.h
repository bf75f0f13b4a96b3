#pragma once

#include "jobs/UnansweredSend.h"

#include <QString>

// A text to driver drno's mobile (module "brelvinmobile", `sendmessage`) as
// a send is known and said, whichever window or panel sends it, so that the
// very same text sent from another is asked about before it goes again:
// "the message to driver 12 may have gone through"; kind names the text. The
// next start says the text in full ("the message \"please ring base\" to
// driver 12").
UnansweredSend::Send MessageWords(int drno, const QString &text, const QString &kind = QStringLiteral("message"));
