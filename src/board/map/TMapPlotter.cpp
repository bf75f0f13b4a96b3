/*
 * Turns job and driver records into the script calls that draw them on a map page, and remembers
 * what was sent so that dots can be moved, taken off or sent again. A job goes through the option
 * checks in PlotJob, gets a free place from PlaceDot and leaves through SendDot. A driver goes
 * through the filters in PlotDriverAt, is coloured by GetDriverColour and leaves through
 * SendDriverCall. The option handlers walk the cached lists and feed these same paths. After a
 * page reload PageCleared has to run before ReplotAll, because it marks the records that must go
 * out again.
 */
#include "board/map/TMapPlotter.h"

#include "board/map/MapScript.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TZELJob.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"

using mapscript::Decimal;
using mapscript::Value;

namespace {

// Zero counts as no coordinate here, and NaN fails the range comparisons, so a pickup without a
// position is refused.
bool Usable(double v)
{
    return v != 0 && v >= -360 && v <= 360;
}

// Same range as Usable, but zero passes; delivery stops are tested with this one.
bool Within(double v)
{
    return v >= -360 && v <= 360;
}

bool Allocated(const TListJob &job)
{
    return job.time_a.isValid();
}

QString DotCall(const QString &id, const QPointF &at, const QString &name, const QString &colour)
{
    // One arg call with several arguments fills the markers in a single pass, so a name that
    // happens to contain "%1" is not taken for a marker.
    return QStringLiteral("plotDot('%1', {lat:%2,lon:%3,name:'%4',color:'%5'});")
        .arg(Value(id), Decimal(at.x(), 6), Decimal(at.y(), 6), Value(name), Value(colour));
}

// extra is spliced in just before icon, so it must be empty or end with a comma, as
// "center:true,smooth:true," does.
QString DriverCall(const QString &id, double lat, double lon, const QString &name, const QString &colour,
                   const QString &extra, const QString &icon)
{
    return QStringLiteral("plotDriver('%1',{lat:%2,lon:%3,name:'%4',color:'%5',%6icon:'%7'});")
        .arg(Value(id), Decimal(lat, 6), Decimal(lon, 6), Value(name), Value(colour), extra, Value(icon));
}

QString UnplotDriverCall(int drno)
{
    // The id has to be the display number PlotDriverAt draws with, not the bare drno, or the page
    // could not match the two calls.
    return QStringLiteral("unplotDriver('%1');").arg(Value(GetDriverDisplayNumber(drno)));
}

int AllocatedToday(int drno)
{
    return jlHandler ? jlHandler->DriverCounter(drno, 1) : 0;
}

template <class Fn>
void ForEachDriver(Fn fn)
{
    if (!dlHandler)
        return;
    for (const auto &d : dlHandler->driverList())
        fn(*d);
}

template <class Fn>
void ForEachJob(Fn fn)
{
    if (jlHandler)
        jlHandler->ForEachActiveJob([&](TListJob &j) { fn(static_cast<const TListJob &>(j)); });
}

}

// Red once the due time has passed, orange in the last fifth of the allowed time, otherwise the
// allocation colour.
QString MapJobColour(const TListJob &job, const QDateTime &now)
{
    QString colour = Allocated(job) ? QStringLiteral("gray") : QStringLiteral("magenta");
    // Without a time limit nothing can run out, so allocation alone decides.
    if (job.timesup <= 0)
        return colour;
    const int total = job.timesup + job.delay;
    // These defaults stand when a time is invalid: such a job is not red, but with a total of 5
    // minutes or more it comes out orange.
    qint64 left = 0;
    bool late = false;
    if (job.time.isValid() && now.isValid()) {
        // The whole hours are capped at 23 and the odd minutes added after that: a total of 1510
        // is 25 h 10 min and gives 23 h 10 min.
        const QDateTime due = job.time.addSecs(qint64(std::min(total / 60, 23)) * 3600 + qint64(total % 60) * 60);
        left = now.secsTo(due) / 60;
        late = now > due;
    }
    if (late)
        return QStringLiteral("red");
    // Both sides are whole minutes. With a total of 60 the limit is 12, so 11 minutes left is
    // orange and 12 is not yet.
    if (left < total / 5)
        return QStringLiteral("orange");
    return colour;
}

