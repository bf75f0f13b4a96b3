/*
 * Turns a cached job into the texts, colours and marks of the late pickup, late delivery and
 * driver's jobs grids. The grid asks by column kind, and text() reads the clock and hands it to
 * cellText, which picks the field and formats it with the shared time helpers. Colours are built
 * in layers, a later rule painting over an earlier one. The contact column has no text; its marks
 * are drawn in paintExtras.
 */
#include "worklists/Screens/LateJobsCells.h"

#include "board/BoardColours.h"
#include "board/grid/JobCellPaint.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "worklists/Screens/LateJobsColumns.h"

#include <QPainter>

namespace latejobscells {

// The selected cell's fill: $00FF953D.
const QColor SelectedFill(0x3D, 0x95, 0xFF);

// Later than t + m minutes (m negative: before t), the minutes counted within a day.
bool PastBy(const QDateTime &now, const QDateTime &t, int m)
{
    // A job without a time is never late, so it gets no late colour.
    if (!t.isValid())
        return false;
    // Whole days are dropped with the sign kept: 1500 becomes 60, -1500 becomes -60, and 1440
    // becomes 0.
    const int mins = m >= 0 ? m % 1440 : -(-m % 1440);
    return now > t.addSecs(60LL * mins);
}

// ColourNone leaves the slot as it was, so a rule without a colour of its own does not wipe out an
// earlier rule's.
void Fill(QColor &slot, int value)
{
    if (value != ColourNone)
        slot = ColourOf(value);
}

// -9999 means that no minutes are set; zero and other negative values are real settings.
bool SetMinutes(int m)
{
    return m != -9999;
}

QString CustomerText(const TListJob &j)
{
    return PrefCustomerName ? QString(j.CustName) : QString(j.client);
}

QString LastStopArrival(const TListJob &j, const QDateTime &now)
{
    // back() on an empty list is undefined, so a job without stops shows nothing.
    return j.stops.empty() ? QString() : LateShortTime(j.stops.back().time_ad, now, __global_usa);
}

}

// The whole date: the same day of the month in another month is another day.
QString LateShortTime(const QDateTime &t, const QDateTime &now, bool usa)
{
    return PrintListTime(t, t.date() == now.date(), usa);
}

QString LateRequiredTime(const TListJob &j, const QDateTime &now, bool usa)
{
    return jobcell::ReadyTimeText(j, j.time.date() == now.date(), usa);
}

// The sign is taken from the difference and the size is cut to whole minutes: 150 seconds ahead
// gives "2", 90 seconds past gives "-1", 59 seconds past gives "0".
QString LateMinutes(const QDateTime &reference, const QDateTime &now)
{
    if (!reference.isValid())
        return QString();
    const qint64 ms = now.msecsTo(reference);
    const qint64 minutes = (ms < 0 ? -ms : ms) / 60000;
    // Less than a whole minute past is no minute: "0", never "-0".
    return (ms < 0 && minutes > 0 ? QStringLiteral("-") : QString()) + QString::number(minutes);
}

CellStyle LateJobColours(const TListJob &j, const QDateTime &now)
{
    using latejobscells::Fill;
    using latejobscells::PastBy;
    using latejobscells::SetMinutes;
    // Both colours start unset, so a job that meets no rule keeps the default look. The order of
    // the background tests is their rank: the service's line colour, tested last, beats priority,
    // highlight and advanced.
    CellStyle s;
    if (j.pri)
        Fill(s.background, PrefPriorityColour);
    if (j.highlight)
        Fill(s.background, PrefHighlightColour);
    if (j.bflags.contains(QLatin1Char('A')))
        Fill(s.background, PrefAdvancedAndPermJobsColour);
    if (j.svc)
        Fill(s.background, j.svc->lineColour);

    // For a job that is not advanced, with a time of 12:00 and settings of 10 and 20, the first
    // colour shows after 12:10 and the second replaces it after 12:20.
    const int m1 = PrefUnallocatedMins1, m2 = PrefUnallocatedMins2;
    if (SetMinutes(m1) && PastBy(now, j.time, m1))
        Fill(s.foreground, PrefUnallocatedColour1);
    if (SetMinutes(m2) && PastBy(now, j.time, m2))
        Fill(s.foreground, PrefUnallocatedColour2);
    // Advanced jobs also count the minutes back from their time, so text can be coloured before
    // it. Both settings must be real: -9999 negated would be cut to 1359 minutes and taken as a
    // limit.
    if (j.advanced && SetMinutes(m1) && SetMinutes(m2)) {
        if (PastBy(now, j.time, -m1))
            Fill(s.foreground, PrefUnallocatedColour2);
        if (PastBy(now, j.time, -m2))
            Fill(s.foreground, PrefUnallocatedColour1);
    }
    return s;
}

