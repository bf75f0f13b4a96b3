/*
 * Holds a stop order per driver and mirrors each one to the list "seq" as a device record. `seed`
 * derives the first orders from the despatch list's allocated jobs and replaces the whole list;
 * afterwards a re-sequence request supplies an order and an optimise request computes one, and
 * both go through `publish`. That keeps the stored order and the pushed record in step. The list
 * server and the store are held by reference and must outlive this object.
 */
#include "devserver/StopSequenceServer.h"

#include "devserver/DespatchListStore.h"

#include <QXmlStreamWriter>

#include <utility>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace devserver {

namespace stopsequenceserver {

struct OpenStop {
    int stopid = 0;
    int book = 0;
    int index = 0; // 0: the pickup
    double lat = 0, lng = 0;
};

struct DriverWork {
    QString allocated; // ddmmyyyyhhnn of the job's allocation
    int book = 0;
    std::vector<OpenStop> stops;
};

// "ddmmyyyyhhnn" as a sortable "yyyymmddhhnn".
QString SortableTime(const QString &t)
{
    // Moves year and month to the front so that plain text comparison orders by time:
    // "010220301545" becomes "203002011545". Anything after the twelfth character is dropped, and
    // a shorter text is returned unchanged.
    return t.size() >= 12 ? t.mid(4, 4) + t.mid(2, 2) + t.left(2) + t.mid(8, 4) : t;
}

// A stop is open while it has no `timeld`. The first child is the job's pickup and also closes
// once `timep` is set, either on the job or on that stop.
std::vector<OpenStop> OpenStops(const ListRecord &job)
{
    std::vector<OpenStop> out;
    const bool pickedUp = !job.value(QStringLiteral("timep")).isEmpty();
    for (int i = 0; i < job.children.size(); ++i) {
        pugi::xml_document doc;
        const QByteArray xml = job.children[i].toUtf8();
        // A child that does not parse is skipped, but `i` still advances, so the stops after it
        // keep their true index.
        if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
            continue;
        const pugi::xml_node s = doc.document_element();
        if (!s.attribute("timeld").empty() || (i == 0 && (pickedUp || !s.attribute("timep").empty())))
            continue;
        out.push_back({s.attribute("stopid").as_int(), job.number(QStringLiteral("book")), i,
                       s.attribute("lat").as_double(), s.attribute("long").as_double()});
    }
    return out;
}

// Groups jobs that have a driver and an allocation time and are not in box B. Jobs with no open
// stop are left out, so each driver in the result has at least one job and each job at least one
// stop.
std::map<int, std::vector<DriverWork>> WorkByDriver(const DespatchListStore &store)
{
    std::map<int, std::vector<DriverWork>> work;
    for (const ListRecord &job : store.jobs(QStringLiteral("joblist"))) {
        const int drno = job.number(QStringLiteral("driver"));
        if (drno <= 0 || job.value(QStringLiteral("timea")).isEmpty()
            || job.value(QStringLiteral("box")).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
            continue;
        DriverWork w{SortableTime(job.value(QStringLiteral("timea"))), job.number(QStringLiteral("book")), OpenStops(job)};
        if (!w.stops.empty())
            work[drno].push_back(std::move(w));
    }
    // The sort is stable: jobs allocated in the same minute keep their order in the list.
    for (auto &[drno, jobs] : work)
        std::stable_sort(jobs.begin(), jobs.end(), [](const DriverWork &a, const DriverWork &b) {
            return a.allocated < b.allocated;
        });
    return work;
}

// Treats the area as flat and shrinks the longitude difference by the cosine of the latitude; at
// latitude 60 a degree of longitude counts about half. The result is in degrees and serves for
// comparing distances only.
double Distance(double lat1, double lng1, double lat2, double lng2)
{
    return std::hypot(lat1 - lat2, (lng1 - lng2) * std::cos(lat1 * 3.14159265 / 180));
}

// The device details are made up from the driver number, so a driver shows the same ones each
// time. `drno` must not be negative, since it indexes the arrays; the callers pass only positive
// numbers.
QString DeviceRecord(int drno, const std::vector<int> &stopids)
{
    static const char *const carriers[] = {"Telstra", "Optus", "Vodafone"};
    static const char devices[] = {'A', 'I', 'W', 'A'};
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("seq"));
    // Gives 35 to 99 percent: driver 12 has 84 % 65 = 19, so 54%.
    w.writeAttribute(QStringLiteral("battery"), QStringLiteral("%1%").arg(35 + drno * 7 % 65));
    w.writeAttribute(QStringLiteral("carrier"), QString::fromLatin1(carriers[drno % 3]));
    w.writeAttribute(QStringLiteral("device"), QString(QChar::fromLatin1(devices[drno % 4])));
    for (int id : stopids) {
        w.writeStartElement(QStringLiteral("stop"));
        w.writeAttribute(QStringLiteral("stopid"), QString::number(id));
        w.writeEndElement();
    }
    w.writeEndElement();
    return xml;
}

// An empty failure text means success; the callers rely on this by passing the reason they have
// gathered, or an empty string.
Reply Answer(const char *element, const QString &failure)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QString::fromLatin1(element));
    w.writeAttribute(QStringLiteral("status"), failure.isEmpty() ? QStringLiteral("SUCCESS") : QStringLiteral("FAILED"));
    if (!failure.isEmpty())
        w.writeAttribute(QStringLiteral("ERROR"), failure);
    w.writeEndElement();
    return Reply::zel(xml);
}

}

