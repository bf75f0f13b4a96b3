#pragma once

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TListJob;
class TZELJob;
class TdriverDetails;

// The driver map's check boxes that decide what is plotted.
struct TMapOptions {
    bool showAllDrivers = true;  // "Show not just my Drivers"
    bool hideAllDrivers = false; // "Hide All Drivers"
    bool hideLoggedOff = true;   // "Hide Logged Off Drivers"
    bool plotJobs = false;       // "Plot Unallocated Pickups"
    bool plotAllocated = false;  // "Plot Allocated Pickups"
    bool plotDeliveries = false; // "Plot Deliveries"
    bool myJobsOnly = false;     // "Only Show My Jobs"
};

// Colour of a job's pickup dot by its allocation and the minutes left to its due time.
QString MapJobColour(const TListJob &job, const QDateTime &now);
// The job's service area is one this despatcher works.
bool MapAreaSelected(int company, int sa);

// What the driver map puts on its page for jobs and drivers: the plotting
// rules, the colours and the dots it has placed. Every call goes to the sink
// (the window's bridge queue). It reads the job and driver caches and keeps
// no pointer into them.
class TMapPlotter {
public:
    using Sink = std::function<void(const QString &call)>;
    explicit TMapPlotter(Sink sink);

    TMapOptions options;
    // The unallocated panel's visibility test under "Only Show My Jobs":
    // nothing when the main window has no such panel.
    std::function<std::optional<bool>(const TListJob &job)> isVisibleJob;

    void PlotJob(const TListJob &job);
    void UnPlotJob(const TListJob &job, bool unplotstops);
    void SetDriverLocation(int drno, double drlat, double drlong, const QDateTime &lastUpdate);
    void DeleteDriver(int drno);
    void MoveTo(double drlat, double drlong, const TdriverDetails *dd, bool centerMap);
    void ShowJobOnMap(const TZELJob *job);
    QString GetDriverColour(const TdriverDetails *dd);
    QString GetDriverColour(const TdriverDetails *dd, const QDateTime &now);
    // The page was emptied (loaded again): nothing sent to it before is on
    // it, so nothing is left out later as already shown.
    void PageCleared();
    // Sends an emptied page every driver and job dot the options now show,
    // as ticking their boxes plots them, then whatever else the page held
    // that nothing has taken off since, and the stops of the job from the
    // job details: the page as it was, brought up to date.
    void ReplotAll();

    // The option boxes.
    void DriverOptionsChanged(bool fromHideAll);
    void PickupOptionsChanged();
    void DeliveriesOptionChanged();
    void MyJobsOnlyChanged();
    // The periodic pass over the drivers: re-plots those whose colour changed.
    void RefreshDrivers();
    void ForgetRedDriver() { m_redDriver = 0; }
    int redDriver() const { return m_redDriver; }

    // Where a dot goes: its position, moved east by 0.001 degrees while
    // another dot already sits exactly there.
    QPointF PlaceDot(const QString &id, double lat, double lon);
    // The position MoveTo last went to.
    double lastlat = 0, lastlong = 0;

    static QString PickupId(int book, int bday);
    static QString StopId(int book, int bday, int stop);

private:
    void Replot(const TdriverDetails &d, const QDateTime &now);
    void PlotDriverAt(int drno, double drlat, double drlong, const QDateTime &lastUpdate, const QDateTime &now);
    // Sends a driver's call unless the page already shows exactly that.
    void SendDriverCall(int drno, const QString &call);
    bool Excluded(const TListJob &job) const;
    void PlotPickup(const TListJob &job, const QDateTime &now);

    Sink m_sink;
    // Where each dot was placed, and the longitude it was asked for.
    struct Tdot {
        double slat = 0, slong = 0, asked = 0;
        QString call; // the call that plotted it
    };
    // Sends the plotDot call of a placed job dot.
    void SendDot(const QString &id, const QPointF &at, const QString &colour);
    // Forgets a placed dot; true when the page holds it and must be told.
    bool RemoveDot(const QString &id);
    void Occupy(const Tdot &d, int by);

    QMap<QString, Tdot> m_dots;
    // How many dots sit exactly at each place, so that spreading a crowd at
    // one address does not walk every dot for each step.
    QHash<QPair<double, double>, int> m_taken;
    QHash<int, QString> m_lastColour; // per driver, the colour last plotted
    // Per driver on the page, the call that drew it last: a call that would
    // draw the same again, or take off a driver the page does not show, is
    // not sent, so the page hears only of what changed.
    QHash<int, QString> m_driversShown;
    // What the record holds that the page, emptied since, has not been sent.
    QSet<int> m_unsentDrivers;
    QSet<QString> m_unsentDots;
    int m_redDriver = 0;
    QDateTime m_redTime;
    int m_lastJobStops = 0;
    QDateTime m_lastJobTime;
    // The calls that plotted the stops of the job from the job details.
    QStringList m_jobStopCalls;
};

// Is the driver's position from the server's day and usable.
bool MapDriverOfToday(const TdriverDetails &d, const QDateTime &now);
