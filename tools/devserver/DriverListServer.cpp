/*
 * Changes which driver is in which zone list, for consoles that ask in either of two ways: a
 * despatch command, which gets an answer, or a request on the list channel, which gets none. Both
 * paths check that the driver is known and the list number is in range, then compare with the
 * items now on "mydrvs" before touching the store. Membership is read from the list server but
 * changed through the store, so no copy of it is kept here.
 */
#include "devserver/DriverListServer.h"

#include "devserver/DespatchListStore.h"
#include "devserver/ListServer.h"
#include "devserver/XmlText.h"

#include <pugixml.hpp>

namespace devserver {

namespace {

// An empty error means success. The command and the error may carry text from the request, so both
// are escaped before they go into attributes.
Reply Answer(const QString &command, const QString &error = QString())
{
    if (error.isEmpty())
        return Reply::zel(QStringLiteral("<mydrvs command=\"%1\" STATUS=\"SUCCESS\"/>").arg(XmlEscaped(command)));
    return Reply::zel(QStringLiteral("<mydrvs command=\"%1\" STATUS=\"FAILED\" ERROR=\"%2\"/>")
                          .arg(XmlEscaped(command), XmlEscaped(error)));
}

}

// The list channel is followed from construction on; the despatch command is served only after
// install().
DriverListServer::DriverListServer(DespatchListStore &store, ListServer &lists, QObject *parent)
    : QObject(parent), m_store(store), m_lists(lists)
{
    connect(&m_lists, &ListServer::requestReceived, this, &DriverListServer::onListRequest);
}

void DriverListServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("mydrvs"),
                           [this](const Request &r) { return zoneCommand(r); });
}

bool DriverListServer::knownDriver(int drno) const
{
    for (const ListRecord &r : m_store.drivers())
        if (r.number(QStringLiteral("dr_number")) == drno)
            return true;
    return false;
}

// An item on "mydrvs" carries the driver number as its id and the zone list as its subid.
bool DriverListServer::holds(int drno, int list) const
{
    for (const ListItem &item : m_lists.listItems(QStringLiteral("mydrvs")))
        if (item.id == drno && item.subid == list)
            return true;
    return false;
}

Reply DriverListServer::zoneCommand(const Request &request)
{
    const QString command = request.command().toLower();
    const int drno = request.attribute(QStringLiteral("driver")).toInt();
    // List 0 is valid and toInt() also gives 0 for text it cannot read, so the flag is what tells
    // "0" from "abc" or a missing attribute.
    bool numeric = false;
    const int list = request.attribute(QStringLiteral("list")).toInt(&numeric);
    if (command != QLatin1StringView("insert") && command != QLatin1StringView("delete"))
        return Answer(command, QStringLiteral("Unknown command %1").arg(command));
    if (!knownDriver(drno))
        return Answer(command, QStringLiteral("Driver %1 not found").arg(drno));
    if (!numeric || list < 0 || list >= ZoneLists)
        return Answer(command, QStringLiteral("No despatch list %1").arg(request.attribute(QStringLiteral("list"))));
    // Inserting a driver already held, or deleting one who is not, leaves the store alone and
    // still answers SUCCESS, so a repeated command does no harm.
    if (command == QLatin1StringView("insert")) {
        if (!holds(drno, list))
            m_store.addToDespatchList(drno, list);
    } else if (holds(drno, list)) {
        m_store.removeFromDespatchList(drno, list);
    }
    return Answer(command);
}

void DriverListServer::onListRequest(const ListRequest &request)
{
    if (request.type.compare(QLatin1StringView("request"), Qt::CaseInsensitive) != 0
        || request.list.compare(QLatin1StringView("mydrvs"), Qt::CaseInsensitive) != 0)
        return;
    pugi::xml_document doc;
    const QByteArray text = request.content.toUtf8();
    if (!doc.load_buffer(text.constData(), size_t(text.size())))
        return;
    // A missing "dr" element gives a null node, whose attributes read as their defaults. An absent
    // list therefore becomes -1 and fails the range check below, where a default of 0 would have
    // meant the first list.
    const pugi::xml_node dr = doc.child("dr");
    const int drno = dr.attribute("driver").as_int();
    const int list = dr.attribute("list").as_int(-1);
    if (knownDriver(drno) && list >= 0 && list < ZoneLists && !holds(drno, list))
        m_store.addToDespatchList(drno, list);
}

}