StopSequenceServer::StopSequenceServer(ListServer &lists, DespatchListStore &store) : m_lists(lists), m_store(store) {}

void StopSequenceServer::seed()
{
    using namespace stopsequenceserver;
    m_sequences.clear();
    QList<ListItem> items;
    for (const auto &[drno, jobs] : WorkByDriver(m_store)) {
        std::vector<int> ids;
        // With three jobs the first two are taken and the latest allocated is held back; a single
        // job is taken as it is.
        const size_t taken = jobs.size() > 1 ? jobs.size() - 1 : jobs.size();
        for (size_t j = 0; j < taken; ++j)
            for (const OpenStop &s : jobs[j].stops)
                ids.push_back(s.stopid);
        m_sequences[drno] = ids;
        items.append(ListItem{QStringLiteral("Insert"), 0, drno, DeviceRecord(drno, ids)});
    }
    // Sets the list in one step, unlike `publish`, which pushes a single driver's record.
    m_lists.setListItems(QStringLiteral("seq"), items);
}

std::vector<int> StopSequenceServer::sequence(int drno) const
{
    const auto it = m_sequences.find(drno);
    return it == m_sequences.end() ? std::vector<int>() : it->second;
}

void StopSequenceServer::publish(int drno, const std::vector<int> &stopids)
{
    m_sequences[drno] = stopids;
    m_lists.push(QStringLiteral("seq"),
                 ListItem{QStringLiteral("Insert"), 0, drno, stopsequenceserver::DeviceRecord(drno, stopids)});
}

void StopSequenceServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("drivermessage"),
                           [this](const Request &r) { return resequence(r); });
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("optimise"),
                           [this](const Request &r) { return optimise(r); });
}

Reply StopSequenceServer::resequence(const Request &request)
{
    const pugi::xml_node message = request.commandElement();
    const int drno = message.attribute("driver").as_int();
    const pugi::xml_node sequence = message.child("sequence");
    // Taking the reason also clears it, so a planned refusal applies to one request only. It comes
    // before the other checks and hides their reasons.
    QString failure = std::exchange(m_failResequence, QString());
    if (failure.isEmpty() && drno <= 0)
        failure = QStringLiteral("No driver");
    if (failure.isEmpty() && QString::fromUtf8(sequence.attribute("command").value()) != QLatin1String("resequence"))
        failure = QStringLiteral("Unknown driver message");
    if (!failure.isEmpty())
        return stopsequenceserver::Answer("drivermessage", failure);
    std::vector<std::pair<int, int>> placed; // seq, stopid
    for (pugi::xml_node s = sequence.child("stop"); s; s = s.next_sibling("stop"))
        placed.emplace_back(s.attribute("seq").as_int(), s.attribute("stopid").as_int());
    // Pairs compare by seq and then by stopid, so equal seq values are ordered by stopid and not
    // by their place in the request. The pairs (2,40), (1,77), (2,31) give 77, 31, 40.
    std::stable_sort(placed.begin(), placed.end());
    std::vector<int> ids;
    for (const auto &[seq, id] : placed)
        ids.push_back(id);
    // A sequence without stops is accepted and publishes an empty order for the driver.
    publish(drno, ids);
    return stopsequenceserver::Answer("drivermessage", QString());
}

