#include "board/ClockCheck.h"

#include "link/XMLValues.h"

#include <pugixml.hpp>

void BuildTimeCheckRequest(pugi::xml_node zel, const QString &user, const QString &ip)
{
    zel.append_child("version");
    pugi::xml_node t = zel.append_child("timecheck");
    XMLSetAttribute(t, "command", QStringLiteral("TIMECHECK"));
    XMLSetAttribute(t, "user", XMLGetString(user));
    if (!ip.isEmpty())
        XMLSetAttribute(t, "ip", ip);
}

std::optional<TimeCheckReply> ReadTimeCheckReply(const pugi::xml_node &root)
{
    const pugi::xml_node first = XMLFirstElement(root);
    if (!first)
        return std::nullopt;
    TimeCheckReply r;
    r.serverTime = XMLGetNodeDateTime(first, "timecheck");
    r.newmail = XMLGetNodeInteger(first, "newmail");
    return r;
}