bool MapAreaSelected(int company, int sa)
{
    return IsChannelSelected(company, sa);
}

// The calendar day counts, not the age: an update at 23:59 no longer passes one minute later.
bool MapDriverOfToday(const TdriverDetails &d, const QDateTime &now)
{
    return d.drUpdated.isValid() && d.drUpdated.date() == now.date() && d.drlat != 0 && d.drlong != 0 &&
           mapscript::IsPosition(d.drlat, d.drlong);
}

TMapPlotter::TMapPlotter(Sink sink) : m_sink(std::move(sink)) {}

// Fixed widths keep book and day from running into each other: book 1234 and day 567 give
// "0012340000567".
QString TMapPlotter::PickupId(int book, int bday)
{
    return QStringLiteral("%1%2").arg(book, 6, 10, QLatin1Char('0')).arg(bday, 7, 10, QLatin1Char('0'));
}

// Two more digits than the pickup's id, so stop 2 of that job is "001234000056702" and cannot
// clash with a pickup.
QString TMapPlotter::StopId(int book, int bday, int stop)
{
    return PickupId(book, bday) + QStringLiteral("%1").arg(stop, 2, 10, QLatin1Char('0'));
}

QPointF TMapPlotter::PlaceDot(const QString &id, double lat, double lon)
{
    // A dot plotted again at the same place keeps the place it was spread to,
    // so a changed job does not jump back on top of its neighbour.
    const auto it = m_dots.constFind(id);
    // The comparison uses the longitude asked for, not the one given out, since a spread dot sits
    // further east than its job says.
    if (it != m_dots.constEnd() && it->slat == lat && it->asked == lon)
        return QPointF(it->slat, it->slong);
    // Its own earlier place does not push it along.
    if (it != m_dots.constEnd()) {
        // The count must be given back before the erase, which ends the iterator's life.
        Occupy(*it, -1);
        m_dots.erase(it);
    }
    const double asked = lon;
    // Three dots asked for at longitude 151.2 on one latitude end up at about 151.2, 151.201 and
    // 151.202.
    while (m_taken.contains({lat, lon}))
        lon += 0.001;
    const Tdot placed{lat, lon, asked, {}};
    m_dots.insert(id, placed);
    Occupy(placed, 1);
    return QPointF(lat, lon);
}

// PlaceDot must have run for this id first: the lookup below would otherwise create a record at
// 0,0 that m_taken does not count.
void TMapPlotter::SendDot(const QString &id, const QPointF &at, const QString &colour)
{
    const QString call = DotCall(id, at, QStringLiteral(" "), colour);
    m_dots[id].call = call;
    m_unsentDots.remove(id);
    m_sink(call);
}

bool TMapPlotter::RemoveDot(const QString &id)
{
    const auto it = m_dots.find(id);
    if (it == m_dots.end())
        return false;
    // Frees the place, so the next dot asked for there is not pushed east.
    Occupy(*it, -1);
    m_dots.erase(it);
    // One the page never had needs no call to take it off.
    return !m_unsentDots.remove(id);
}

// Keeps m_taken free of zero counts, because PlaceDot tests for the key alone and would take a
// leftover entry for an occupied place.
void TMapPlotter::Occupy(const Tdot &d, int by)
{
    const QPair<double, double> at(d.slat, d.slong);
    const int n = m_taken.value(at) + by;
    if (n > 0)
        m_taken.insert(at, n);
    else
        m_taken.remove(at);
}

bool TMapPlotter::Excluded(const TListJob &job) const
{
    return PrefExcludeServices.contains(job.rate, Qt::CaseInsensitive);
}

// The caller must have checked that the job has stops; PlotJob does so before it gets here.
void TMapPlotter::PlotPickup(const TListJob &job, const QDateTime &now)
{
    const TListJobStop &p = job.stops.front();
    const QString id = PickupId(job.book, job.bday);
    SendDot(id, PlaceDot(id, p.slat, p.slong), MapJobColour(job, now));
}

