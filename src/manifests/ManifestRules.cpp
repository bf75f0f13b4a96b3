/*
 * Decides how manifests and their jobs are chosen, sorted, summed and put into words for the
 * windows. AvailableTotals gathers its sums job by job; the free functions keep no state and work
 * on what is passed in, though many also read site preferences, the driver list or the
 * __global_usa date style. SortBySequence and CalcManifestTotals change the caller's jobs, the
 * first their order and the second their distance and time. The totals measure from one job to the
 * next, so the jobs have to be in running order before they are calculated.
 */
#include "manifests/ManifestRules.h"

#include "board/grid/JobCellPaint.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "manifests/ManifestColumns.h"

#include <algorithm>
#include <tuple>

namespace ManifestRules {

namespace {

bool hasFlag(const TListJob &j, char c)
{
    return j.bflags.contains(QLatin1Char(c));
}

int textCompare(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// Negative, zero or positive as a sorts before, with or after b.
template <class T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Breaks ties for every sort column in AvailableLess: first by sa, then by time.
int defaultOrder(const TListJob &a, const TListJob &b)
{
    if (const int c = order(a.sa, b.sa))
        return c;
    return order(a.time, b.time);
}

int contactOrder(const TListJob &a, const TListJob &b)
{
    // The keys sort as no mark (0,0,0), d alone (1,0,1), c alone (1,1,0) and both (1,1,1).
    const auto key = [](const TListJob &j) {
        const bool c = hasFlag(j, 'c'), d = hasFlag(j, 'd');
        // Neither mark first; then c absent before present, then d likewise.
        return std::tuple<int, int, int>((c || d) ? 1 : 0, c ? 1 : 0, d ? 1 : 0);
    };
    return order(key(a), key(b));
}

int columnOrder(const TListJob &a, const TListJob &b, int column)
{
    switch (column) {
    case 0: return contactOrder(a, b);
    case 1: return order(a.book, b.book);
    case 2: return textCompare(a.client, b.client);
    case 3: return textCompare(a.userno, b.userno);
    case 4: return textCompare(a.cref1, b.cref1);
    case 5: return textCompare(a.cref2, b.cref2);
    case 6: return order(a.drno, b.drno);
    case 7: return textCompare(a.fromsub, b.fromsub);
    case 8: return textCompare(a.tosub, b.tosub);
    case 9: return textCompare(a.rate, b.rate);
    case 10: return order(a.pcs, b.pcs);
    case 11: return order(a.wgt, b.wgt);
    case 12: return order(a.dwgt, b.dwgt);
    case 13: return order(a.vol, b.vol);
    case 14: return order(a.qty, b.qty);
    case 15: return order(a.time, b.time);
    case 16: return order(a.time_b, b.time_b);
    // An unknown column ranks all jobs as equal, so AvailableLess goes on to the default order.
    default: return 0;
    }
}

}

bool ShouldDisplayThisJob(const TListJob *job)
{
    if (!job)
        return false;
    // A job with a valid time_a is hidden, except for one with boxstat "B" while the preference is
    // on. This comes before the manifest test, so it hides jobs that are on a manifest too.
    if (job->time_a.isValid() && !(prefManShowDropBoxJobs && job->boxstat == QLatin1String("B")))
        return false;
    if (job->manid > 0)
        return true;
    // The range test has to come first, as sa is then used as an index into the preference array.
    return job->sa >= 1 && job->sa <= 99 && PrefManifestServAreas[size_t(job->sa)];
}

bool DayVisible(const QDate &jobDay, const QDate &picker, const QDate &today, bool showOldJobs, bool onlyToday)
{
    if (!jobDay.isValid())
        return false;
    // An exact match is wanted for old jobs or a future day. Otherwise the picker's day no longer
    // matters: with today the 10th and the picker on the 8th, a job of the 9th is shown unless
    // onlyToday is set.
    if (showOldJobs || picker > today)
        return jobDay == picker;
    if (jobDay > today)
        return false;
    return !onlyToday || jobDay == today;
}

bool OnlyTodayOffered(const QDate &picker, const QDate &today, bool showOldJobs)
{
    // True in just those cases where DayVisible looks at onlyToday; the two conditions must change
    // together.
    return !showOldJobs && picker <= today;
}

bool AvailableLess(const TListJob &a, const TListJob &b, int sortOrder)
{
    if (const int c = columnOrder(a, b, sortOrder))
        return c < 0;
    if (const int c = defaultOrder(a, b))
        return c < 0;
    // Day and number settle the last ties, so different jobs keep a fixed order. Equal jobs give
    // false both ways, which the standard sort requires.
    return std::tie(a.bday, a.book) < std::tie(b.bday, b.book);
}

void AvailableTotals::add(const TListJob &j)
{
    // Pieces, weight or volume from this value up are left out of their sum: 9999999 is added,
    // 10000000 is not. The job still counts as a stop, and its quantity and dead weight are added
    // without a limit.
    constexpr int kSlip = 10000000;
    if (j.pcs < kSlip)
        pieces += j.pcs;
    if (j.wgt < kSlip)
        weight += j.wgt;
    if (j.vol < kSlip)
        volume += j.vol;
    chargeQty += j.qty;
    deadWeight += j.dwgt;
    ++stops;
}

void SortBySequence(std::vector<TListJob> &jobs)
{
    // Stable, so jobs sharing a sequence number stay in the order they came in.
    std::stable_sort(jobs.begin(), jobs.end(), [](const TListJob &a, const TListJob &b) { return a.manseq < b.manseq; });
}

std::vector<TListJob> SortedByTime(const std::vector<TListJob> &jobs)
{
    // Sorts a copy, leaving the caller's sequence as it is. Jobs with mandws 0 come before those
    // with a window.
    std::vector<TListJob> sorted = jobs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TListJob &a, const TListJob &b) {
        return std::tie(a.mandws, a.bday, a.book) < std::tie(b.mandws, b.bday, b.book);
    });
    return sorted;
}

