/*
 * Turns requests about whole jobs into calls on the job store and writes the store's answers back
 * as XML. Each handler finds its request element, checks it, and fills a ReplyDoc; a request that
 * cannot be carried out is answered with an element marked as an error, so the console gets a
 * reply either way. Quotes and pay pricing share priceStops and leave the store's jobs as they
 * are, while adding, replacing and saving times or return minutes change them. Stops are addressed
 * by position: 0 is the pickup and 1 the first delivery. The query list is filled separately, from
 * the queries held at that moment.
 */
#include "devserver/JobHandlers.h"

#include "devserver/DevServer.h"
#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

namespace devserver {

namespace {

// A reply document <zel/> and its root.
struct ReplyDoc {
    pugi::xml_document doc;
    // Its initialiser appends to doc, so doc has to be declared first.
    pugi::xml_node zel = doc.append_child("zel");

    pugi::xml_node add(const char *name) { return zel.append_child(name); }
    Reply reply() const { return Reply::xml(doc); }
};

// An answer element marked as an error.
void markRefused(pugi::xml_node e, const QString &why)
{
    XMLSetAttribute(e, "command", QStringLiteral("ERROR"));
    XMLSetAttribute(e, "STATUS", QStringLiteral("FAILED"));
    XMLSetAttribute(e, "ERROR", why);
}

// The answer to a request the server cannot carry out: its element marked as an error.
Reply refuse(const Request &r, const QString &why, const char *element = nullptr)
{
    // Builds a fresh document, so a caller may give up a half-filled reply of its own and return
    // this one instead. element is passed where the request's first element can be `version` but
    // the answer must be named otherwise.
    ReplyDoc d;
    markRefused(d.add(element ? element : r.element.toUtf8().constData()), why);
    return d.reply();
}

// Service lines carry whole cents without a decimal point: 2500 stands for 25.00.
QString cents(qint64 value)
{
    return QString::number(value);
}

// The stops of a booking element, the pickup first.
std::vector<pugi::xml_node> stopsOf(const pugi::xml_node &booking)
{
    // The position in the result is the stop number used in the answers. A null booking gives an
    // empty result, which callers use as their test for an unknown job. The nodes point into the
    // booking's own document, so writing to them changes that booking.
    std::vector<pugi::xml_node> stops;
    for (pugi::xml_node n = booking.first_child(); n; n = n.next_sibling())
        if (JobStore::isStop(n))
            stops.push_back(n);
    return stops;
}

// The delivery stops of a written job priced line by line; the driver pay
// goes out as `pay`, and as `dpay` too when payAsDpay.
void priceStops(const JobStore &store, const pugi::xml_node &written, pugi::xml_node into, int payPercent,
                bool withPay, bool payAsDpay)
{
    const std::vector<pugi::xml_node> stops = stopsOf(written);
    // The loop starts at 1 because the pickup carries no priced lines; the first delivery goes out
    // as `stopno` 1.
    for (std::size_t i = 1; i < stops.size(); ++i) {
        pugi::xml_node stopEl = into.append_child("stopaddress");
        XMLSetAttribute(stopEl, "stopno", XMLGetString(int(i)));
        int line = 0;
        for (pugi::xml_node sv = XMLFindChild(stops[i], "service"); sv; sv = XMLNextSibling(sv, "service"), ++line) {
            const QString code = XMLGetNodeString(sv, "code");
            const double units = XMLGetNodeDouble(sv, "units");
            // For example, WT with 40 units at 50 cents and 60 percent pay gives fee 2000, gst
            // 200, levy 40, levygst 4 and pay 1200. A code without a rate still gets its line,
            // with number 0 and an empty name and basis.
            const JobStore::Price p = store.price(code, units, payPercent);
            pugi::xml_node out = stopEl.append_child("service");
            // The line's own number where it has one: a line left out (one
            // without a rate) leaves a gap the console keeps.
            XMLSetAttribute(out, "servno", XMLHasAttribute(sv, "servno") ? XMLGetNodeString(sv, "servno") : XMLGetString(line));
            XMLSetAttribute(out, "number", XMLGetString(p.rate ? p.rate->rateno : 0));
            XMLSetAttribute(out, "code", code);
            XMLSetAttribute(out, "name", p.rate ? p.rate->desc : QString());
            XMLSetAttribute(out, "basis", p.rate ? QString(p.rate->basis) : QString());
            // Units go back as the text that was written, so pricing them as a number does not
            // change how they look.
            XMLSetAttribute(out, "units", XMLGetNodeString(sv, "units"));
            XMLSetAttribute(out, "dunits", XMLGetNodeString(sv, "dunits"));
            XMLSetAttribute(out, "fee", cents(p.fee));
            XMLSetAttribute(out, "schfee", cents(p.fee));
            XMLSetAttribute(out, "gst", cents(p.gst));
            XMLSetAttribute(out, "levy", cents(p.levy));
            XMLSetAttribute(out, "levygst", cents(p.levygst));
            if (withPay)
                XMLSetAttribute(out, "pay", cents(p.pay));
            if (payAsDpay)
                XMLSetAttribute(out, "dpay", cents(p.pay));
        }
    }
}

// The load opens with a `version` element; the `booking` element follows it.
Reply loadBooking(const JobStore &store, const Request &r)
{
    // The booking is found by name because `version` may stand before it, and for the same reason
    // a refusal names its element outright.
    const pugi::xml_node req = XMLFindChild(r.root(), "booking");
    if (XMLGetNodeString(req, "command").compare(u"STATUS", Qt::CaseInsensitive) != 0)
        return refuse(r, QStringLiteral("Unknown command"), "booking");
    const pugi::xml_node job = store.booking(XMLGetNodeInteger(req, "book"), JobDayFromDate(XMLGetNodeDate(req, "bday")));
    if (!job)
        return refuse(r, QStringLiteral("Job not found"), "booking");
    ReplyDoc d;
    pugi::xml_node version = d.add("version");
    XMLSetAttribute(version, "version", QStringLiteral("1.0"));
    // The status attributes go on a copy, so they do not end up in the stored booking.
    pugi::xml_node b = d.zel.append_copy(job);
    XMLSetAttribute(b, "STATUS", QStringLiteral("SUCCESS"));
    XMLSetAttribute(b, "command", QStringLiteral("STATUS"));
    return d.reply();
}

Reply addBooking(JobStore &store, const Request &r)
{
    const pugi::xml_node req = r.commandElement();
    ReplyDoc d;
    pugi::xml_node answer = d.add("booking");
    // The first problem found is the one reported, and nothing is stored unless both checks pass.
    QString problem;
    if (!store.customer(XMLGetNodeString(req, "cust")))
        problem = QStringLiteral("Unknown customer");
    else if (stopsOf(req).size() < 2)
        problem = QStringLiteral("A job needs a pickup and a delivery");
    if (!problem.isEmpty()) {
        XMLSetAttribute(answer, "status", QStringLiteral("FAILED"));
        XMLSetAttribute(answer, "message", problem);
        return d.reply();
    }
    // The store chooses the job number, and the answer returns it to the console.
    const int book = store.addBooking(req, JobDayFromDate(XMLGetNodeDate(req, "bday")), XMLGetNodeString(req, "operator"),
                                      XMLGetNodeString(req, "despnote"));
    XMLSetAttribute(answer, "status", QStringLiteral("BOOKED"));
    XMLSetAttribute(answer, "book", XMLGetString(book));
    return d.reply();
}

Reply quote(const JobStore &store, const Request &r)
{
    const pugi::xml_node req = r.commandElement();
    if (!store.customer(XMLGetNodeString(req, "cust")))
        return refuse(r, QStringLiteral("Unknown customer"));
    ReplyDoc d;
    pugi::xml_node b = d.add("booking");
    XMLSetAttribute(b, "STATUS", QStringLiteral("SUCCESS"));
    XMLSetAttribute(b, "command", r.command());
    // Both quote commands are priced alike, with pay at 60 percent and no `dpay`; only the command
    // echoed above differs. Nothing is stored.
    priceStops(store, req, b, 60, true, false);
    return d.reply();
}

Reply replaceJob(JobStore &store, const Request &r)
{
    const pugi::xml_node req = r.commandElement();
    const int book = XMLGetNodeInteger(req, "book");
    const int day = JobDayFromDate(XMLGetNodeDate(req, "bday"));
    ReplyDoc d;
    pugi::xml_node answer = d.add("job");
    XMLSetAttribute(answer, "command", QStringLiteral("replace"));
    XMLSetAttribute(answer, "book", XMLGetString(book));
    const pugi::xml_node written = XMLFindChild(req, "booking");
    // The order matters: the store is asked to replace the job only after a `booking` element with
    // at least two stops was found, so a request that fails those checks leaves the stored job
    // untouched.
    if (!written || stopsOf(written).size() < 2 || !store.replaceBooking(book, day, written)) {
        XMLSetAttribute(answer, "STATUS", QStringLiteral("FAILURE"));
        XMLSetAttribute(answer, "message", written ? QStringLiteral("Job not found") : QStringLiteral("No booking"));
        return d.reply();
    }
    XMLSetAttribute(answer, "STATUS", QStringLiteral("SUCCESS"));
    return d.reply();
}

Reply pricePay(const JobStore &store, const Request &r)
{
    // An empty command is a valid one here, and the handler is registered without a command, so
    // all the choosing is done in this method.
    const pugi::xml_node req = r.commandElement();
    const QString command = r.command().toLower();
    ReplyDoc d;
    pugi::xml_node answer = d.add("pricepay");
    XMLSetAttribute(answer, "STATUS", QStringLiteral("SUCCESS"));
    XMLSetAttribute(answer, "command", command);
    // The two commands differ in the driver's share: a fee of 2500 gives pay 1500 with `price` and
    // 1750 with `priceglimstrow`. The stops are read straight from the request, not from a stored
    // job.
    if (command == QLatin1String("price") || command == QLatin1String("priceglimstrow")) {
        priceStops(store, req, answer, command == QLatin1String("price") ? 60 : 70, true, true);
        return d.reply();
    }
    if (command.isEmpty()) {
        // The manifest docket's re-price: its lines priced as they stand.
        for (pugi::xml_node sv = XMLFindChild(req, "service"); sv; sv = XMLNextSibling(sv, "service")) {
            // The docket names its fields differently: `abbrev` is the code and `qty` the units.
            // `rateno` is handed back as it came, not looked up again.
            const QString code = XMLGetNodeString(sv, "abbrev");
            const JobStore::Price p = store.price(code, XMLGetNodeDouble(sv, "qty"));
            pugi::xml_node line = answer.append_child("service");
            XMLSetAttribute(line, "abbrev", code);
            XMLSetAttribute(line, "rateno", XMLGetNodeString(sv, "rateno"));
            XMLSetAttribute(line, "fee", XMLGetString(int(p.fee)));
            XMLSetAttribute(line, "pay", XMLGetString(int(p.pay)));
        }
        return d.reply();
    }
    // The success already written to answer is dropped here, because refuse starts its own
    // document.
    if (command != QLatin1String("load"))
        return refuse(r, QStringLiteral("Unknown command"));
    // A manifest's docket is priced on job 999999, which is no booking: it
    // has no pay stored until the docket is made.
    if (XMLGetNodeInteger(req, "book") == 999999)
        return d.reply();
    // `bday` is the job day number in this request, not a date as in the booking load.
    const pugi::xml_node job = store.booking(XMLGetNodeInteger(req, "book"), XMLGetNodeInteger(req, "bday"));
    if (!job)
        return refuse(r, QStringLiteral("Job not found"));
    const std::vector<pugi::xml_node> stops = stopsOf(job);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        pugi::xml_node stopEl = answer.append_child("stopaddress");
        XMLSetAttribute(stopEl, "stopno", XMLGetString(int(i)));
        // The lines are copied as stored, not priced again, so fees and pay changed by hand come
        // back as they were saved.
        for (pugi::xml_node sv = XMLFindChild(stops[i], "service"); sv; sv = XMLNextSibling(sv, "service"))
            stopEl.append_copy(sv);
    }
    return d.reply();
}

Reply stopTimes(JobStore &store, const Request &r)
{
    ReplyDoc d;
    // One request may hold several `stoptime` elements. Each gets its own answer in the same
    // order, and an unknown stop marks only its own answer before the loop goes on.
    for (pugi::xml_node el = XMLFindChild(r.root(), "stoptime"); el; el = XMLNextSibling(el, "stoptime")) {
        const int stopid = XMLGetNodeInteger(el, "stopid");
        // The command `stoptime` saves; other commands only read. The two forms name the kind of
        // time differently, `kind` when saving and `type` when reading.
        const bool save = XMLGetNodeString(el, "command").compare(u"stoptime", Qt::CaseInsensitive) == 0;
        const QString kind = XMLGetNodeString(el, save ? "kind" : "type");
        pugi::xml_node out = d.add("stoptime");
        if (!store.bookingOfStop(stopid)) {
            markRefused(out, QStringLiteral("Unknown stop"));
            continue;
        }
        if (save)
            store.setExtraTime(stopid, kind, XMLGetNodeDateTime(el, "time"));
        // The time is read back after a save, so the answer shows what the store now holds; a time
        // saved as unset was removed and comes back empty.
        const QDateTime t = store.extraTime(stopid, kind);
        XMLSetAttribute(out, "STATUS", QStringLiteral("SUCCESS"));
        XMLSetAttribute(out, "stopid", XMLGetString(stopid));
        XMLSetAttribute(out, "type", kind);
        XMLSetAttribute(out, "time", t.isValid() ? XMLGetStringDateTime(t, true) : QString());
    }
    return d.reply();
}

Reply returnTimes(const JobStore &store, const Request &r)
{
    const pugi::xml_node req = r.commandElement();
    const pugi::xml_node job = store.booking(XMLGetNodeInteger(req, "book"), XMLGetNodeInteger(req, "bday"));
    const std::vector<pugi::xml_node> stops = stopsOf(job);
    // An unknown job has no stops and ends here too. From this point stops[1] exists.
    if (stops.size() < 2)
        return refuse(r, QStringLiteral("Job not found"));
    const bool save = r.command().compare(QLatin1String("save"), Qt::CaseInsensitive) == 0;
    if (!save && r.command().compare(QLatin1String("load"), Qt::CaseInsensitive) != 0)
        return refuse(r, QStringLiteral("Unknown command"));

    // Only the first delivery's lines take part, and `line` in the request and the answer is the
    // position in this list.
    std::vector<pugi::xml_node> lines;
    for (pugi::xml_node sv = XMLFindChild(stops[1], "service"); sv; sv = XMLNextSibling(sv, "service"))
        lines.push_back(sv);
    ReplyDoc d;
    pugi::xml_node answer = d.add("returntime");
    XMLSetAttribute(answer, "STATUS", QStringLiteral("SUCCESS"));
    if (save) {
        for (pugi::xml_node s = req.first_child(); s; s = s.next_sibling()) {
            const int line = XMLGetNodeInteger(s, "line");
            // Other elements and line numbers outside the list are passed over, and the rest are
            // still saved.
            if (!XMLNameIs(s, "serv") || line < 0 || line >= int(lines.size()))
                continue;
            // These nodes belong to the stored booking, so this writes the minutes into the job
            // itself. No separate save is needed.
            XMLSetAttribute(lines[std::size_t(line)], "preturn", XMLGetNodeString(s, "pickup"));
            XMLSetAttribute(lines[std::size_t(line)], "creturn", XMLGetNodeString(s, "drop"));
        }
        return d.reply();
    }
    // Hourly lines without saved minutes get the server's own estimate.
    for (std::size_t j = 0; j < lines.size(); ++j) {
        // Lines of another basis are left out, but j still counts them, so `line` matches what a
        // later save expects.
        if (XMLGetNodeChar(lines[j], "basis") != QLatin1Char('T'))
            continue;
        pugi::xml_node s = answer.append_child("serv");
        XMLSetAttribute(s, "line", XMLGetString(int(j)));
        if (XMLHasAttribute(lines[j], "preturn"))
            XMLSetAttribute(s, "pickup", XMLGetNodeString(lines[j], "preturn"));
        else
            XMLSetAttribute(s, "pickupcalc", QStringLiteral("10"));
        if (XMLHasAttribute(lines[j], "creturn"))
            XMLSetAttribute(s, "drop", XMLGetNodeString(lines[j], "creturn"));
        else
            XMLSetAttribute(s, "dropcalc", QStringLiteral("20"));
    }
    return d.reply();
}

}

