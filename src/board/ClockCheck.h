#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class TFZELP;

namespace pugi {
class xml_node;
}

// The clock check with the server: the request and the reading of its reply.

// Fills the request under the root `zel`: an empty `version`, then
// `timecheck` with the login name and, when ip is not empty, the address.
void BuildTimeCheckRequest(pugi::xml_node zel, const QString &user, const QString &ip);

struct TimeCheckReply {
    QDateTime serverTime; // invalid when missing, zero or unreadable
    int newmail = 0;
};
// Reads the first child element of the reply's root; none when there is no such child.
std::optional<TimeCheckReply> ReadTimeCheckReply(const pugi::xml_node &root);

// Sends the check on zelp without waiting, in an exchange of its own: the
// connection's document, which a screen may be building or reading, is left
// alone. done runs once with the reply read (none when no reply came or it
// had no first element).
bool SendTimeCheck(TFZELP &zelp, const QString &user, const QString &ip,
                   std::function<void(const std::optional<TimeCheckReply> &reply)> done);