// Adds up the load and the legs from stop to stop, and writes each leg's distance and time into
// its job.
ManifestTotals CalcManifestTotals(std::vector<TListJob> &jobs, int startSuburb, int finishSuburb,
                                  const DistanceFn &distance)
{
    ManifestTotals t;
    t.stops = int(jobs.size());
    bool lastHasLeg = false;
    for (size_t i = 0; i < jobs.size(); ++i) {
        TListJob &j = jobs[i];
        t.weight += j.wgt;
        t.pieces += j.pcs;
        t.chargeUnits += j.qty;
        t.volume += j.vol;
        // Scaled down by a thousand here, while AvailableTotals adds dwgt as it stands, so the two
        // dead weights are not in the same unit.
        t.deadWeight += j.dwgt / 1000;
        const int stop = ManifestStopSuburb(j);
        lastHasLeg = false;
        int leg = 0;
        if (i == 0) {
            // Without a start suburb the first job has no leg and keeps its earlier mandist and
            // mantime. Its load has already been counted above.
            if (startSuburb <= 0)
                continue;
            leg = distance(j.company, stop, startSuburb);
        } else {
            leg = distance(j.company, stop, ManifestStopSuburb(jobs[i - 1]));
        }
        lastHasLeg = true;
        j.mandist = leg;
        j.mantime = leg * PrefManifestEstimatedTimePerKm + PrefManifestEstimatedStopTime;
        t.kilometres += leg;
    }
    // lastHasLeg is false here for a single job without a start suburb; the way to the finish is
    // then not counted either. This last leg goes into the total but into no job's mandist.
    if (!jobs.empty() && finishSuburb > 0 && lastHasLeg && ManifestStopSuburb(jobs.back()) > 0)
        t.kilometres += distance(jobs.back().company, ManifestStopSuburb(jobs.back()), finishSuburb);
    // With 2 minutes per km, 10 per stop, 30 km and 3 stops this gives 60 + 30 = 90. At 0 km no
    // time is worked out, however many stops there are.
    if (t.kilometres != 0)
        t.minutes = t.kilometres * PrefManifestEstimatedTimePerKm + PrefManifestEstimatedStopTime * t.stops;
    return t;
}

