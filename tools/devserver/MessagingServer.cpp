/*
 * Answers the console's messaging requests by recording them in memory, with no phone network
 * behind it. install() ties each command to a handler, which reads the request's XML, refuses what
 * it cannot use and otherwise appends to `sent` or `acknowledged`. Texts to drivers also go to the
 * `toDriver` callback when one is set. The list store is touched in two cases: an accepted log-off
 * and an acknowledged driver message. The job store is optional and serves just the lookup of a
 * job's numbers.
 */
#include "devserver/MessagingServer.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/JobStore.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace devserver {

namespace {

const QString kMobile = QStringLiteral("brelvinmobile");
const QString kMessagingModule = QStringLiteral("despatch");

QString Attr(const pugi::xml_node &e, const char *name)
{
    return XMLGetNodeRawString(e, QLatin1StringView(name));
}

Reply Success(const char *element)
{
    return Reply::zel(QStringLiteral("<%1 STATUS=\"SUCCESS\"/>").arg(QLatin1StringView(element)));
}

// Builds the reply through pugixml rather than by string formatting, so that special characters in
// the reason are escaped when it is written out.
Reply Refused(const char *element, const QString &reason)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child(element);
    e.append_attribute("STATUS").set_value("FAILED");
    e.append_attribute("ERROR").set_value(reason.toUtf8().constData());
    return Reply::xml(doc);
}

}

MessagingServer::MessagingServer(DespatchListStore &store, JobStore *jobs) : m_store(store), m_jobs(jobs) {}

// The handlers capture `this`, so this object must live as long as the server can still dispatch
// requests to them.
void MessagingServer::install(DevServer &server)
{
    server.registerHandler(kMobile, QStringLiteral("sendmessage"), [this](const Request &r) { return sendMessage(r); });
    server.registerHandler(kMobile, QStringLiteral("broadcastmessage"), [this](const Request &r) { return broadcast(r); });
    server.registerHandler(kMessagingModule, QStringLiteral("sms"), [this](const Request &r) { return sms(r); });
    server.registerHandler(kMessagingModule, QStringLiteral("job"), QStringLiteral("smsnumbers"),
                           [this](const Request &r) { return smsNumbers(r); });
    server.registerHandler(kMessagingModule, QStringLiteral("drmsg"), [this](const Request &r) { return acknowledge(r); });
}

// The driver number is checked before anything is recorded, so a refused text leaves no trace in
// `sent` and never reaches `toDriver`.
Reply MessagingServer::sendMessage(const Request &r)
{
    const pugi::xml_node e = r.commandElement();
    const int drno = XMLGetNodeInteger(e, u"driver");
    if (drno <= 0)
        return Refused("sendmessage", QStringLiteral("No such driver"));
    const QString text = Attr(e, "message");
    sent.append({QStringLiteral("sendmessage"), QString::number(drno), text, Attr(e, "username")});
    if (toDriver)
        toDriver(drno, text, Attr(e, "username"));
    // The mobile takes an accepted log-off request at its word.
    if (text.startsWith(QLatin1String("!accept!")))
        m_store.setLoggedOn(drno, false);
    return Success("sendmessage");
}

Reply MessagingServer::broadcast(const Request &r)
{
    // The drivers and the text sit in a nested element of the same name as the command, not on the
    // command element itself.
    const pugi::xml_node inner = XMLFindChild(r.commandElement(), u"broadcastmessage");
    if (!inner)
        return Refused("broadcastmessage", QStringLiteral("No message"));
    QStringList drivers;
    for (pugi::xml_node d = XMLFindChild(inner, u"driver"); d; d = XMLNextSibling(d, u"driver"))
        drivers << Attr(d, "drno");
    if (drivers.isEmpty())
        return Refused("broadcastmessage", QStringLiteral("No drivers"));
    // A broadcast makes one entry however many drivers it names: drivers 12 and 15 are kept as "12
    // 15". Numbers that are not positive stay in this entry, but the loop below passes them over.
    sent.append({QStringLiteral("broadcastmessage"), drivers.join(QLatin1Char(' ')), Attr(inner, "message"), Attr(inner, "username")});
    if (toDriver)
        for (const QString &d : std::as_const(drivers))
            if (d.trimmed().toInt() > 0)
                toDriver(d.trimmed().toInt(), Attr(inner, "message"), Attr(inner, "username"));
    return Success("broadcastmessage");
}

