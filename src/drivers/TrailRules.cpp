/*
 * Turns docket and message replies into plain records and works out from them how a driver's trail
 * is drawn. Jobs read by ReadDocketBatch go with the trail points into TrailRoute, which colours
 * each point by its closeness in time to a pickup or completion. Messages are tied to a point by
 * MessagePoint and become a script call in MessageDotCall. The functions share no state and send
 * nothing themselves.
 */
#include "drivers/TrailRules.h"

#include "board/map/MapScript.h"
#include "link/GeoTools.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace trail {

namespace {

const QString Orange = QStringLiteral("orange");
const QString Green = QStringLiteral("green");
const QString Blue = QStringLiteral("blue");

// An unset time gives -1 and so is near nothing. The limit itself is outside: with minutes 3, a
// gap of 2:59 counts as 2 and is near, while 3:00 is not.
bool Near(const QDateTime &a, const QDateTime &b, int minutes)
{
    const qint64 m = WholeMinutesBetween(a, b);
    return m >= 0 && m < minutes;
}

// A label line for the page: no quote, bracket or angle bracket, and no "|",
// which divides the lines.
QString LabelLine(const QString &text)
{
    QString out = mapscript::Value(text);
    out.replace(u'|', u' ');
    return out.trimmed();
}

}

qint64 WholeMinutesBetween(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return -1;
    return qAbs(a.secsTo(b)) / 60;
}

// jobs is taken by value because the times are cleared as they are used up; the caller's list
// stays whole.
QStringList PointColours(const std::vector<TLocation> &points, std::vector<TrailJobTimes> jobs)
{
    QStringList out;
    out.reserve(qsizetype(points.size()));
    for (const TLocation &p : points) {
        QString colour = Orange;
        for (TrailJobTimes &j : jobs) {
            if (Near(p.stamp, j.pickup, ColourMinutes)) {
                colour = Green;
                // An unset time matches no later point, so this pickup colours one point only.
                j.pickup = QDateTime();
            }
            if (Near(p.stamp, j.completed, ColourMinutes)) {
                // Tested after the pickup and without an else: a point near both times ends blue,
                // and both times are used up.
                colour = Blue;
                j.completed = QDateTime();
            }
        }
        out << colour;
    }
    return out;
}

QList<TRoutePoint> TrailRoute(const std::vector<TLocation> &points, const std::vector<TrailJobTimes> &jobs)
{
    const QStringList colours = PointColours(points, jobs);
    QList<TRoutePoint> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TLocation &p = points[i];
        out << TRoutePoint{p.lat, p.lon, p.speed, GetHeading(p.direction), routemap::LongTime(p.stamp.time()),
                           colours[qsizetype(i)]};
    }
    return out;
}

std::optional<TrailJobTimes> DocketJobTimes(const pugi::xml_node &record, bool usePodTime)
{
    if (XMLGetNodeInteger(record, "d_blink") >= 1)
        return std::nullopt;
    TrailJobTimes j;
    j.book = XMLGetNodeInteger(record, "d_doc");
    j.bday = XMLGetNodeInteger(record, "d_docday");
    j.pickup = XMLGetNodeDateTime(record, "d_t_pu");
    if (usePodTime) {
        const QDateTime pod = XMLGetNodeDateTime(record, "d_t_pod");
        // A proof-of-delivery time in 1970 or earlier counts as not set, and the delivery time
        // below is taken instead.
        if (pod.isValid() && pod.date().year() > 1970)
            j.completed = pod;
    }
    if (!j.completed.isValid())
        j.completed = XMLGetNodeDateTime(record, "d_t_del");
    return j;
}

bool ReadDocketBatch(const pugi::xml_node &docket, bool usePodTime, std::vector<TrailJobTimes> &out)
{
    if (!docket || XMLGetNodeString(docket, "status").compare(u"Success", Qt::CaseInsensitive) != 0)
        return false;
    // Elements other than records, and linked dockets, are passed over without ending the batch.
    for (pugi::xml_node r = XMLFirstElement(docket); r; r = XMLNextElement(r))
        if (XMLNameIs(r, "record"))
            if (std::optional<TrailJobTimes> j = DocketJobTimes(r, usePodTime))
                out.push_back(*j);
    return true;
}

std::vector<TrailMessage> ReadTrailMessages(const pugi::xml_node &replyRoot)
{
    std::vector<TrailMessage> out;
    // The messages are the child elements of the root's first element; their own names are not
    // checked, and an empty list gives an empty vector.
    for (pugi::xml_node m = XMLFirstElement(XMLFirstElement(replyRoot)); m; m = XMLNextElement(m)) {
        TrailMessage t;
        t.stamp = XMLGetNodeDateTime(m, "stamp");
        t.book = XMLGetNodeInteger(m, "book");
        t.fromdrno = XMLGetNodeInteger(m, "fromdrno");
        t.text = QString::fromUtf8(m.text().get());
        out.push_back(std::move(t));
    }
    return out;
}

int MessagePoint(const std::vector<TLocation> &points, const QDateTime &stamp)
{
    // Takes the first match, not the nearest. With points at 10:00 and 10:01, a message at
    // 10:01:30 goes to the 10:00 point, since 90 seconds count as one whole minute.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (Near(points[i].stamp, stamp, MessageMinutes))
            return int(i);
    return -1;
}

QString StripSpecials(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == u'<' || c == u'>' || c == u'!' || c == u'\\' || c == u'&' || c == u'/')
            c = u' ';
    return out;
}

QStringList MessageLabel(const TrailMessage &m, const TLocation &point)
{
    QStringList lines;
    // The sender and the job number together pick the title, so the combined case must be tested
    // before the plain fromdrno one.
    if (m.book > 0 && m.fromdrno == 1)
        lines << QStringLiteral("Dr Query");
    else if (m.fromdrno == 1)
        lines << QStringLiteral("Dr Message");
    else if (m.book < 1)
        lines << QStringLiteral("Message Sent");
    else
        lines << QStringLiteral("Job Sent");
    if (m.book > 0)
        lines << QStringLiteral("Job %1").arg(m.book);
    lines << QStringLiteral("Time %1").arg(routemap::LongTime(m.stamp.time()));
    lines << StripSpecials(m.text);
    // A speed or direction of 0 counts as not known and adds no line.
    if (point.speed > 0)
        lines << QStringLiteral("Speed %1").arg(point.speed);
    if (point.direction > 0)
        lines << QStringLiteral("Heading %1").arg(GetHeading(point.direction));
    return lines;
}

QString MessageDotCall(const TrailMessage &m, const TLocation &point)
{
    QStringList lines;
    for (const QString &l : MessageLabel(m, point))
        lines << LabelLine(l);
    // The three texts go in through one arg call, which fills all places in a single pass. Chained
    // calls would also replace a "%2" that a driver typed in his message.
    return QStringLiteral("plotDot('%1', {lat:%2,lon:%3,title:'Message',name:' ',color:'red',lines:true});")
        .arg(lines.join(u'|'), mapscript::Decimal(point.lat, 6), mapscript::Decimal(point.lon, 6));
}

}