Reply customerDetails(const JobStore &store, const Request &r)
{
    const pugi::xml_node c = store.customer(r.attribute(QStringLiteral("clno")));
    if (!c || r.attribute(QStringLiteral("type")).compare(QLatin1String("details"), Qt::CaseInsensitive) != 0)
        return refuse(r, QStringLiteral("Customer not found"));
    ReplyDoc d;
    // The status is set on the copy that append_copy returns, not on the stored customer.
    XMLSetAttribute(d.zel.append_copy(c), "STATUS", QStringLiteral("SUCCESS"));
    return d.reply();
}

void installJobHandlers(DevServer &server, JobStore &store)
{
    const QString booking = QStringLiteral("booking");
    const QString despatch = QStringLiteral("despatch");
    server.registerHandler(booking, QStringLiteral("version"), [&store](const Request &r) { return loadBooking(store, r); });
    server.registerHandler(booking, booking, QStringLiteral("STATUS"), [&store](const Request &r) { return loadBooking(store, r); });
    server.registerHandler(booking, booking, QStringLiteral("ADD"), [&store](const Request &r) { return addBooking(store, r); });
    // One handler serves both commands and echoes the one that was asked.
    for (const char *command : {"QUOTE", "QUOTEWITHDPAY"})
        server.registerHandler(booking, booking, QString::fromLatin1(command), [&store](const Request &r) { return quote(store, r); });
    server.registerHandler(despatch, QStringLiteral("job"), QStringLiteral("replace"),
                           [&store](const Request &r) { return replaceJob(store, r); });
    server.registerHandler(despatch, QStringLiteral("pricepay"), [&store](const Request &r) { return pricePay(store, r); });
    server.registerHandler(despatch, QStringLiteral("stoptime"), [&store](const Request &r) { return stopTimes(store, r); });
    server.registerHandler(despatch, QStringLiteral("returntime"), [&store](const Request &r) { return returnTimes(store, r); });
    server.registerHandler(QStringLiteral("customer"), QStringLiteral("customer"),
                           [&store](const Request &r) { return customerDetails(store, r); });
}

void publishQueries(ListServer &lists, const JobStore &store)
{
    // The list gets the queries the store holds now; one added later appears only after another
    // call.
    QList<ListItem> items;
    for (const JobStore::QueryRecord &q : store.queries())
        items.append({QStringLiteral("Insert"), q.id, q.subid, q.xml});
    lists.setListItems(QStringLiteral("query"), items);
}

}
