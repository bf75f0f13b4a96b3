/*
 * Keeps the advanced split of each job as XML text and gives its legs back on request, and logs
 * every `multidriver` element it receives. Both live in public members, so a caller can read or
 * prefill them. The handlers capture this object, which must therefore outlive their registration.
 */
#include "devserver/SplitServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/XmlText.h"

namespace devserver {

namespace {

}

void SplitServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("advancedsplit"),
                           [this](const Request &r) { return advancedSplit(r); });
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("multidriver"), [this](const Request &r) {
        multiDrivers << XmlOf(r.commandElement());
        return Reply::zel(QStringLiteral("<multidriver STATUS=\"SUCCESS\"/>"));
    });
}

Reply SplitServer::advancedSplit(const Request &request)
{
    // The key is the attributes' raw text, not numbers: a split saved under book "12" is not found
    // under "012".
    const QString key = request.attribute(QStringLiteral("book")) + QLatin1Char('/') + request.attribute(QStringLiteral("bday"));
    const QString command = request.command().toLower();
    if (command == QLatin1StringView("loadadvancedsplit")) {
        const auto found = splits.constFind(key);
        if (found == splits.constEnd())
            return Reply::zel(QStringLiteral("<advancedsplit STATUS=\"FAILED\" ERROR=\"No split stored\"/>"));
        // The saved text is parsed again and only its `leg` children are copied into the reply;
        // attributes of the saved element itself are not returned. `append_copy` is needed because
        // the nodes belong to another document.
        pugi::xml_document stored;
        stored.load_string(found->toUtf8().constData());
        pugi::xml_document doc;
        pugi::xml_node reply = doc.append_child("zel").append_child("advancedsplit");
        reply.append_attribute("STATUS").set_value("SUCCESS");
        for (pugi::xml_node leg : stored.document_element().children("leg"))
            reply.append_copy(leg);
        return Reply::xml(doc);
    }
    if (command == QLatin1StringView("advancedsplit")) {
        // A missing or non-numeric book reads as 0 and is refused here, before anything is stored.
        if (request.attribute(QStringLiteral("book")).toInt() <= 0)
            return Reply::zel(QStringLiteral("<advancedsplit STATUS=\"FAILED\" ERROR=\"No such job\"/>"));
        // Saving again for the same key replaces the earlier split.
        splits.insert(key, XmlOf(request.commandElement()));
        return Reply::zel(QStringLiteral("<advancedsplit STATUS=\"SUCCESS\"/>"));
    }
    return DevServer::unhandled(request);
}

}
