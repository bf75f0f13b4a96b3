/*
 * Makes up a working day for each driver from the jobs on the server's lists and answers requests
 * about it. Seeding reads the stored job XML into small records, groups them by driver in pickup
 * order and walks a path object through them; the path adds its fixes to the trail server, while
 * the messages are kept here. The registered handlers pick from those messages and build docket
 * records from the completed jobs at each search. Dockets beyond the first batch wait under the
 * session id, so a read continues the latest search of its session.
 */
#include "devserver/TrailDayServer.h"

#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "devserver/TrailServer.h"
#include "devserver/XmlText.h"
#include "link/GeoTools.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace devserver {

namespace {

// One of a driver's jobs as the trail follows it.
struct TrailDayJob {
    int book = 0;
    int bday = 0;
    QDateTime allocated, arrived, pickedUp, completed;
    double fromLat = 0, fromLon = 0, toLat = 0, toLon = 0;
};

constexpr double TrailDayKnotsPerKmh = 1 / 1.852;
// About 102 km/h. It caps only the speed reported with a fix; the positions of a leg follow its
// times whatever speed that implies.
constexpr double TrailDayMaxKnots = 55;
constexpr int TrailDayFixSecs = 120;

// Fills driver and job from a list item's XML and tells whether the trail can use them. Both may
// be partly filled when it returns false, so seed keeps them only on true and starts each item
// with fresh ones.
bool TrailDayJobFrom(const QString &content, int &driver, TrailDayJob &job)
{
    pugi::xml_document doc;
    if (!doc.load_string(content.toUtf8().constData()))
        return false;
    const pugi::xml_node j = doc.document_element();
    driver = XMLGetNodeInteger(j, "driver");
    job.book = XMLGetNodeInteger(j, "book");
    job.bday = XMLGetNodeInteger(j, "bday");
    job.allocated = XMLGetNodeDateTime(j, "timea");
    job.arrived = XMLGetNodeDateTime(j, "timeap");
    job.pickedUp = XMLGetNodeDateTime(j, "timep");
    job.completed = XMLGetNodeDateTime(j, "timec");
    // The first stop is the pickup and the last the drop; stops between them are ignored, and a
    // job with a single stop starts and ends at the same place.
    pugi::xml_node first, last;
    for (pugi::xml_node s = XMLFirstElement(j); s; s = XMLNextElement(s))
        if (XMLNameIs(s, "stop")) {
            if (!first)
                first = s;
            last = s;
        }
    if (!first)
        return false;
    job.fromLat = XMLGetNodeDouble(first, "lat");
    job.fromLon = XMLGetNodeDouble(first, "long");
    job.toLat = XMLGetNodeDouble(last, "lat");
    job.toLon = XMLGetNodeDouble(last, "long");
    // Without a driver or a pickup time there is nothing to place on a trail, and a latitude of
    // exactly 0 counts as a stop without a position. An invalid arrival or completion time is let
    // through, since seed handles both.
    return driver > 0 && job.pickedUp.isValid() && job.fromLat != 0;
}

// Compass heading in whole degrees, 0 to 359, with 0 north and 90 east. It treats the ground as
// flat, shrinking the longitude difference by the cosine of the mean latitude. Due west gives
// atan2(-1, 0), which is -90, and the last line turns that into 270.
int TrailDayBearing(double lat1, double lon1, double lat2, double lon2)
{
    const double y = (lon2 - lon1) * std::cos((lat1 + lat2) / 2 * M_PI / 180);
    const double x = lat2 - lat1;
    if (x == 0 && y == 0)
        return 0;
    const int deg = int(std::lround(std::atan2(y, x) * 180 / M_PI));
    return (deg + 360) % 360;
}

// The fixes of one driver, always later than the last one and never after now.
class TrailDayPath {
public:
    TrailDayPath(TrailServer &trails, int drno, const QDateTime &now, double lat, double lon)
        : m_trails(trails), m_drno(drno), m_now(now), m_lat(lat), m_lon(lon)
    {
    }

    QDateTime last() const { return m_last; }
    double lat() const { return m_lat; }
    double lon() const { return m_lon; }

    void start(const QDateTime &t) { fix(t, m_lat, m_lon, 0, 0); }