// Works in two parts, the pickup and then the delivery stops. A return in the first part also
// skips the second, whereas a pickup that is merely taken off still lets the deliveries be
// plotted.
void TMapPlotter::PlotJob(const TListJob &job)
{
    if (job.stops.empty())
        return;
    const TListJobStop &pickup = job.stops.front();
    // A job whose pickup has no usable position is left out whole, its deliveries included.
    if (!Usable(pickup.slat) || !Usable(pickup.slong))
        return;
    const QDateTime now = GetTimeNow();
    // With "Only Show My Jobs" the unallocated panel decides, while there is
    // one; otherwise nothing readier than an hour ahead is plotted. A job
    // that fails is neither plotted nor taken off.
    const std::optional<bool> visible =
        options.myJobsOnly && isVisibleJob ? isVisibleJob(job) : std::optional<bool>();
    // An empty answer from the panel falls through to the one-hour rule, just as if no panel had
    // been asked.
    if (visible) {
        if (!*visible)
            return;
    } else if (job.time.isValid() && job.time > now.addSecs(3600)) {
        return;
    }

    if (!Allocated(job)) {
        if (options.plotJobs) {
            if (Excluded(job) || (options.myJobsOnly && !MapAreaSelected(job.company, job.sa)))
                return;
            PlotPickup(job, now);
        } else {
            // With deliveries switched on this takes the stop dots off too; the loop at the end of
            // the method puts them back, so it has to come later.
            UnPlotJob(job, false);
        }
    } else if (options.plotAllocated && !job.time_p.isValid()) {
        if (Excluded(job))
            return;
        // An allocated job also stays when its driver is on one of this user's channels, even if
        // its area is not selected.
        if (options.myJobsOnly && !MapAreaSelected(job.company, job.sa) && !IsOnMyChannel(job.drno)) {
            UnPlotJob(job, false);
            return;
        }
        PlotPickup(job, now);
    } else {
        UnPlotJob(job, false);
    }

    if (!options.plotDeliveries || Excluded(job))
        return;
    // Under myJobsOnly a stop needs a selected area, or a driver on the user's channels while
    // showAllDrivers is off.
    const bool plot = !options.myJobsOnly || MapAreaSelected(job.company, job.sa) ||
                      (job.drno > 0 && !options.showAllDrivers && IsOnMyChannel(job.drno));
    if (!plot)
        return;
    // Stop 0 is the pickup, which has its own id and colour, so deliveries start at 1.
    for (int i = 1; i < int(job.stops.size()); ++i) {
        const TListJobStop &s = job.stops[i];
        if (!Within(s.slat) || !Within(s.slong))
            continue;
        const QString id = StopId(job.book, job.bday, i);
        SendDot(id, PlaceDot(id, s.slat, s.slong), QStringLiteral("white"));
    }
}

// With unplotstops false the pickup dot goes, and the stops with it while deliveries are on. With
// true the pickup stays and just the stops go.
void TMapPlotter::UnPlotJob(const TListJob &job, bool unplotstops)
{
    if (job.stops.empty())
        return;
    // Only a dot this window placed can be on the page: taking off one it
    // never plotted would be a call that changes nothing.
    if (!unplotstops) {
        const QString id = PickupId(job.book, job.bday);
        if (RemoveDot(id))
            m_sink(QStringLiteral("unplotDot('%1');").arg(id));
    }
    // unplotstops overrides the option because DeliveriesOptionChanged calls this after the box
    // has already been cleared.
    if (!options.plotDeliveries && !unplotstops)
        return;
    for (int i = 1; i < int(job.stops.size()); ++i) {
        const QString id = StopId(job.book, job.bday, i);
        if (RemoveDot(id))
            m_sink(QStringLiteral("unplotDot('%1');").arg(id));
    }
}

QString TMapPlotter::GetDriverColour(const TdriverDetails *dd)
{
    return dd ? GetDriverColour(dd, GetTimeNow()) : QString();
}

