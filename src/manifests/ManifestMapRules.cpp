/*
 * Works out where and how jobs appear on the map and sends the page script calls through m_sink.
 * ManifestMapPlotter keeps its own record of what is shown, m_dots by dot id and m_routes by
 * manifest name, and updates it along with each call, so PageLoaded can rebuild a freshly loaded
 * page from it. Positions come from ManifestJobPosition for dots and routes alike. PlotDot only
 * settles a dot's place in the record; SendDot is what tells the page.
 */
#include "manifests/ManifestMapRules.h"

#include "board/map/MapScript.h"
#include "jobs/Suburbs.h"
#include "jobs/TListJob.h"
#include "manifests/ManifestRecords.h"

#include <QStringList>

using mapscript::Decimal;
using mapscript::Value;

namespace {

// In degrees of latitude, roughly 330 metres on the ground.
constexpr double DotStep = 0.003;

constexpr const char *kRouteColours[] = {"#44cc44", "#cd6155", "#af7ac5", "#5499c7", "#48c9b0",
                                         "#f4d03f", "#d35400", "#BDC3C7", "#b03a2e", "#6c3483"};

int minuteOfDay(const QDateTime &t)
{
    const QTime time = t.time();
    // A job without a valid time counts as midnight and so gets the colour of the earliest band.
    return time.isValid() ? time.hour() * 60 + time.minute() : 0;
}

struct TimeBand {
    int before; // minute of the day, exclusive
    const char *colour;
};

// The first band whose limit lies above the time wins, so bands must be listed in rising order. In
// ManifestDotColour 07:30 is minute 450, not below 360 but below 480, hence yellow; 08:00 is no
// longer below 480 and turns orange.
QString byBands(const QDateTime &ready, std::initializer_list<TimeBand> bands, const char *later)
{
    const int m = minuteOfDay(ready);
    for (const TimeBand &b : bands)
        if (m < b.before)
            return QString::fromLatin1(b.colour);
    return QString::fromLatin1(later);
}

}

QString ManifestDotId(int book, int bday)
{
    // Zero padding gives both numbers a fixed width: book 1234 on day 45000 becomes
    // "0012340045000". The stop's id adds two digits to the same text, so the two kinds of id
    // differ in length.
    return QString::asprintf("%6.6d%7.7d", book, bday);
}

QString ManifestStopDotId(int book, int bday, int stop)
{
    return QString::asprintf("%6.6d%7.7d%2.2d", book, bday, stop);
}

QString ManifestDotColour(const QDateTime &ready)
{
    return byBands(ready,
                   {{6 * 60, "white"}, {8 * 60, "yellow"}, {9 * 60, "orange"}, {10 * 60, "green"}, {12 * 60, "red"},
                    {15 * 60, "blue"}, {17 * 60, "magenta"}},
                   "green");
}

QString ManifestRoutePointColour(const QDateTime &ready)
{
    return byBands(ready, {{6 * 60, "white"}, {9 * 60 + 50, "orange"}, {12 * 60, "red"}, {15 * 60, "blue"}}, "green");
}

QString ManifestRouteColour(int index)
{
    // The remainder of a negative index is negative in C++, so 10 is added and the remainder taken
    // again: -3 gives 7, never a place outside the table.
    return QString::fromLatin1(kRouteColours[((index % 10) + 10) % 10]);
}

QString GetJobDescription(const TListJob &job)
{
    QString address = IsPickupOnly(job) ? QStringLiteral("PICKUP - ") + job.faddr : QString(job.taddr);
    // An address holding any of these characters is dropped whole, with its "PICKUP - " prefix,
    // and the description then ends after the weight.
    for (const QChar c : {u'\'', u'"', u'&', u'@'})
        if (address.contains(c))
            address.clear();
    return QStringLiteral("%1 %2 PCS/WGT:%3/%4 %5")
        .arg(job.book)
        .arg(job.rate.trimmed())
        .arg(job.pcs)
        .arg(job.wgt)
        .arg(address);
}

std::optional<QPointF> ManifestJobPosition(const TListJob &job)
{
    const bool pickup = IsPickupOnly(job);
    const size_t index = pickup ? 0 : 1;
    double lat = 0, lon = 0;
    // Both coordinates of the stop must be set; otherwise the middle of the search moves to the
    // job's suburb on the same side, pickup or delivery. Without a suburb either, the job has no
    // position.
    if (index < job.stops.size() && job.stops[index].slat != 0 && job.stops[index].slong != 0) {
        lat = job.stops[index].slat;
        lon = job.stops[index].slong;
    } else if (const TSuburb *s = GetSuburbByNumber(job.company, pickup ? job.frs : job.tos)) {
        lat = s->slat;
        lon = s->slong;
    } else {
        return std::nullopt;
    }
    // A suburb without coordinates would put the dot off the coast of Africa.
    if ((lat == 0 && lon == 0) || !mapscript::IsPosition(lat, lon))
        return std::nullopt;
    return QPointF(lat, lon);
}

ManifestMapPlotter::ManifestMapPlotter(Sink sink) : m_sink(std::move(sink)) {}

QString ManifestMapPlotter::GetNextColour()
{
    // After ten colours the sequence starts again. PlotManifest draws one only for a manifest that
    // has none yet.
    return ManifestRouteColour(m_colourIndex++ % 10);
}