    // Drives to the place, arriving at the time, a fix every two minutes.
    void driveTo(double lat, double lon, const QDateTime &arrive)
    {
        // With no time left for the leg, or no fix yet to start from, the position jumps to the
        // place without a fix, so that the following stay is still recorded there.
        if (!m_last.isValid() || arrive <= m_last) {
            m_lat = lat;
            m_lon = lon;
            return;
        }
        const qint64 secs = m_last.secsTo(arrive);
        // Whole steps share the time evenly, so the gap can exceed two minutes: 300 seconds give 2
        // steps of 150 seconds, and anything under 240 gives a single fix on arrival.
        const int steps = int(std::max<qint64>(1, secs / TrailDayFixSecs));
        // The start is copied because every accepted fix moves m_lat, m_lon and m_last, while each
        // step interpolates from where the leg began.
        const double lat0 = m_lat, lon0 = m_lon;
        const double km = haversine_km(lat0, lon0, lat, lon);
        // For example, 10 km in 600 seconds is 60 km/h, or about 32.4 knots. secs is above zero
        // here unless the two times differ by less than a second.
        const double knots = std::min(TrailDayMaxKnots, km / (double(secs) / 3600) * TrailDayKnotsPerKmh);
        const int heading = TrailDayBearing(lat0, lon0, lat, lon);
        const QDateTime from = m_last;
        for (int i = 1; i <= steps; ++i) {
            const double f = double(i) / steps;
            // A little weave, so the route is no ruler line.
            const double weave = i < steps ? 0.0015 * std::sin(i * 1.7 + m_drno) : 0;
            // The last step has neither weave nor speed, so the leg ends standing exactly at the
            // place. The steps before it report between 60 and 100 percent of the average speed.
            fix(from.addSecs(secs * i / steps), lat0 + (lat - lat0) * f + weave, lon0 + (lon - lon0) * f - weave,
                i < steps ? knots * (0.8 + 0.2 * std::cos(i + m_drno)) : 0, heading);
        }
    }

    // Stands still from now on until the time, a fix every two minutes and one at each of the times given.
    void stayUntil(const QDateTime &until, const QList<QDateTime> &marks)
    {
        QList<QDateTime> times = marks;
        // Checking m_last matters when no fix has been accepted yet: there is then no time to
        // count on from, and only the marks and the end are tried.
        for (QDateTime t = m_last.addSecs(TrailDayFixSecs); m_last.isValid() && t < until; t = t.addSecs(TrailDayFixSecs))
            times << t;
        times << until;
        // Sorting is needed because fix drops whatever is not later than the last fix: a mark left
        // behind the regular times would be lost. Marks that equal a regular time are dropped the
        // same way.
        std::sort(times.begin(), times.end());
        for (const QDateTime &t : times)
            fix(t, m_lat, m_lon, 0, m_heading);
    }

private:
    // The one way a fix gets into the trail. A refused time changes nothing, so position and
    // heading stay those of the last accepted fix. The job day comes from the fix's own date, so a
    // trail that crosses midnight continues under the next day.
    void fix(const QDateTime &t, double lat, double lon, double knots, int heading)
    {
        if (!t.isValid() || t > m_now || (m_last.isValid() && t <= m_last))
            return;
        m_trails.addFix(m_drno, JobDayFromDate(t.date()), {t, lat, lon, std::round(knots * 10) / 10, heading});
        m_last = t;
        m_lat = lat;
        m_lon = lon;
        m_heading = heading;
    }

    TrailServer &m_trails;
    int m_drno;
    QDateTime m_now;
    QDateTime m_last;
    double m_lat, m_lon;
    int m_heading = 0;
};

// One attribute with its leading space. The value is escaped, so a quote in a name cannot end the
// attribute, and the two-argument arg replaces in a single pass, so a "%1" inside a value stays as
// it is.
QString TrailDayAttr(const char *name, const QString &value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), XmlEscaped(value));
}

// A completed job of the list as the docket file holds it.
QString TrailDayDocket(const pugi::xml_node &j)
{
    const auto text = [&j](const char *name) { return XMLGetNodeString(j, name); };
    return QStringLiteral("<record") + TrailDayAttr("d_doc", text("book")) + TrailDayAttr("d_docday", text("bday")) +
           TrailDayAttr("d_basis", text("basis")) + TrailDayAttr("d_userno", text("userno")) +
           TrailDayAttr("d_driv", text("driver")) + TrailDayAttr("d_t_pu", text("timep")) +
           TrailDayAttr("d_t_alloc", text("timea")) + TrailDayAttr("d_t_booked", text("timeb")) +
           TrailDayAttr("d_t_del", text("timec")) + TrailDayAttr("d_bookedfor", text("ready")) +
           TrailDayAttr("d_client", text("client")) + TrailDayAttr("d_custname", text("cname")) +
           TrailDayAttr("d_from", text("froms")) + TrailDayAttr("d_to", text("tos")) +
           TrailDayAttr("d_rate", text("serv")) + TrailDayAttr("d_sender", text("fname")) +
           TrailDayAttr("d_fromaddr", text("faddr")) + TrailDayAttr("d_receiver", text("tname")) +
           TrailDayAttr("d_toaddr", text("taddr")) + TrailDayAttr("d_blink", QStringLiteral("0")) +
           QStringLiteral("/>");
}