// Picks a base colour from the override, the highlight and the workload, then lets the age of the
// GPS position replace it with gray or black. It is not a pure query: it may end the highlight set
// by MoveTo.
QString TMapPlotter::GetDriverColour(const TdriverDetails *dd, const QDateTime &now)
{
    if (!dd)
        return QString();
    const QString vacant = PrefDriverVacantColour.toLower();
    QString colour;
    const QString override = dd->droverridecolour.trimmed();
    if (override.isEmpty()) {
        // The highlight runs out after 30 seconds, whichever driver is being asked about.
        if (m_redDriver && m_redTime.secsTo(now) > 30)
            m_redDriver = 0;
        if (m_redDriver == dd->drNumber)
            colour = QStringLiteral("red");
        else if (dd->drJobs != 0 || AllocatedToday(dd->drNumber) > 0)
            colour = dd->GetIconColour();
        else
            colour = vacant;
    } else if (PrefIgnoreOverrideColourIfVacant && dd->drJobs == 0) {
        // A driver with no current jobs keeps the override if work was counted for him today;
        // otherwise he shows as vacant.
        colour = AllocatedToday(dd->drNumber) > 0 ? override.toLower() : vacant;
    } else {
        colour = override.toLower();
    }

    const int gray = PrefDriverGrayMin;
    const int black = PrefDriverBlackMin;
    // Red is not aged, so a highlighted driver stays visible, and without a GPS time there is no
    // age to judge. A limit of 9999 switches that colour off.
    if (colour == QLatin1String("red") || !dd->drgpsupdated.isValid() || (gray == 9999 && black == 9999))
        return colour;
    const qint64 m = dd->drgpsupdated.secsTo(now) / 60;
    const auto over = [m](int limit) { return limit != 9999 && m > limit; };
    // The smaller limit is tested first so that the larger can overrule it: with gray 10 and black
    // 30, a position 20 minutes old is gray and one 40 minutes old is black.
    if (gray < black) {
        if (over(gray))
            colour = QStringLiteral("gray");
        if (over(black))
            colour = QStringLiteral("black");
    } else if (black < gray) {
        if (over(black))
            colour = QStringLiteral("black");
        if (over(gray))
            colour = QStringLiteral("gray");
    }
    return colour;
}

void TMapPlotter::SetDriverLocation(int drno, double drlat, double drlong, const QDateTime &lastUpdate)
{
    PlotDriverAt(drno, drlat, drlong, lastUpdate, GetTimeNow());
}

// The filters that return early leave an already drawn driver as it is; the logged-off rule alone
// also takes him off the page.
void TMapPlotter::PlotDriverAt(int drno, double drlat, double drlong, const QDateTime &lastUpdate,
                               const QDateTime &now)
{
    if (options.hideAllDrivers || drlat == 0 || drlong == 0 || !mapscript::IsPosition(drlat, drlong))
        return;
    if (!options.showAllDrivers && !IsOnMyChannel(drno))
        return;
    // The details may be null for an unknown driver, who is then drawn with an empty colour and
    // the standard icon.
    const TdriverDetails *dd = GetDriverDetails(drno);
    if (options.hideLoggedOff && dd && dd->drloggedon == dsLoggedOff) {
        DeleteDriver(drno);
        return;
    }
    const QString colour = GetDriverColour(dd, now);
    QString label = QStringLiteral("driver %1").arg(drno);
    // The time is shown without a date, so one from another day would mislead and is left out.
    if (lastUpdate.isValid() && lastUpdate.date() == now.date())
        label += QStringLiteral(" Last Update ") + lastUpdate.toString(QStringLiteral("hh:mm"));
    SendDriverCall(drno, DriverCall(GetDriverDisplayNumber(drno), drlat, drlong, label, colour, QString(),
                                    dd ? dd->GetIcon() : QStringLiteral("standard")));
    // RefreshDrivers compares against this, so it is noted even when SendDriverCall finds the call
    // unchanged.
    m_lastColour.insert(drno, colour);
}

void TMapPlotter::SendDriverCall(int drno, const QString &call)
{
    auto shown = m_driversShown.find(drno);
    // An equal call still goes out while the driver is marked unsent, because the emptied page no
    // longer shows it.
    if (shown != m_driversShown.end() && *shown == call && !m_unsentDrivers.contains(drno))
        return;
    if (shown == m_driversShown.end())
        m_driversShown.insert(drno, call);
    else
        *shown = call;
    m_unsentDrivers.remove(drno);
    m_sink(call);
}

