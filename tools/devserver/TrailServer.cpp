/*
 * Keeps GPS fixes in one list for all drivers and days, and answers a request by scanning it for
 * the driver and day asked for. Fixes are neither sorted nor checked for duplicates, so they are
 * answered in the order they were added and whoever adds them must do so in time order.
 */
#include "devserver/TrailServer.h"

#include "devserver/DevServer.h"
#include "link/XMLValues.h"

namespace devserver {

void TrailServer::addFix(int drno, int jobDay, const Fix &fix)
{
    m_fixes.append({drno, jobDay, fix});
}

void TrailServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("lochist"), QStringLiteral("list"),
                           [this](const Request &r) {
                               const int drno = r.attribute(QStringLiteral("drno")).toInt();
                               const int day = r.attribute(QStringLiteral("date")).toInt();
                               pugi::xml_document doc;
                               pugi::xml_node list = doc.append_child("zel").append_child("lochist");
                               XMLSetAttribute(list, "command", QStringLiteral("list"));
                               // No match still gives a reply, with an empty `lochist` element.
                               for (const Entry &e : m_fixes) {
                                   if (e.drno != drno || e.jobDay != day)
                                       continue;
                                   pugi::xml_node p = list.append_child("loc");
                                   XMLSetAttribute(p, "time", XMLGetStringDateTime(e.fix.time, true));
                                   // Fixed notation with six decimals, about a tenth of a metre,
                                   // keeps small values out of exponent form.
                                   XMLSetAttribute(p, "lat", QString::number(e.fix.lat, 'f', 6));
                                   XMLSetAttribute(p, "long", QString::number(e.fix.lon, 'f', 6));
                                   XMLSetAttribute(p, "speed", QString::number(e.fix.knots));
                                   XMLSetAttribute(p, "heading", QString::number(e.fix.heading));
                                   // Asked at each request, so a namer set later also names fixes
                                   // kept before.
                                   if (m_placeNamer)
                                       XMLSetAttribute(p, "suburb", m_placeNamer(e.fix.lat, e.fix.lon));
                               }
                               return Reply::xml(doc);
                           });
}

}
