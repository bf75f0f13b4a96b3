#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

// What became of a text sent to a mobile or a phone. The server's reason
// when it refused; empty when no answer came.
struct MessageSendResult {
    bool sent = false;
    QString reason;
};

// Module "brelvinmobile", `sendmessage`: one text to one driver's mobile.
MessageSendResult SendDriverMessage(int drno, const QString &text);
// Module "brelvinmobile", `broadcastmessage`: one text to the drivers named
// by their number texts.
MessageSendResult BroadcastDriverMessage(const QString &text, const QStringList &drivers);
// Module "despatch", one `drmsg` element per message (id, subid): the
// messages leave every console when the server deletes them. The reply is
// not read. Nothing is sent for no messages.
void AcknowledgeDriverMessages(const std::vector<std::pair<int, int>> &keys);

// The outcome of a send by its reply: sent when an answer came and its
// element (when there is one) neither carries a STATUS other than success
// nor is an "ERROR" element.
MessageSendResult ReadSendReply(bool answered, const pugi::xml_node &root, QAnyStringView element);
// The text a failed send shows: what failed, then the server's reason or that
// no answer came.
QString SendFailureText(const QString &what, const MessageSendResult &result);