QPointF ManifestMapPlotter::PlotDot(const QString &id, double lat, double lon, const Tdot &dot)
{
    const auto existing = m_dots.find(id);
    // Plotting a job again at its stored latitude refreshes its text and colour but does not move
    // it.
    if (existing != m_dots.end() && existing->slat == lat) {
        // It stays where it was, with what the page was last told of it.
        const QPointF kept(existing->slat, existing->slong);
        *existing = dot;
        existing->slat = kept.x();
        existing->slong = kept.y();
        return kept;
    }
    // The dot's own earlier place does not push it further south.
    const auto taken = [&](double a, double o) {
        for (auto it = m_dots.cbegin(); it != m_dots.cend(); ++it)
            if (it.key() != id && it->slat == a && it->slong == o)
                return true;
        return false;
    };
    // Stacked dots step south until a place is free: three jobs at latitude -33.870 land at
    // -33.870, -33.873 and -33.876. Exact comparison of doubles works here because dots from the
    // same start take the same steps.
    while (taken(lat, lon))
        lat -= DotStep;
    Tdot placed = dot;
    placed.slat = lat;
    placed.slong = lon;
    m_dots.insert(id, placed);
    return QPointF(lat, lon);
}

void ManifestMapPlotter::PlotJob(const TListJob &job)
{
    if (job.stops.empty())
        return;
    const std::optional<QPointF> at = ManifestJobPosition(job);
    if (!at)
        return;
    const QString id = ManifestDotId(job.book, job.bday);
    Tdot dot;
    dot.details = GetJobDescription(job);
    dot.book = job.book;
    dot.bday = job.bday;
    dot.colour = ManifestDotColour(job.time);
    PlotDot(id, at->x(), at->y(), dot);
    // The stored dot is sent, not the local one, because PlotDot may have shifted its position.
    SendDot(id, m_dots.value(id));
}

void ManifestMapPlotter::SendDot(const QString &id, const Tdot &dot)
{
    // All five values are put in by one arg call, so a percent sign and digit inside the details
    // are not taken for a place marker.
    m_sink(QStringLiteral("plotDot('%1', {lat:%2,lon:%3,name:' ',color:'%4',info:'%5'});")
               .arg(id, Decimal(dot.slat, 6), Decimal(dot.slong, 6), Value(dot.colour), Value(dot.details)));
}

void ManifestMapPlotter::PageLoaded()
{
    for (auto it = m_dots.cbegin(); it != m_dots.cend(); ++it)
        SendDot(it.key(), *it);
    for (const QString &call : std::as_const(m_routes))
        m_sink(call);
}

void ManifestMapPlotter::UnPlotJob(const TListJob &job, bool unplotstops)
{
    if (job.stops.empty())
        return;
    // With unplotstops set, the job's own dot stays and only its stop dots go. Stop dots are
    // numbered from 1, so the loop leaves out the pickup.
    if (!unplotstops) {
        const QString id = ManifestDotId(job.book, job.bday);
        m_dots.remove(id);
        m_sink(QStringLiteral("unplotDot('%1');").arg(id));
    }
    for (size_t s = 1; s < job.stops.size(); ++s) {
        const QString id = ManifestStopDotId(job.book, job.bday, int(s));
        m_dots.remove(id);
        m_sink(QStringLiteral("unplotDot('%1');").arg(id));
    }
}

void ManifestMapPlotter::RemoveAllDots()
{
    // The page is told first, since the ids are lost once the record is cleared. Routes are left
    // alone.
    for (auto it = m_dots.cbegin(); it != m_dots.cend(); ++it)
        m_sink(QStringLiteral("unplotDot('%1');").arg(it.key()));
    m_dots.clear();
}

void ManifestMapPlotter::PlotManifest(const std::vector<TListJob> &jobs, const QString &manname, int manid)
{
    QString colour;
    // A manifest keeps its colour by manid, even after UnPlotManifest, so drawing it again does
    // not change how it looks.
    for (const TManColours &c : m_colours)
        if (c.manid == manid)
            colour = c.colour;
    if (colour.isEmpty()) {
        colour = GetNextColour();
        m_colours.push_back({manid, colour});
    }
    QStringList points;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const TListJob &j = jobs[i];
        if (j.stops.size() < 2)
            continue;
        const std::optional<QPointF> at = ManifestJobPosition(j);
        // A single job without a position ends the whole call, and a route drawn earlier under
        // this name stays as it was.
        if (!at)
            return;
        // The number is the job's place in the manifest, not among the drawn points: if the second
        // of three jobs has one stop, the points read 1 and 3.
        points << QStringLiteral("{lat:%1,lon:%2,colour:'%3',number:'%4'}")
                      .arg(Decimal(at->x(), 6), Decimal(at->y(), 6), ManifestRoutePointColour(j.time))
                      .arg(i + 1);
    }
    // Entries joined by commas: no separator before the first drawn point.
    const QString call =
        QStringLiteral("createRoute({name:'%1', colour:'%2',markers:false,opacity:1,numberdots:true,arrows:true,"
                       "fullarrows:true },[")
            .arg(Value(manname), Value(colour)) +
        points.join(u',') + QStringLiteral("]);");
    // An unchanged route is not sent again. Any difference in points, colours or order changes the
    // text and so redraws it.
    if (m_routes.value(manname) == call)
        return;
    m_routes.insert(manname, call);
    m_sink(call);
}

void ManifestMapPlotter::UnPlotManifest(const QString &manname)
{
    // Forgetting the call matters as much as clearing the page: otherwise PlotManifest would take
    // the same route for already drawn, and PageLoaded would bring it back.
    m_routes.remove(manname);
    m_sink(QStringLiteral("clearRoute('%1');").arg(Value(manname)));
}
