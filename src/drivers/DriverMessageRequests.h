#pragma once

#include "drivers/DriverMessageRules.h"
#include "link/CommandAnswer.h"
#include "jobs/DriverMessageWords.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

// Module "brelvinmobile", `sendmessage`: one text to one driver's mobile.
CommandAnswer SendDriverMessage(int drno, const QString &text);
// Module "brelvinmobile", `broadcastmessage`: one text to the drivers named
// by their number texts.
CommandAnswer BroadcastDriverMessage(const QString &text, const QStringList &drivers);
// Module "despatch", one `drmsg` element per message (id, subid): the
// messages leave every console when the server deletes them. The reply is
// not read: taken when one came. Nothing is sent for no messages.
CommandAnswer AcknowledgeDriverMessages(const std::vector<std::pair<int, int>> &keys);
// That as a send, in the grid's words: "the deletion of the message from
// driver 12 at 10:41", "the deletion of the 3 messages from driver 12".
UnansweredSend::Send AcknowledgeWords(const std::vector<TDriverQuery> &messages, const QDateTime &now, bool usa);

// The outcome of a send by its reply: taken when an answer came and its
// element (when there is one) neither carries a STATUS other than success
// nor is an "ERROR" element. A refusal always has a reason: the server's,
// else its STATUS, else "refused".
CommandAnswer ReadSendReply(bool answered, const pugi::xml_node &root, QAnyStringView element);
// The text a send the server refused shows: what failed, then its reason.
QString SendFailureText(const QString &what, const CommandAnswer &answer);
// The same text as one part of an act of several requests, sent again at
// the next start (when never sent) as SendDriverMessage sends it.
unanswered::Part DriverMessagePart(int drno, const QString &text);
void RegisterDriverMessageSender();
