/*
 * Builds the clock check's request, sends it and reads the answer. SendTimeCheck fills a document
 * of its own and hands it to Exchange, whose callback passes the reply's root through
 * ReadTimeCheckReply to done.
 */
#include "board/ClockCheck.h"

#include "link/TFZELP.h"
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
    // The element's name is not checked: whichever comes first counts as the answer, even when it
    // gives no usable time.
    const pugi::xml_node first = XMLFirstElement(root);
    if (!first)
        return std::nullopt;
    TimeCheckReply r;
    r.serverTime = XMLGetNodeDateTime(first, "timecheck");
    r.newmail = XMLGetNodeInteger(first, "newmail");
    return r;
}

bool SendTimeCheck(TFZELP &zelp, const QString &user, const QString &ip,
                   std::function<void(const std::optional<TimeCheckReply> &reply)> done)
{
    pugi::xml_document request;
    BuildTimeCheckRequest(request.append_child("zel"), user, ip);
    return zelp.Exchange(QStringLiteral("despatch"), request, 10,
                         [done = std::move(done)](bool ok, const pugi::xml_document &reply) {
                             // An empty done is allowed. A failed exchange gives none without the
                             // reply being read.
                             if (done)
                                 done(ok ? ReadTimeCheckReply(reply.document_element()) : std::nullopt);
                         });
}