void TMapPlotter::DeleteDriver(int drno)
{
    // Clears both records together, so m_unsentDrivers holds no driver that m_driversShown lacks.
    // A driver still unsent is just forgotten, without a call.
    if (m_driversShown.remove(drno) && !m_unsentDrivers.remove(drno))
        m_sink(UnplotDriverCall(drno));
}

// Highlights a driver in red and moves the page to him. The calls go straight to the sink, so a
// repeated jump to the same place is sent although its text is unchanged.
void TMapPlotter::MoveTo(double drlat, double drlong, const TdriverDetails *dd, bool centerMap)
{
    // The previous highlight is undone before dd is checked, so a null dd still gives the old
    // driver his normal colour back.
    if (m_redDriver && (!dd || dd->drNumber != m_redDriver)) {
        if (const TdriverDetails *old = GetDriverDetails(m_redDriver)) {
            const QString disp = old->GetDriverDisplayNumber();
            const QString call = DriverCall(disp, old->drlat, old->drlong, QStringLiteral("driver ") + disp,
                                            old->drJobs <= 0 ? QStringLiteral("blue") : old->GetIconColour(),
                                            QString(), old->GetIcon());
            m_driversShown.insert(old->drNumber, call);
            m_unsentDrivers.remove(old->drNumber);
            m_sink(call);
        }
    }
    if (!dd || !mapscript::IsPosition(drlat, drlong))
        return;
    const QString disp = dd->GetDriverDisplayNumber();
    const QString call =
        DriverCall(disp, drlat, drlong, QStringLiteral("driver ") + disp, QStringLiteral("red"),
                   centerMap ? QStringLiteral("center:true,smooth:true,") : QStringLiteral("center:false,smooth:true,"),
                   dd->GetIcon());
    // Recorded like an ordinary plot, so DeleteDriver can take him off and the next differing
    // position replaces this call.
    m_driversShown.insert(dd->drNumber, call);
    m_unsentDrivers.remove(dd->drNumber);
    m_sink(call);
    lastlat = drlat;
    lastlong = drlong;
    // Starts the 30 seconds that GetDriverColour measures.
    m_redDriver = dd->drNumber;
    m_redTime = GetTimeNow();
}

// These dots use ids such as "0-1" and bypass m_dots, so they are not spread apart and PlotJob and
// UnPlotJob do not touch them.
void TMapPlotter::ShowJobOnMap(const TZELJob *job)
{
    for (int i = 0; i < m_lastJobStops; ++i)
        m_sink(QStringLiteral("unplotDot('0-%1');").arg(i));
    m_lastJobStops = 0;
    m_lastJobTime = QDateTime();
    m_jobStopCalls.clear();
    if (!job || job->Stops.empty())
        return;
    for (int i = 0; i < int(job->Stops.size()); ++i) {
        const int code = job->Stops[i].SCode;
        // A stop without a known suburb or position gets no dot, but keeps its index, so the
        // numbering in the labels still follows the job.
        const TSuburb *sub = code != 0 ? GetSuburbByNumber(job->company, code) : nullptr;
        if (!sub || !mapscript::IsPosition(sub->slat, sub->slong))
            continue;
        const QString id = QStringLiteral("0-%1").arg(i);
        if (i == 0)
            m_jobStopCalls << DotCall(id, QPointF(sub->slat, sub->slong), QStringLiteral("Pickup Job %1").arg(job->book),
                                      QStringLiteral("yellow"));
        else
            m_jobStopCalls << DotCall(id, QPointF(sub->slat, sub->slong),
                                      QStringLiteral("Stop %1 Job %2").arg(i + 1).arg(job->book), QStringLiteral("red"));
        m_sink(m_jobStopCalls.last());
    }
    m_lastJobTime = GetTimeNow();
    // Counts the skipped stops too, because the loop that clears the old dots runs over indexes:
    // with stop 1 of 3 skipped, "0-2" must still be reached.
    m_lastJobStops = int(job->Stops.size());
}

void TMapPlotter::Replot(const TdriverDetails &d, const QDateTime &now)
{
    PlotDriverAt(d.drNumber, d.drlat, d.drlong, d.drgpsupdated, now);
}