int DeliveryWindowFinish(int start, int defaultWindowMinutes, int currentFinish)
{
    if (defaultWindowMinutes < 1)
        return currentFinish;
    // Times are hhmm and have to be added as minutes: 930 is 570 minutes, 90 more make 660, which
    // is 1100.
    return AddMinutes(GetMins(start) + defaultWindowMinutes);
}

bool WindowsOutOfOrder(const TListJob &job, const TListJob *next)
{
    // A job without a window, or the last one with no successor, is never out of order; nor are
    // two equal starts.
    return next && job.mandws > 0 && next->mandws > 0 && next->mandws < job.mandws;
}

QString GridTime(const QDateTime &t, const QDate &today)
{
    return PrintListTime(t, t.date() == today, __global_usa);
}

QString ReadyTimeText(const TListJob &job, const QDate &today)
{
    return jobcell::ReadyTimeText(job, job.time.date() == today, __global_usa);
}

QString WindowText(int hhmm)
{
    const int time = WindowTimeOfDay(hhmm);
    // A time of 905 prints as 9:05, and a value below 1 as an empty text.
    return hhmm >= 1 ? QString::asprintf("%d:%.02d", time / 100, time % 100) : QString();
}

QString HoursMinutes(int minutes)
{
    // 125 minutes print as 2:05; zero and less give an empty text.
    return minutes >= 1 ? QString::asprintf("%d:%.2d", minutes / 60, minutes % 60) : QString();
}

QString GetManifestDescription(const tman &m)
{
    // The description and date go in through one arg() call, so a percent sign in the description
    // is not taken for a marker. Without a date the text is the id instead of the number.
    QString text = m.manDate > 0 ? QStringLiteral("%1 %2 %3").arg(m.manno).arg(m.manDescription, DisplayZELDate(m.manDate))
                                 : QString::number(m.manid);
    if (m.manDriverNumber > 0)
        text += QStringLiteral(" (#%1)").arg(GetDriverDisplayNumber(m.manDriverNumber));
    return text;
}

QString StopCaption(const TListJob &stop)
{
    return stop.stopName.str() + QStringLiteral(" - ") + FormatStopTime(stop.mandws, stop.mandwf);
}

QString DeleteStopQuestion(const TListJob &stop)
{
    return QStringLiteral("Are you sure you want to delete stop: '") + FormatStopTime(stop.mandws, stop.mandwf)
           + QStringLiteral("  ") + stop.stopName.str() + QStringLiteral("'?");
}

QString TolvanWarning(const std::vector<TListJob> &jobs)
{
    QStringList numbers;
    for (const TListJob &j : jobs)
        if (j.tolvanCode.compare(QLatin1String("NRTG"), Qt::CaseInsensitive) == 0)
            numbers << QString::number(j.book);
    // An empty text tells the caller that there is nothing to ask.
    if (numbers.isEmpty())
        return {};
    return QStringLiteral("Warning! Jobs ") + numbers.join(QStringLiteral(", "))
           + QStringLiteral(" are not marked as ready to go by tolvan\nAre you sure you want to allocate this "
                            "manifest?\nIf you do this may break the Tolvan system!");
}

AllocationTotals SumForAllocation(const std::vector<TListJob> &jobs)
{
    AllocationTotals t;
    for (const TListJob &j : jobs) {
        ++t.stops;
        t.pieces += j.pcs;
        t.weight += j.wgt;
    }
    return t;
}

QString ManifestJobSuburb(const tmanjob &j)
{
    // The cut at 36 includes the six characters of the prefix, leaving 30 for the suburb.
    return IsPickupOnly(j) ? (QStringLiteral("P/U - ") + j.fromsub).left(36) : j.tosub;
}

QString CompletedText(const QDateTime &t)
{
    return PrintListTime(t, false, __global_usa);
}