// The records are finished XML and go in unescaped; escaping them here would turn the elements
// into text.
Reply TrailDayDocketReply(const QString &command, const QString &status, const QStringList &records)
{
    return Reply::zel(QStringLiteral("<docket command=\"%1\" status=\"%2\">%3</docket>")
                          .arg(command, status, records.join(QString())));
}

// pugixml answers a missing child with a null node, so a request without the key or the field
// still reaches XMLGetNodeDate, just with an empty node.
QDate TrailDayKeyDate(const pugi::xml_node &request, const char *key, const char *field)
{
    return XMLGetNodeDate(request.child(key).child(field), "value");
}

}

// Keeps a reference that seed and every docket search read through, so lists must outlive this
// object.
TrailDayServer::TrailDayServer(ListServer &lists) : m_lists(lists) {}

// Messages may be added in any order; the list handler sorts them by stamp when asked.
void TrailDayServer::addMessage(int drno, int jobDay, const Message &m)
{
    m_messages.append({drno, jobDay, m});
}

// Adds to what is already kept, so a second call would file the messages again. Both lists are
// read because a driver's day mixes finished jobs with those still under way.
void TrailDayServer::seed(TrailServer &trails, const QDateTime &now)
{
    std::map<int, QList<TrailDayJob>> byDriver;
    for (const char *list : {"joblist", "complete"})
        for (const ListItem &item : m_lists.listItems(QString::fromLatin1(list))) {
            int driver = 0;
            TrailDayJob job;
            if (TrailDayJobFrom(item.content, driver, job))
                byDriver[driver].append(job);
        }
    for (auto &[drno, jobs] : byDriver) {
        // The path only moves forward in time, so the jobs have to be walked in pickup order.
        std::sort(jobs.begin(), jobs.end(),
                  [](const TrailDayJob &a, const TrailDayJob &b) { return a.pickedUp < b.pickedUp; });
        const TrailDayJob &first = jobs.first();
        // Starts the driver 0.03 degrees from his first pickup, in a direction that depends on his
        // number, so that drivers sharing a pickup come from different sides.
        TrailDayPath path(trails, drno, now, first.fromLat + 0.03 * std::sin(drno), first.fromLon + 0.03 * std::cos(drno));
        const QDateTime firstArrival = first.arrived.isValid() ? first.arrived : first.pickedUp.addSecs(-240);
        path.start(firstArrival.addSecs(-25 * 60));
        for (const TrailDayJob &j : jobs) {
            // An arrival that is missing or later than the pickup is replaced by four minutes
            // before the pickup.
            const QDateTime arrive = j.arrived.isValid() && j.arrived <= j.pickedUp ? j.arrived : j.pickedUp.addSecs(-240);
            path.driveTo(j.fromLat, j.fromLon, arrive);
            path.stayUntil(j.pickedUp.addSecs(60), {j.pickedUp});
            // He leaves a minute after pickup and reaches the drop a minute before completion, so
            // the three-minute limit leaves more than a minute for driving. A job completed sooner
            // gets no drop leg, and the next one continues from the pickup.
            if (j.completed.isValid() && j.completed > j.pickedUp.addSecs(180)) {
                path.driveTo(j.toLat, j.toLon, j.completed.addSecs(-60));
                path.stayUntil(j.completed.addSecs(120), {j.completed});
            } else if (!j.completed.isValid()) {
                // Still on the way: as far as he has come by now.
                const qint64 total = 40 * 60, gone = std::clamp<qint64>(j.pickedUp.secsTo(now), 0, total);
                // A job is taken to last 40 minutes: picked up 10 minutes ago, it gives 600 /
                // 2400, a quarter of the way. After 40 minutes he is at the drop.
                const double f = double(gone) / double(total);
                path.driveTo(j.fromLat + (j.toLat - j.fromLat) * f, j.fromLon + (j.toLon - j.fromLon) * f, now);
            }
        }
        // What went between him and despatch, at points of his day and in
        // their order, however close together the day puts them (early in
        // the day the seeded work all starts at its first minute).
        const TrailDayJob &last = jobs.last();
        // All the messages are filed under the day of the first pickup, even when a later job runs
        // past midnight.
        const int day = JobDayFromDate(first.pickedUp.date());
        // Each of the next two messages moves at most a third of this span inwards, so they cannot
        // cross. With 60 seconds between allocation and pickup they fall 20 and 40 seconds after
        // the allocation; with none they share a stamp and keep the order they are added in.
        const qint64 toPickup = first.allocated.isValid() ? std::max<qint64>(0, first.allocated.secsTo(first.pickedUp)) : 180;
        if (first.allocated.isValid())
            addMessage(drno, day, {first.allocated.addSecs(std::min<qint64>(30, toPickup / 3)), first.book, 0,
                                   QStringLiteral("despatch"), QStringLiteral("Job %1 sent to your mobile").arg(first.book)});
        addMessage(drno, day, {first.pickedUp.addSecs(-std::min<qint64>(60, toPickup / 3)), first.book, 1, QString(),
                               QStringLiteral("Goods not ready, waiting at the dock")});
        // The half hour keeps this message, stamped 20 minutes before the last pickup, more than
        // 10 minutes after the first one.
        if (last.pickedUp > first.pickedUp.addSecs(1800))
            addMessage(drno, day, {last.pickedUp.addSecs(-20 * 60), 0, 1, QString(),
                                   QStringLiteral("Running 10 min late, traffic on the bridge")});
        // Never before the last pickup, which keeps it behind the messages above even when the
        // trail stopped early.
        addMessage(drno, day, {std::max(path.last().addSecs(-30), last.pickedUp), 0, 0, QStringLiteral("despatch"),
                               QStringLiteral("Call base when clear")});
    }
}