// The options must already hold their new values. fromHideAll says that the hide-all box was the
// one changed, so drivers removed by it have to be drawn again.
void TMapPlotter::DriverOptionsChanged(bool fromHideAll)
{
    const QDateTime now = GetTimeNow();
    // Comes first because the branches below do not visit every logged-off driver.
    if (options.hideLoggedOff)
        ForEachDriver([&](const TdriverDetails &d) {
            if (d.drloggedon == dsLoggedOff)
                DeleteDriver(d.drNumber);
        });
    if (options.hideAllDrivers) {
        ForEachDriver([&](const TdriverDetails &d) { DeleteDriver(d.drNumber); });
    } else if (fromHideAll) {
        ForEachDriver([&](const TdriverDetails &d) {
            if (MapDriverOfToday(d, now) && (options.showAllDrivers || IsOnMyChannel(d.drNumber)))
                Replot(d, now);
        });
    } else if (options.showAllDrivers) {
        ForEachDriver([&](const TdriverDetails &d) {
            if (MapDriverOfToday(d, now) && IsOnMyChannel(d.drNumber))
                Replot(d, now);
        });
    } else {
        ForEachDriver([&](const TdriverDetails &d) {
            if (!IsOnMyChannel(d.drNumber))
                DeleteDriver(d.drNumber);
        });
    }
}

// Serves ticking and clearing alike: PlotJob itself takes the pickup off when the option for its
// kind is off.
void TMapPlotter::PickupOptionsChanged()
{
    ForEachJob([&](const TListJob &j) {
        if (MapAreaSelected(j.company, j.sa))
            PlotJob(j);
    });
}

// Ticking plots whole jobs, pickups included; clearing removes the stops and leaves the pickups.
void TMapPlotter::DeliveriesOptionChanged()
{
    ForEachJob([&](const TListJob &j) {
        if (options.plotDeliveries)
            PlotJob(j);
        else
            UnPlotJob(j, true);
    });
}

void TMapPlotter::MyJobsOnlyChanged()
{
    DeliveriesOptionChanged();
    PickupOptionsChanged();
}

void TMapPlotter::RefreshDrivers()
{
    const QDateTime now = GetTimeNow();
    ForEachDriver([&](const TdriverDetails &d) {
        if (!MapDriverOfToday(d, now))
            return;
        const QString colour = GetDriverColour(&d, now);
        if (colour.compare(m_lastColour.value(d.drNumber), Qt::CaseInsensitive) == 0)
            return;
        // Noted before Replot, whose filters may stop it: a hidden driver is then not tried again
        // on each pass with the same colour.
        m_lastColour.insert(d.drNumber, colour);
        Replot(d, now);
    });
}

// Both sets start as copies of the record's keys and shrink as items are sent again or dropped.
void TMapPlotter::PageCleared()
{
    // The record still says where each dot went and how each driver was
    // drawn, so that a dot keeps its place; none of it is on the page.
    m_unsentDrivers = QSet<int>(m_driversShown.keyBegin(), m_driversShown.keyEnd());
    m_unsentDots = QSet<QString>(m_dots.keyBegin(), m_dots.keyEnd());
}

void TMapPlotter::ReplotAll()
{
    // What the options show, as ticking their boxes would plot it...
    const QDateTime now = GetTimeNow();
    // The filters of PlotDriverAt still apply, so a driver who has logged off meanwhile is dropped
    // here and not sent by the later loop.
    ForEachDriver([&](const TdriverDetails &d) {
        if (MapDriverOfToday(d, now))
            Replot(d, now);
    });
    // With deliveries every job is plotted whole in their pass: the
    // pickups' pass would only send its jobs again.
    if (options.plotDeliveries)
        DeliveriesOptionChanged();
    else
        MyJobsOnlyChanged();
    // ...then what else the page held that nothing took off: a job drawn as
    // it changed, a driver from a position of another day.
    for (const int drno : std::exchange(m_unsentDrivers, {}))
        m_sink(m_driversShown.value(drno));
    // The exchange empties the set before the loop, and dots plotted by the passes above have
    // already left it, so they are not sent twice.
    for (const QString &id : std::exchange(m_unsentDots, {}))
        m_sink(m_dots.value(id).call);
    for (const QString &call : std::as_const(m_jobStopCalls))
        m_sink(call);
}
