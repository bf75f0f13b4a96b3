/*
 * Applies a despatcher's price and pay changes to a stored job. The request names the job and
 * carries service lines; each is matched to a line of the job's delivery stop, filled from the
 * rate and the request, and levied again, and the job is totalled at the end. Nodes from the store
 * are edited in place, so changes take effect as they are made. The store is captured by reference
 * and must outlive the handler.
 */
#include "devserver/TimePriceServer.h"

#include "devserver/DevServer.h"
#include "devserver/JobStore.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

namespace devserver {

namespace {

Reply answer(const QString &status, const QString &message)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("zel").append_child("pricepay");
    XMLSetAttribute(e, "command", QStringLiteral("update"));
    XMLSetAttribute(e, "STATUS", status);
    if (!message.isEmpty())
        XMLSetAttribute(e, "message", message);
    return Reply::xml(doc);
}

pugi::xml_node deliveryStop(const pugi::xml_node &booking)
{
    // Counts only children that are stops, so the second stop is returned whatever other elements
    // lie between; a booking with fewer than two gives an empty node.
    int n = 0;
    for (pugi::xml_node c = booking.first_child(); c; c = c.next_sibling())
        if (JobStore::isStop(c) && n++ == 1)
            return c;
    return {};
}

// The stored line of that number, or a new one at the end.
pugi::xml_node storedLine(pugi::xml_node stop, int servno)
{
    // The number is a position counted from 0, not the stored `servno` attribute. With two lines,
    // 1 returns the second, while 2 or 5 alike append a third.
    int k = 0;
    for (pugi::xml_node s = XMLFindChild(stop, "service"); s; s = XMLNextSibling(s, "service"), ++k)
        if (k == servno)
            return s;
    return stop.append_child("service");
}

Reply update(JobStore &store, const Request &r)
{
    const pugi::xml_node req = r.commandElement();
    const pugi::xml_node job =
        store.booking(XMLGetNodeInteger(req, "book"), JobDayFromYearFirst(XMLGetNodeInteger(req, "bday")));
    const pugi::xml_node stop = deliveryStop(job);
    // An unknown job and a job without a delivery stop get the same answer, before anything is
    // changed.
    if (!job || !stop)
        return answer(QStringLiteral("FAILURE"), QStringLiteral("Job not found"));

    pugi::xml_node written;
    // The request numbers stops from 0, so `stopno` 1 is the delivery stop found above.
    for (pugi::xml_node s = XMLFindChild(req, "stopaddress"); s; s = XMLNextSibling(s, "stopaddress"))
        if (XMLGetNodeInteger(s, "stopno") == 1)
            written = s;
    for (pugi::xml_node w = XMLFindChild(written, "service"); w; w = XMLNextSibling(w, "service")) {
        const QString code = XMLGetNodeString(w, "code");
        const JobStore::Rate *rate = store.rate(code);
        if (!rate)
            return answer(QStringLiteral("FAILURE"), QStringLiteral("Unknown rate ") + code);
        pugi::xml_node line = storedLine(stop, XMLGetNodeInteger(w, "servno"));
        // The old fee and the old code must be read here, before the lines below overwrite them:
        // `relevy` needs the former and the pay rule the latter.
        const QString feeBefore = XMLGetNodeString(line, "fee");
        // A line just appended has no `pay`, so it never counts as the same service.
        const bool sameService = XMLHasAttribute(line, "pay")
                                 && XMLGetNodeString(line, "code").compare(rate->code, Qt::CaseInsensitive) == 0;
        XMLSetAttribute(line, "servno", XMLGetNodeString(w, "servno"));
        XMLSetAttribute(line, "number", QString::number(rate->rateno));
        // Stores the code as the rate spells it, not as the request typed it.
        XMLSetAttribute(line, "code", rate->code);
        XMLSetAttribute(line, "name", rate->desc);
        XMLSetAttribute(line, "basis", QString(rate->basis));
        for (const char *name : {"units", "dunits", "schfee", "fee", "gst", "cstart", "cfinish", "dstart", "dfinish",
                                 "dbreak", "cbreak"})
            XMLSetAttribute(line, name, XMLGetNodeString(w, name));
        // A pay of 0 is a pay not given (the console sends it for a pay the
        // despatcher was not shown): the line keeps the pay it has, and a
        // service new on the line takes its rate's pay.
        qint64 pay = XMLGetNodeInteger(w, "dpay");
        // With a stored pay of 1250, a sent pay of 0 leaves 1250 if the code is unchanged, and a
        // sent 900 replaces it. With a changed code and 0, the pay is priced from the new rate and
        // the units sent.
        if (pay <= 0 && sameService)
            pay = XMLGetNodeString(line, "pay").toLongLong();
        else if (pay <= 0)
            pay = store.price(code, XMLGetNodeDouble(w, "units")).pay;
        // Both attributes get the settled pay; `pay` is the one read back by the next update.
        XMLSetAttribute(line, "dpay", QString::number(pay));
        XMLSetAttribute(line, "pay", QString::number(pay));
        // The save carries no levy: a line priced anew is levied anew.
        JobStore::relevy(line, feeBefore);
    }
    // Runs after the loop so that the total is taken once, with every line in its final state.
    JobStore::totalPrice(job);
    return answer(QStringLiteral("SUCCESS"), QString());
}

}

void TimePriceServer::install(DevServer &server, JobStore &store)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("pricepay"), QStringLiteral("update"),
                           [&store](const Request &r) { return update(store, r); });
}

}
