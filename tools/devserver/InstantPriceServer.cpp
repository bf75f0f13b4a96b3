#include "devserver/InstantPriceServer.h"

#include "devserver/DevServer.h"
#include "devserver/JobStore.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

namespace devserver {

void InstantPriceServer::install(DevServer &server, JobStore &store)
{
    server.registerHandler(
        QStringLiteral("despatch"), QStringLiteral("instantprice"), QStringLiteral("pelkoprice"),
        [&store](const Request &r) {
            const int book = r.attribute(QStringLiteral("book")).toInt();
            const int day = JobDayFromYearFirst(r.attribute(QStringLiteral("bday")).toInt());
            pugi::xml_document doc;
            pugi::xml_node e = doc.append_child("zel").append_child("instantprice");
            XMLSetAttribute(e, "command", QStringLiteral("pelkoprice"));
            if (!store.booking(book, day)) {
                XMLSetAttribute(e, "STATUS", QStringLiteral("FAILED"));
                XMLSetAttribute(e, "REASON", QStringLiteral(": job %1 not found").arg(book));
            } else {
                XMLSetAttribute(e, "STATUS", QStringLiteral("SUCCESS"));
            }
            return Reply::xml(doc);
        });
}

}
