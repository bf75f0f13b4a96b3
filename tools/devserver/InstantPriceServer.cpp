#include "devserver/InstantPriceServer.h"

#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/JobStore.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <optional>

namespace devserver {

namespace {

// What the grid sent, as the server reads it.
struct InstantEdit {
    int puwt = 0, delwt = 0, pieces = 0, weight = 0, minutes = 0;
    QDateTime start, finish;
};

QString instantCents(qint64 cents)
{
    return QString::number(cents);
}

// The weight the job's drops carry now.
int bookedWeight(const pugi::xml_node &booking)
{
    int weight = 0, n = 0;
    for (pugi::xml_node stop = booking.first_child(); stop; stop = stop.next_sibling())
        if (JobStore::isStop(stop) && n++ > 0)
            weight += XMLGetNodeInteger(stop, "weight");
    return weight;
}

// The drop's pieces and weight, and its weight lines (when the weight
// changed) and first time line (when the minutes changed) priced again; a
// line the edit leaves as it was keeps its price, one priced by hand too.
// The booking's totals follow.
void applyToBooking(JobStore &store, pugi::xml_node booking, const InstantEdit &e, bool weighed, bool timed)
{
    int n = 0;
    for (pugi::xml_node stop = booking.first_child(); stop; stop = stop.next_sibling()) {
        if (!JobStore::isStop(stop) || n++ == 0)
            continue;
        // The whole job's items and weight are the first drop's; later drops carry none.
        XMLSetAttribute(stop, "pieces", QString::number(n == 2 ? e.pieces : 0));
        XMLSetAttribute(stop, "weight", QString::number(n == 2 ? e.weight : 0));
        if (n != 2)
            continue;
        for (pugi::xml_node line = XMLFindChild(stop, "service"); line; line = XMLNextSibling(line, "service")) {
            const JobStore::Rate *rate = store.rate(XMLGetNodeString(line, "code"));
            if (!rate)
                continue;
            double units = 0;
            if (rate->basis == QLatin1Char('W') && weighed) {
                units = e.weight;
            } else if (rate->basis == QLatin1Char('T') && timed) {
                units = e.minutes;
                timed = false;
            } else {
                continue;
            }
            const QString feeBefore = XMLGetNodeString(line, "fee");
            const JobStore::Price p = store.price(rate->code, units);
            XMLSetAttribute(line, "units", XMLGetString(units));
            XMLSetAttribute(line, "dunits", XMLGetString(units));
            XMLSetAttribute(line, "schfee", instantCents(p.fee));
            XMLSetAttribute(line, "fee", instantCents(p.fee));
            XMLSetAttribute(line, "gst", instantCents(p.gst));
            XMLSetAttribute(line, "pay", instantCents(p.pay));
            XMLSetAttribute(line, "dpay", instantCents(p.pay));
            JobStore::relevy(line, feeBefore);
        }
    }
    JobStore::totalPrice(booking);
}

// The held list job with the values the grid shows that no booking carries.
void applyToLists(DespatchListStore &lists, const QString &list, ListRecord job, const InstantEdit &e)
{
    job.set(QStringLiteral("wtpu"), e.puwt)
        .set(QStringLiteral("wtdel"), e.delwt)
        .set(QStringLiteral("pcs"), e.pieces)
        .set(QStringLiteral("wgt"), e.weight);
    if (e.minutes > 0)
        job.set(QStringLiteral("qty"), e.minutes);
    if (e.start.isValid())
        job.set(QStringLiteral("timeap"), XMLGetStringDateTime(e.start));
    if (e.finish.isValid())
        job.set(QStringLiteral("mobilecompletetime"), XMLGetStringDateTime(e.finish));
    lists.putJob(list, job);
}

}

void InstantPriceServer::install(DevServer &server, JobStore &store)
{
    server.registerHandler(
        QStringLiteral("despatch"), QStringLiteral("instantprice"), QStringLiteral("pelkoprice"),
        [this, &store](const Request &r) {
            const int book = r.attribute(QStringLiteral("book")).toInt();
            const int day = JobDayFromYearFirst(r.attribute(QStringLiteral("bday")).toInt());
            InstantEdit e;
            e.puwt = r.attribute(QStringLiteral("puwt")).toInt();
            e.delwt = r.attribute(QStringLiteral("delwt")).toInt();
            e.pieces = r.attribute(QStringLiteral("pieces")).toInt();
            e.weight = r.attribute(QStringLiteral("weight")).toInt();
            e.minutes = r.attribute(QStringLiteral("qty")).toInt();
            // A time the job does not have comes as the zero day: it stays unset.
            const auto moment = [&r](const char *name) {
                const QDateTime t = XMLTextToZELDateTime(r.attribute(QString::fromLatin1(name)));
                return t.isValid() && t.date().year() > 1900 ? t : QDateTime();
            };
            e.start = moment("start");
            e.finish = moment("finish");
            pugi::xml_document doc;
            pugi::xml_node answer = doc.append_child("zel").append_child("instantprice");
            XMLSetAttribute(answer, "command", QStringLiteral("pelkoprice"));
            const pugi::xml_node booking = store.booking(book, day);
            QString reason;
            if (!booking)
                reason = QStringLiteral("job %1 not found").arg(book);
            else if (e.puwt < 0 || e.delwt < 0 || e.pieces < 0 || e.weight < 0 || e.minutes < 0)
                reason = QStringLiteral("a wait, count, weight or time cannot be negative");
            if (!reason.isEmpty()) {
                XMLSetAttribute(answer, "STATUS", QStringLiteral("FAILED"));
                XMLSetAttribute(answer, "REASON", reason);
                return Reply::xml(doc);
            }
            // What the grid showed tells what the edit changed: the job as the
            // list port holds it now, what the despatch commands did to it included.
            QString list;
            std::optional<ListRecord> held;
            for (const QString &name : {QStringLiteral("joblist"), QStringLiteral("complete")})
                if (!held && m_lists && (held = ListRecord::read(m_lists->heldJob(name, book, day))))
                    list = name;
            const bool weighed = held ? held->number(QStringLiteral("wgt")) != e.weight : e.weight != bookedWeight(booking);
            const bool timed = held && e.minutes > 0 && held->number(QStringLiteral("qty")) != e.minutes;
            applyToBooking(store, booking, e, weighed, timed);
            if (held)
                applyToLists(*m_lists, list, *held, e);
            XMLSetAttribute(answer, "STATUS", QStringLiteral("SUCCESS"));
            return Reply::xml(doc);
        });
}

}