// Repeatedly goes to the nearest stop allowed next, which is quick but need not give the shortest
// route. Starting at latitude 0, with job A's pickup at 3 and drop at 1 and job B's pickup at 2,
// all on one longitude, the order is B's pickup, A's pickup, A's drop: A's drop is nearest at
// first but has to wait.
Reply StopSequenceServer::optimise(const Request &request)
{
    using stopsequenceserver::Distance;
    const pugi::xml_node o = request.commandElement();
    const int drno = o.attribute("driver").as_int();
    QString failure = std::exchange(m_failOptimise, QString());
    if (failure.isEmpty() && drno <= 0)
        failure = QStringLiteral("No driver");
    if (!failure.isEmpty())
        return stopsequenceserver::Answer("optimise", failure);

    // `job` is the position of the job element in the request and only ties a drop to its pickup;
    // `stopno` 1 is the pickup.
    struct Candidate {
        int stopid, job, stopno;
        double lat, lng;
    };
    std::vector<Candidate> left;
    double lat = 0, lng = 0;
    bool placed = false;
    // A `stop` directly under the request is the starting position, not a stop to visit. Longitude
    // is `lon` in this request, whereas the store's stops use `long`.
    if (const pugi::xml_node at = o.child("stop")) {
        lat = at.attribute("lat").as_double();
        lng = at.attribute("lon").as_double();
        placed = true;
    }
    int jobIndex = 0;
    for (pugi::xml_node j = o.child("job"); j; j = j.next_sibling("job"), ++jobIndex)
        for (pugi::xml_node s = j.child("stop"); s; s = s.next_sibling("stop"))
            left.push_back({s.attribute("stopid").as_int(), jobIndex, s.attribute("stopno").as_int(),
                            s.attribute("lat").as_double(), s.attribute("lon").as_double()});
    // Nearest stop next, a job's pickup before its drops.
    std::vector<int> ids;
    while (!left.empty()) {
        size_t best = left.size();
        double bestDistance = std::numeric_limits<double>::max();
        for (size_t i = 0; i < left.size(); ++i) {
            const Candidate &c = left[i];
            // A drop waits only while its pickup is still in `left`. If the request did not
            // include the pickup, the drop is free from the start.
            const bool waitsForPickup = c.stopno > 1 && std::any_of(left.begin(), left.end(), [&](const Candidate &p) {
                return p.job == c.job && p.stopno == 1;
            });
            if (waitsForPickup)
                continue;
            // Without a known position all distances are 0, and because the comparison below is
            // strict, the first allowed stop in the request is chosen.
            const double d = placed ? Distance(lat, lng, c.lat, c.lng) : 0;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        // A waiting drop implies a pickup that may be chosen, so this applies only when no
        // distance compared as smaller, for instance with coordinates that are not numbers. Taking
        // the first stop keeps the index valid and the loop ending.
        if (best == left.size())
            best = 0;
        ids.push_back(left[best].stopid);
        // The chosen stop becomes the position from which the next distances are measured.
        lat = left[best].lat;
        lng = left[best].lng;
        placed = true;
        left.erase(left.begin() + std::ptrdiff_t(best));
    }
    publish(drno, ids);
    return stopsequenceserver::Answer("optimise", QString());
}

}