// Takes several `sms` elements in one request and stops at the first without a phone number. Those
// before it are already in `sent` by then, so a refusal does not undo them. A request with no such
// element succeeds.
Reply MessagingServer::sms(const Request &r)
{
    for (pugi::xml_node e = XMLFindChild(r.root(), u"sms"); e; e = XMLNextSibling(e, u"sms")) {
        if (Attr(e, "phone").trimmed().isEmpty())
            return Refused("sms", QStringLiteral("No phone number"));
        sent.append({QStringLiteral("sms"), Attr(e, "driver"), Attr(e, "text"), Attr(e, "optr")});
    }
    return Success("sms");
}

Reply MessagingServer::smsNumbers(const Request &r)
{
    const pugi::xml_node e = r.commandElement();
    const int book = XMLGetNodeInteger(e, u"book");
    const int bday = XMLGetNodeInteger(e, u"bday");
    const pugi::xml_node booking = m_jobs ? m_jobs->booking(book, bday) : pugi::xml_node();
    // Without a job store any positive book number is accepted, and the null booking leads to the
    // plain "Caller" entry and no driver entry.
    if (book <= 0 || (m_jobs && !booking))
        return Refused("job", QStringLiteral("No such job"));
    pugi::xml_document doc;
    pugi::xml_node job = doc.append_child("zel").append_child("job");
    job.append_attribute("STATUS").set_value("SUCCESS");
    const auto number = [&](const QString &n, const QString &desc) {
        pugi::xml_node s = job.append_child("sms");
        s.append_attribute("number").set_value(n.toUtf8().constData());
        s.append_attribute("desc").set_value(desc.toUtf8().constData());
    };
    const QString caller = booking ? Attr(booking, "caller") : QString();
    // The numbers are made up from the book number, so the same job gets the same ones each time.
    // Book 1234 gives "0400001234" here and "02 90001234" for the receiver; the remainder keeps
    // longer book numbers within the digits available.
    number(QStringLiteral("04%1").arg(book % 100000000, 8, 10, QLatin1Char('0')),
           caller.isEmpty() ? QStringLiteral("Caller") : QStringLiteral("Caller %1").arg(caller));
    number(QStringLiteral("02 9%1").arg(book % 10000000, 7, 10, QLatin1Char('0')), QStringLiteral("Receiver"));
    // A driver entry is added only when the booking is allocated; driver 57 gives "0400000057".
    if (const int drno = booking ? XMLGetNodeInteger(booking, u"allocatedTo") : 0; drno > 0)
        number(QStringLiteral("04%1").arg(drno, 8, 10, QLatin1Char('0')), QStringLiteral("Driver %1").arg(drno));
    return Reply::xml(doc);
}

// One request may acknowledge several messages. Id 12 with subid 3 is noted as "12/3", and a
// repeated acknowledgement is noted again.
Reply MessagingServer::acknowledge(const Request &r)
{
    for (pugi::xml_node e = XMLFindChild(r.root(), u"drmsg"); e; e = XMLNextSibling(e, u"drmsg")) {
        const int id = XMLGetNodeInteger(e, u"id");
        const int subid = XMLGetNodeInteger(e, u"subid");
        acknowledged << QStringLiteral("%1/%2").arg(id).arg(subid);
        m_store.deleteDriverItem(QStringLiteral("drmsg"), id, subid);
    }
    return Success("drmsg");
}

}