QString ManifestCellText(const tman &m, int kind)
{
    switch (kind) {
    case mcDate: return DisplayZELDate(m.manDate);
    case mcNumber: return QString::number(m.manno);
    case mcDescription: return m.manDescription;
    case mcAllocated: return m.manAllocated.isValid() ? ZELPrintDateTime(m.manAllocated, true) : QString();
    case mcAllocatedBy: return m.manAllocBy;
    case mcDriver: return m.manDriverNumber > 0 ? QString::number(m.manDriverNumber) : QString();
    case mcDocket: return m.manBillingDocket > 0 ? QString::number(m.manBillingDocket) : QString();
    case mcDocketDate:
        return m.manBillingDocket > 0 && m.manBillingDate > 0 ? DisplayZELDate(m.manBillingDate) : QString();
    case mcBilledBy: return m.manBillingOptr;
    case mcNumberAndDay: {
        // manDate is a year-first number, so it is turned into a job day and then a date to get at
        // the day and month.
        const QDate d = DateFromJobDay(JobDayFromYearFirst(m.manDate));
        const QString day = __global_usa ? QStringLiteral("%1/%2").arg(d.month()).arg(d.day())
                                         : QStringLiteral("%1/%2").arg(d.day()).arg(d.month());
        return QStringLiteral("%1 %2").arg(m.manno).arg(day);
    }
    case mcDriverAndName: {
        // The lookup can give null for an unknown driver; the number is then shown alone.
        const TdriverDetails *details = GetDriverDetails(m.manDriverNumber);
        return details ? QStringLiteral("%1 %2").arg(m.manDriverNumber).arg(details->drname)
                       : QString::number(m.manDriverNumber);
    }
    default: return {};
    }
}

QString ManifestJobCellText(const tmanjob &j, int kind, bool showSmsNumber)
{
    switch (kind) {
    case mjCompletedMark: return j.time_c.isValid() ? QStringLiteral("COMPLETED") : QString();
    case mjJobNo: return QString::number(j.book);
    case mjJobDate: return DisplayZELDate(j.bday);
    case mjCust: return j.cust;
    case mjOwnNo: return j.userno;
    // Works together with mjSmsUnlessShown below: when the SMS number takes this column, that one
    // goes blank, so the number is not shown twice.
    case mjOwnOrSms: return showSmsNumber ? j.sms : j.userno;
    case mjRef1: return j.ref1;
    case mjRef2: return j.ref2;
    case mjSuburb: return ManifestJobSuburb(j);
    case mjPostcode: return j.topcode > 0 ? QString::number(j.topcode) : QString();
    case mjRate: return j.rate;
    case mjDrno: return j.driver != 0 ? QString::number(j.driver) : QString();
    case mjDws: return WindowText(j.dws);
    case mjDwf: return WindowText(j.dwf);
    case mjCompleted: return CompletedText(j.time_c);
    case mjPodName: return j.pod_name;
    case mjSms: return j.sms;
    case mjSmsUnlessShown: return showSmsNumber ? QString() : j.sms;
    default: return {};
    }
}

StopWindow NewStopWindow(const QTime &start, const QString &durationText)
{
    StopWindow w;
    const int s = HHMMOf(start);
    const QString d = durationText.trimmed();
    if (!d.isEmpty()) {
        constexpr int kDay = 24 * 60;
        // Wraps round midnight: 2330 plus 60 is 1470 minutes, which becomes 30, or 00:30. Adding
        // kDay again brings a negative sum back into range, so 30 minus 60 gives 2330. Text that
        // is no number counts as 0.
        w.recordFinish = AddMinutes(((GetMins(s) + d.toInt()) % kDay + kDay) % kDay);
    }
    // A start at midnight counts as no window, so swindow and fwindow are not set, though
    // recordFinish may be.
    if (s == 0)
        return w;
    w.swindow = s;
    // Without a duration the window starts and ends at the same time.
    w.fwindow = d.isEmpty() ? s : w.recordFinish;
    return w;
}

DriverCheck CheckAllocationDriver(const TdriverDetails *driver, const QDate &today)
{
    if (!driver)
        return DriverCheck::Unknown;
    // The finish day itself still counts as working, and a driver without a valid finish date
    // passes.
    if (driver->drfinish.isValid() && driver->drfinish < today)
        return DriverCheck::Finished;
    return DriverCheck::Ok;
}

QString AllocationDriverLabel(const TdriverDetails &driver)
{
    QString text = driver.drname;
    if (driver.drDaysWorked > 0)
        text += QStringLiteral("(worked %1 days)").arg(driver.drDaysWorked);
    return text;
}

}