QString LateJobCells::cellText(const TListJob &j, int kind, const QDateTime &now) const
{
    const bool pickup = m_grid == LateGrid::Pickup;
    switch (kind) {
    case LateCol::Minutes:
        // With all jobs listed, the pickup grid counts to the job's own time instead of its ETP
        // time, and the delivery grid leaves the minutes blank.
        if (pickup)
            return LateMinutes(look.allJobsInPickup ? j.time : j.GetETPTime(), now);
        return look.allJobsInDelivery ? QString() : LateMinutes(j.GetETDTime(), now);
    case LateCol::Etd: return LateShortTime(j.GetETDTime(), now, __global_usa);
    case LateCol::JobNo: return QString::number(j.book);
    case LateCol::OwnNo: return j.userno;
    case LateCol::Priority: return j.pri ? QStringLiteral("*") : QString();
    case LateCol::Cust: return latejobscells::CustomerText(j);
    // drno only tells whether a driver is allocated; the text shown is despno.
    case LateCol::Drno: return j.drno > 0 ? j.despno : QString();
    case LateCol::From: return j.fromsub;
    case LateCol::To: return j.tosub;
    case LateCol::Rate: return j.rate;
    case LateCol::ReqTime: return LateRequiredTime(j, now, __global_usa);
    case LateCol::BTime: return LateShortTime(j.time_b, now, __global_usa);
    case LateCol::ATime: return LateShortTime(j.time_a, now, __global_usa);
    // The same kind number holds a different time in each grid, so a change here must be made for
    // both.
    case LateCol::Kind13: return LateShortTime(pickup ? j.time_ap : j.time_p, now, __global_usa);
    case LateCol::Kind14:
        return pickup ? LateShortTime(j.time_p, now, __global_usa) : latejobscells::LastStopArrival(j, now);
    default: return QString();
    }
}

QString LateJobCells::text(const SJob &, const TListJob &job, int kind) const
{
    // The clock is read at each call, so the minutes are right for the moment the cell is asked
    // for.
    return cellText(job, kind, GetTimeNow());
}

CellStyle LateJobCells::style(const SJob &, const TListJob &job, int kind) const
{
    CellStyle s = look.jobsInColour ? LateJobColours(job, GetTimeNow()) : CellStyle{};
    // The customer's colour is applied last and whether or not jobs are shown in colour. It
    // replaces the late text colour in this cell alone and keeps the row's background.
    if (kind == LateCol::Cust && job.colour != ListJobColour::White) {
        s.bold = true;
        s.foreground = ColourOf(job.colour);
    }
    return s;
}

QString LateJobCells::heading(int kind) const
{
    // The heading is looked up by kind, not by position, so the order of the table does not
    // matter. Without a table the heading is empty.
    if (table)
        for (const TZELColumn &c : *table)
            if (c.kind == kind)
                return c.heading;
    return QString();
}

CellStyle LateJobCells::headingStyle() const
{
    return jobcell::HeadingStyle();
}

QColor LateJobCells::selectedBackground() const
{
    return latejobscells::SelectedFill;
}

void LateJobCells::paintExtras(QPainter &p, const QRect &cell, const SJob &, const TListJob &job, int kind) const
{
    if (kind != LateCol::Contacted)
        return;
    // Each mark has its own offset, so it stays in place when the others are absent. The flags are
    // case-sensitive: "d" comes from the flags, while "D" stands for a delay above zero.
    const int top = cell.top() + 3;
    if (job.bflags.contains(QLatin1Char('c')))
        jobcell::DrawMark(p, cell.left() + 1, top, QColor(0, 128, 0), QLatin1Char('c'));
    if (job.bflags.contains(QLatin1Char('d')))
        jobcell::DrawMark(p, cell.left() + 16, top, QColor(0, 0, 160), QLatin1Char('d'));
    if (job.delay > 0)
        jobcell::DrawMark(p, cell.left() + 32, top, QColor(200, 120, 0), QLatin1Char('D'));
}

// These kinds are numbered apart from the late grids' kinds: 1 is the priority here but the
// minutes there, so the two sets must not be mixed. The customer cell shows client whatever
// PrefCustomerName says.
QString DriverJobCells::cellText(const TListJob &j, int kind, const QDateTime &now)
{
    switch (kind) {
    case DriverJobCol::Mins: return LateMinutes(j.GetETDTime(), now);
    case DriverJobCol::Priority: return j.pri ? QStringLiteral("*") : QString();
    case DriverJobCol::Cust: return j.client;
    case DriverJobCol::From: return j.fromsub;
    case DriverJobCol::To: return j.tosub;
    case DriverJobCol::Rate: return j.rate;
    case DriverJobCol::ReqTime: return LateRequiredTime(j, now, __global_usa);
    case DriverJobCol::Booked: return LateShortTime(j.time_b, now, __global_usa);
    case DriverJobCol::Alloc: return LateShortTime(j.time_a, now, __global_usa);
    case DriverJobCol::Pickup: return LateShortTime(j.time_p, now, __global_usa);
    default: return QString();
    }
}

QString DriverJobCells::text(const SJob &, const TListJob &job, int kind) const
{
    return cellText(job, kind, GetTimeNow());
}

QString DriverJobCells::heading(int kind) const
{
    // The entry that ends the table has kind -1; the second test keeps it from matching.
    for (const TZELColumnDef &c : DriverJobsColumnTable)
        if (c.kind == kind && c.kind >= 0)
            return QString::fromLatin1(c.heading);
    return QString();
}

CellStyle DriverJobCells::headingStyle() const
{
    return jobcell::HeadingStyle();
}

QColor DriverJobCells::selectedBackground() const
{
    return latejobscells::SelectedFill;
}
