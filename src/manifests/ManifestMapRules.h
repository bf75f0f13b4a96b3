#pragma once

#include <QDateTime>
#include <QMap>
#include <QHash>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TListJob;

// A job's dot on a manifest map.
struct Tdot {
    double slat = 0, slong = 0;
    QString details;
    int book = 0, bday = 0;
    QString colour;
};

// The route colour a manifest keeps for as long as its map lives.
struct TManColours {
    int manid = 0;
    QString colour;
};

// "%6.6d%7.7d" of job number and job day, and a stop's with "%2.2d" after it.
QString ManifestDotId(int book, int bday);
QString ManifestStopDotId(int book, int bday, int stop);
// Colours by the time of day the job is ready.
QString ManifestDotColour(const QDateTime &ready);
QString ManifestRoutePointColour(const QDateTime &ready);
// The route colours, taken in turn (index modulo 10).
QString ManifestRouteColour(int index);
// "1234 STD PCS/WGT:2/30 12 Beta St"; the address is left out when it holds
// a quote, an ampersand or an at sign.
QString GetJobDescription(const TListJob &job);
// Where a job's dot goes: the position of its stop (the pickup for a
// pickup-only job, else the delivery), failing that its suburb's; none when
// neither is a position.
std::optional<QPointF> ManifestJobPosition(const TListJob &job);

// What a manifest map window puts on its page: its dots, in id order, and
// the routes of manifests with their colours. Every call goes to the sink
// (the window's bridge queue); every text in a call is made safe for it.
class ManifestMapPlotter {
public:
    using Sink = std::function<void(const QString &call)>;
    explicit ManifestMapPlotter(Sink sink);

    void PlotJob(const TListJob &job);
    void UnPlotJob(const TListJob &job, bool unplotstops);
    void RemoveAllDots();
    void PlotManifest(const std::vector<TListJob> &jobs, const QString &manname, int manid);
    void UnPlotManifest(const QString &manname);
    QString GetNextColour();
    // The page was loaded again and holds nothing: every dot and route this
    // map shows goes to it again, where it was.
    void PageLoaded();

    const QMap<QString, Tdot> &dots() const { return m_dots; }
    const std::vector<TManColours> &manifestColours() const { return m_colours; }

    // Records a dot and gives where it went: a dot already there with the
    // same latitude stays put; else the dot moves 0.003 degrees south while
    // another dot sits exactly at its place.
    QPointF PlotDot(const QString &id, double lat, double lon, const Tdot &dot);

private:
    // Queues a recorded dot's plotDot call.
    void SendDot(const QString &id, const Tdot &dot);

    Sink m_sink;
    QMap<QString, Tdot> m_dots;
    std::vector<TManColours> m_colours;
    int m_colourIndex = 0;
    // The last route call queued per name: a repaint that changes nothing
    // on the route does not draw it again.
    QHash<QString, QString> m_routes;
};
