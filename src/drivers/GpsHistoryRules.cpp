/*
 * Turns a driver's position reply into rows, cell texts, stop flags, a distance, look-up batches
 * and map points. ReadPositions builds the TGPS rows that the other functions take. DetectStops
 * and Distance both run on WalkReference, so changing when its reference moves alters stops and
 * totals alike. For addresses, LookupForm numbers the fields from 1 and ReadLookupReply puts the
 * answers back by those numbers. No state is kept between calls.
 */
#include "drivers/GpsHistoryRules.h"

#include "board/map/RouteMapPane.h"
#include "drivers/DriverHoursRules.h"
#include "link/GeoTools.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace gpshistory {

namespace {

constexpr double KmhPerKnot = 1.852;
constexpr double MphPerKnot = 1.15077945;
// In kilometres, as it is compared with the result of haversine_km.
constexpr double MovedDistance = 0.1;

// The walk the stop detection and the distance share: the reference point
// moves to every position that left its radius (or has no place).
template <class Point, class Visit>
void WalkReference(const std::vector<Point> &points, Visit visit)
{
    double refLat = 0, refLon = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point &p = points[i];
        const bool moved = p.lat == 0 || p.lon == 0 || GPSMoved(refLat, refLon, p.lat, p.lon);
        // The visitor gets the reference as it was before this position, so a moved position can
        // still be measured from the place it left.
        visit(i, refLat, refLon, moved);
        if (moved) {
            refLat = p.lat;
            refLon = p.lon;
        }
    }
}

template <class Point>
std::vector<bool> Flags(const std::vector<Point> &points, int minMinutes)
{
    // With a minimum of 5, positions at 10:00, 10:03 and 10:06 in one place and a fourth elsewhere
    // give flags to the first three: the stop starts at 10:00 and closes at 10:06.
    std::vector<bool> flags(points.size(), false);
    QDateTime start; // of a possible stop
    size_t afterStart = 0;
    const auto close = [&](size_t last) {
        // A valid start implies afterStart is at least 1, so afterStart - 1 cannot wrap below
        // zero.
        if (start.isValid() && driverhours::MinutesBetween(points[last].time, start) >= minMinutes)
            for (size_t k = afterStart - 1; k <= last; ++k)
                flags[k] = true;
        start = QDateTime();
        afterStart = 0;
    };
    WalkReference(points, [&](size_t i, double, double, bool moved) {
        if (moved) {
            if (i > 0)
                close(i - 1);
            return;
        }
        if (!start.isValid() && i > 0) {
            // The stop counts from the position before, the one the vehicle arrived at, because
            // only the first position that has not moved shows that it stayed.
            start = points[i - 1].time;
            afterStart = i;
        }
    });
    // A stop still running at the end of the list has no later move to close it.
    if (!points.empty())
        close(points.size() - 1);
    return flags;
}

}

int ConvertSpeed(double knots, bool usa)
{
    if (knots <= 0)
        return 0;
    // Rounds down: 30 knots is 55.56 km/h and shows as 55, or 34 in mph.
    return int(std::floor(knots * (usa ? MphPerKnot : KmhPerKnot)));
}

std::vector<TGPS> ReadPositions(const pugi::xml_node &replyRoot, bool usa)
{
    std::vector<TGPS> out;
    const pugi::xml_node list = XMLFindChild(replyRoot, u"lochist");
    for (pugi::xml_node e = XMLFirstElement(list); e; e = XMLNextElement(e)) {
        TGPS p;
        p.time = XMLGetNodeDateTime(e, u"time");
        // The coordinates are kept as text too, so that the grid and the look-up form use them as
        // received, while the numbers serve the calculations.
        p.latText = XMLGetNodeString(e, u"lat");
        p.lonText = XMLGetNodeString(e, u"long");
        p.lat = XMLGetNodeDouble(e, u"lat");
        p.lon = XMLGetNodeDouble(e, u"long");
        const double knots = XMLGetNodeDouble(e, u"speed");
        p.rawSpeed = int(std::floor(knots));
        p.speed = ConvertSpeed(knots, usa);
        p.heading = XMLGetNodeInteger(e, u"heading");
        p.details = XMLGetNodeString(e, u"suburb");
        out.push_back(std::move(p));
    }
    return out;
}