QStringList TrailDayServer::dockets(int drno, const QDate &from, const QDate &to) const
{
    QStringList out;
    for (const ListItem &item : m_lists.listItems(QStringLiteral("complete"))) {
        pugi::xml_document doc;
        if (!doc.load_string(item.content.toUtf8().constData()))
            continue;
        const pugi::xml_node j = doc.document_element();
        const QDateTime done = XMLGetNodeDateTime(j, "timec");
        // A completed job without a completion time is placed by its job day. Both ends of the
        // range are included.
        const QDate day = done.isValid() ? done.date() : DateFromJobDay(XMLGetNodeInteger(j, "bday"));
        if (XMLGetNodeInteger(j, "driver") == drno && day >= from && day <= to)
            out << TrailDayDocket(j);
    }
    return out;
}

void TrailDayServer::install(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("mobmess"), QStringLiteral("list"),
                           [this](const Request &r) {
                               const int drno = r.attribute(QStringLiteral("drno")).toInt();
                               // The request's day is converted before it is compared with the
                               // kept job days, unlike the `lochist` date, which is compared as it
                               // comes.
                               const int day = JobDayFromYearFirst(r.attribute(QStringLiteral("bday")).toInt());
                               // In time order, as his mobile exchanged them.
                               QList<Message> dayMessages;
                               for (const KeptMessage &k : std::as_const(m_messages))
                                   if (k.drno == drno && k.jobDay == day)
                                       dayMessages.append(k.message);
                               // The sort must be stable: messages with equal stamps stay in the
                               // order they were added.
                               std::stable_sort(dayMessages.begin(), dayMessages.end(),
                                                [](const Message &a, const Message &b) { return a.stamp < b.stamp; });
                               QString body;
                               for (const Message &m : std::as_const(dayMessages)) {
                                   body += QStringLiteral("<message") +
                                           TrailDayAttr("stamp", XMLGetStringDateTime(m.stamp, true)) +
                                           TrailDayAttr("book", QString::number(m.book)) +
                                           TrailDayAttr("bday", QString::number(m.book > 0 ? day : 0)) +
                                           TrailDayAttr("fromdrno", QString::number(m.fromdrno)) +
                                           TrailDayAttr("optr", m.optr) + QLatin1Char('>') +
                                           XmlEscaped(m.text) + QStringLiteral("</message>");
                               }
                               return Reply::zel(QStringLiteral("<mobmess command=\"list\">") + body +
                                                 QStringLiteral("</mobmess>"));
                           });
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("docket"), QStringLiteral("search"),
                           [this](const Request &r) {
                               const pugi::xml_node e = r.commandElement();
                               const int drno = XMLGetNodeInteger(e.child("fromkey").child("d_driv"), "value");
                               QStringList found = dockets(drno, TrailDayKeyDate(e, "fromkey", "d_fromdate"),
                                                           TrailDayKeyDate(e, "tokey", "d_todate"));
                               const QStringList batch = found.mid(0, DocketBatch);
                               // Replaces what an earlier search of the session left unread, with
                               // an empty list if everything fitted. With 70 dockets the search
                               // answers 30, two reads answer 30 and 10, and the third read
                               // answers "EOF".
                               m_unread.insert(r.sessionId, found.mid(DocketBatch));
                               return TrailDayDocketReply(QStringLiteral("search"), QStringLiteral("Success"), batch);
                           });
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("docket"), QStringLiteral("read"),
                           [this](const Request &r) {
                               // A session that has not searched gets an empty list here and so
                               // reads "EOF" at once.
                               QStringList &unread = m_unread[r.sessionId];
                               if (unread.isEmpty())
                                   return TrailDayDocketReply(QStringLiteral("read"), QStringLiteral("EOF"), {});
                               const QStringList batch = unread.mid(0, DocketBatch);
                               unread = unread.mid(DocketBatch);
                               return TrailDayDocketReply(QStringLiteral("read"), QStringLiteral("Success"), batch);
                           });
}

}