QString Heading(int column)
{
    static const char *const headings[ColumnCount] = {"Time", "Lat", "Long", "Speed", "Heading", "Details"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(headings[column]) : QString();
}

QString CellText(const TGPS &p, int column)
{
    switch (column) {
    case ColTime: return p.time.isValid() ? p.time.toString(QStringLiteral("HH:mm:ss")) : QString();
    case ColLat: return p.latText;
    case ColLong: return p.lonText;
    // The test is on whole knots, not the converted speed: 0.6 knots converts to 1 km/h but leaves
    // the cell blank.
    case ColSpeed: return p.rawSpeed >= 1 ? QString::number(p.speed) : QString();
    case ColHeading: return p.heading >= 1 ? GetHeading(p.heading) : QString();
    case ColDetails: return p.details;
    default: return QString();
    }
}

bool GPSMoved(double refLat, double refLon, double lat, double lon)
{
    return haversine_km(refLat, refLon, lat, lon) >= MovedDistance;
}

void DetectStops(std::vector<TGPS> &positions, int minMinutes)
{
    const std::vector<bool> flags = Flags(positions, minMinutes);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i].stop = flags[i];
}

std::vector<bool> StopFlags(const std::vector<StopPoint> &positions, int minMinutes)
{
    return Flags(positions, minMinutes);
}

double Distance(const std::vector<TGPS> &positions)
{
    double total = 0;
    WalkReference(positions, [&](size_t i, double refLat, double refLon, bool) {
        const TGPS &p = positions[i];
        // The reference starts at 0, 0 and a zero coordinate means no place, so the first position
        // adds nothing and no leg runs to or from a missing place.
        if (p.lat != 0 && p.lon != 0 && refLat != 0 && refLon != 0 && p.lat != refLat)
            total += haversine_km(refLat, refLon, p.lat, p.lon);
    });
    return total;
}

QString DistanceText(double distance, bool usa)
{
    return QStringLiteral("%1 %2").arg(qint64(std::floor(distance))).arg(usa ? QStringLiteral("ml") : QStringLiteral("kms"));
}

LookupRun FirstSelectedRun(const std::vector<bool> &selected)
{
    // Selection flags of no, yes, yes, no, yes give first 1 and length 2; the last row belongs to
    // a later run.
    LookupRun run;
    const auto first = std::find(selected.begin(), selected.end(), true);
    if (first == selected.end())
        return run;
    run.first = int(first - selected.begin());
    const auto end = std::find(first, selected.end(), false);
    run.length = int(end - first);
    return run;
}

QList<QPair<QString, QString>> LookupForm(const std::vector<TGPS> &positions, int first, int count)
{
    QList<QPair<QString, QString>> form;
    // A batch is cut short at the end of the list: with 22 positions, first 20 and count 3, only
    // lat1, lon1, lat2 and lon2 are sent. The caller must pass a first that is not negative.
    for (int k = 0; k < count && first + k < int(positions.size()); ++k) {
        const TGPS &p = positions[size_t(first + k)];
        form.append({QStringLiteral("lat%1").arg(k + 1), p.latText});
        form.append({QStringLiteral("lon%1").arg(k + 1), p.lonText});
    }
    return form;
}

std::optional<std::vector<std::optional<QString>>> ReadLookupReply(const QByteArray &body, int count)
{
    pugi::xml_document doc;
    if (body.isEmpty() || !doc.load_buffer(body.constData(), size_t(body.size())) || !doc.document_element())
        return std::nullopt;
    // An entry the reply does not mention stays nullopt, so with count 3 and a single answer of id
    // 3 only the last of the three is filled.
    std::vector<std::optional<QString>> out(size_t(std::max(count, 0)));
    for (pugi::xml_node e = XMLFirstElement(doc.document_element()); e; e = XMLNextElement(e)) {
        const int id = XMLGetNodeInteger(e, u"id");
        if (id < 1 || id > count)
            continue;
        // Ids count from 1 as the form's fields do, and a repeated id overwrites the earlier
        // answer.
        out[size_t(id - 1)] = XMLGetNodeText(XMLFindChild(e, u"result"));
    }
    return out;
}

QString LookupStatus(int done, int total)
{
    return QStringLiteral("Address Lookup Status: %1 of %2").arg(done).arg(total);
}

std::vector<TLocation> MapPoints(const std::vector<TGPS> &positions, const std::vector<bool> &selected)
{
    std::vector<TLocation> points;
    for (size_t i = 0; i < positions.size() && i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        const TGPS &p = positions[i];
        TLocation l;
        l.lat = p.lat;
        l.lon = p.lon;
        l.speed = p.speed;
        l.direction = p.heading;
        l.stamp = p.time;
        l.desc = p.details;
        points.push_back(l);
    }
    // The stable sort keeps positions with the same time in list order.
    std::stable_sort(points.begin(), points.end(), [](const TLocation &a, const TLocation &b) { return a.stamp < b.stamp; });
    return points;
}

}
