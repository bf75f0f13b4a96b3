/*
 * Turns a listed job into the texts, colours and drawn marks of a work grid cell, chosen by column
 * kind. JobGetText is the central switch from kind to text; text() goes through it and adapts the
 * service cell. A normal row combines text(), style() and paintExtras(), while paintExpanded()
 * draws a whole detail cell itself, from its fill to the lines below the top one. look.completed
 * runs through all of this and switches the same code to the completed grid, where some kinds have
 * another meaning.
 */
#include "worklists/AllAllocatedCells.h"

#include "board/grid/GridDelegate.h"
#include "board/grid/JobCellPaint.h"
#include "board/grid/SJob.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/LateRules.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "worklists/AllAllocatedColumns.h"
#include "worklists/WorkListOrder.h"

#include <QPainter>

namespace {

using jobcell::Has;
namespace K = AllAllocCol;

QString AacHhNn(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

// The allowance as a span of minutes: the allowed minutes and the delay. It
// is not cut at a day, so an allowance of two days counts down two days.
qint64 AacSpanSecs(const TListJob &j, bool delayFromOne)
{
    // A negative delay counts as none, so it cannot shorten the allowance. An allowance of 2880
    // minutes with a delay of 30 gives 2910 x 60 = 174600 seconds.
    const int delay = delayFromOne ? (j.delay >= 1 ? j.delay : 0) : std::max(0, j.delay);
    return qint64(j.timesup + delay) * 60;
}

bool AacZoneArea(int sa)
{
    // The area number comes from the job, so it is checked against the table before it is used as
    // an index; area 0 never counts as a zone.
    return sa >= 1 && sa < int(__global_colourareas.size()) && __global_colourareas[size_t(sa)];
}

constexpr jobcell::MarkColumns AacMarks{K::Contact, K::JobNo, K::Service, 16, 3};

// Names the column for the shared detail-line code. This set is wider than that of AacField, which
// names the columns for the marks and the top line, so a new column may need an entry in either.
jobcell::DetailField AacDetail(int kind)
{
    using jobcell::DetailField;
    switch (kind) {
    case K::JobNo: return DetailField::JobNo;
    case K::Client: return DetailField::Client;
    case K::From: return DetailField::From;
    case K::To: return DetailField::To;
    case K::Service: return DetailField::Service;
    case K::Truck: return DetailField::Truck;
    case K::Trailer: return DetailField::Trailer;
    case K::Equip: return DetailField::Equip;
    default: return DetailField::Other;
    }
}

jobcell::MarkedField AacField(int kind)
{
    using jobcell::MarkedField;
    switch (kind) {
    case K::JobNo: return MarkedField::JobNo;
    case K::Client: return MarkedField::Client;
    case K::Service: return MarkedField::Service;
    case K::Vehicle: return MarkedField::Vehicle;
    default: return MarkedField::Other;
    }
}

// A further service and its own driver, with the site's multi-driver work.
bool AacHasFurtherService(const TListJob &j)
{
    return !j.extra[1].trimmed().isEmpty();
}

bool AacShowsServiceDriver(const TListJob &j)
{
    // When this holds, the driver number is drawn at the right of the service cell, and text()
    // trims the service text beside it.
    return PrefAllowMultiDriver && AacHasFurtherService(j) && !j.despno.trimmed().isEmpty();
}

}

QString AllAllocatedCells::GetETDTime(const TListJob &j)
{
    return jobcell::EtdText(jobcell::EtdStartOf(j), AacSpanSecs(j, true));
}

QString AllAllocatedCells::TimesUpText(const TListJob &j, const QDateTime &now)
{
    // Tested first, so a job without an allowance stays blank even when it is flagged to show its
    // ETD. When the count runs from allocation, a job not yet allocated has nothing to count from.
    if (j.timesup <= 0 || (PrefETDFromAllocation && !j.time_a.isValid()))
        return QString();
    if (PrefHighlightETDTime && Has(j.bflags, 'E'))
        return GetETDTime(j);
    // The due time is this base plus the span: a base of 10:00, 60 minutes allowed and a delay of
    // 15 make the job due at 11:15.
    const QDateTime base = PrefETDFromAllocation ? j.time_a : j.time;
    if (!base.isValid())
        return QString();
    return jobcell::MinutesToDueText(now, base.addSecs(AacSpanSecs(j, false)));
}

QString AllAllocatedCells::ReadyText(const TListJob &j, const QDateTime &now, bool forceFullDate)
{
    // The whole date decides: a job of the same day of another month is not today's.
    return jobcell::ReadyTimeText(j, j.time.date() == now.date() && !forceFullDate, __global_usa);
}

QString AllAllocatedCells::MobileStatus(const TListJob &j)
{
    switch (j.mobstat.unicode()) {
    case 'A': return PrefMobileRcv;
    case 'E': return PrefMobileEnroute;
    // A site without its own text for finished shows the PrefMobileDrp text instead.
    case 'F': return PrefMobileFinished.isEmpty() ? PrefMobileDrp : PrefMobileFinished;
    case 'P': return PrefMobilePup;
    case 'R': return PrefMobileAck;
    default: return QString();
    }
}

QString AllAllocatedCells::JobGetText(const TListJob &j, int kind, bool completed)
{
    switch (kind) {
    case K::TimesUp: return TimesUpText(j, GetTimeNow());
    // despno is shown when it is set; the plain driver number stands in for it otherwise.
    case K::Driver: return j.despno.isEmpty() ? QString::number(j.drno) : j.despno;
    case K::DriverName: return j.drno != 0 ? GetDriverName(j.drno) : QString();
    case K::JobNo: return jobcell::AdvanceCase(j, j.ShownNumber());
    case K::Ref1: return j.cref1;
    case K::Ref2: return j.cref2;
    case K::OwnNumber: return j.userno;
    case K::Client: return jobcell::AdvanceCase(j, PrefCustomerName ? j.CustName : j.client);
    // Both grids use kind 19, so the completed flag decides between the completion time and the
    // company name.
    case K::FromCompany: return completed ? AacHhNn(j.time_c) : QString(j.fname);
    case K::FromAddress: return j.faddr;
    case K::From: return jobcell::AdvanceCase(j, j.fromsub);
    case K::FromPostcode: return j.fpcode;
    case K::FromState: return j.fstate;
    // Leaves out the first 29 characters and shows at most the next 60; a text of 29 or fewer
    // gives an empty cell.
    case K::FromInstructions: return j.finstr.mid(29, 60);
    case K::To: return jobcell::AdvanceCase(j, jobcell::AllocatedToText(j));
    case K::ToPostcode: return j.tpcode;
    case K::ToState: return j.tstate;
    case K::Service: return j.rate + jobcell::ServiceSuffix(j);
    case K::Priority: return j.pri ? QStringLiteral("Y") : QString();
    case K::Pieces: return j.pcs < 1 ? QString() : QString::number(j.pcs);
    // The blank test looks at the stored value, before the division by 1000, so a stored 500 does
    // not count as blank.
    case K::DeadWeight: return j.dwgt < 1 ? QString() : QString::number(j.dwgt / 1000);
    case K::Weight: return j.wgt < 1 ? QString() : QString::number(j.wgt);
    case K::Volume: return j.vol > 0 ? QString::asprintf("%.2f", j.vol) : QString();
    case K::MobileStatus: return MobileStatus(j);
    case K::Vehicle: return jobcell::AdvanceCase(j, j.vehicle);
    case K::Truck: return j.truck(0);
    case K::Trailer: return j.trailer(0);
    case K::Equip: return j.equip(0);
    case K::Ready: return ReadyText(j, GetTimeNow(), !completed && PrefForceFullDateTime);
    case K::Allocated: return AacHhNn(j.time_a);
    case K::Etd: return AacHhNn(j.GetETDTime());
    case K::Pickup: return AacHhNn(j.time_p);
    // The hub mark comes before a second driver. Otherwise despno2 is padded on the left to five
    // characters, so "42" becomes three spaces and 42; a longer one is not cut.
    case K::Split:
        if (jobcell::IsBoxedAtHub(j))
            return QStringLiteral("*HUB*");
        return j.drno2 >= 1 ? j.despno2.rightJustified(5) : QString();
    case K::DespatchNote: return jobcell::AdvanceCase(j, j.despnote);
    // The contact column ends here too: it has no text and takes part only through the marks.
    default: return QString();
    }
}

QString AllAllocatedCells::text(const SJob &, const TListJob &job, int kind) const
{
    if (kind == K::Service) {
        // The completed flag is not passed on because the service text does not depend on it.
        const QString s = PrefListMultipleServices ? jobcell::MultipleServicesText(job) : JobGetText(job, kind);
        return AacShowsServiceDriver(job) ? s.trimmed() : s;
    }
    return JobGetText(job, kind, look.completed);
}

CellStyle AllAllocatedCells::style(const SJob &, const TListJob &j, int kind) const
{
    using jobcell::SetColour;
    CellStyle s;
    // From here the order of the tests is the order of precedence: each colour is applied over the
    // earlier ones, so the service's line colour comes after the priority, highlight and booking
    // colours. Moving a test changes which colour a job with several conditions shows.
    QColor b = ColourOf(look.bgColour), f = ColourOf(look.textColour);
    const QDateTime now = GetTimeNow();
    if (j.pri)
        SetColour(b, PrefPriorityColour);
    if (j.highlight)
        SetColour(b, PrefHighlightColour);
    if (Has(j.bflags, 'A'))
        SetColour(b, PrefAdvancedAndPermJobsColour);
    if (Has(j.bflags, 'i') && !PrefHighlightInternetBookingJobNumber)
        SetColour(b, PrefInternetBookingColour);
    int left = 0;
    // MinutesLeft reports whether there is a count at all, so a job without one is not taken for
    // overdue.
    if (j.MinutesLeft(left) && left < 0)
        SetColour(f, PrefAllocatedColour);
    if (j.svc)
        SetColour(b, j.svc->lineColour);
    if (laterules::IsLatePickup(j, now.toMSecsSinceEpoch()))
        SetColour(f, PrefAllocatedColour);
    const bool zones = !look.completed && look.showZoneColours && AacZoneArea(j.sa);
    const bool suburb = kind == K::From || kind == K::To;
    const TSuburbZoneColour *zone = zones && suburb ? jobcell::ZoneColours(kind == K::From ? j.frs : j.tos) : nullptr;
    // Areas above 49 keep the background they had and take only the zone's text colour below.
    if (zone && j.sa <= 49)
        SetColour(b, zone->bcolour);
    jobcell::WorkCellMarks(j, kind, AacField(kind), s, b, f);
    // Set after the marks, so in a zoned suburb cell the zone's text colour replaces what they
    // chose; its background went in before them.
    if (zone)
        SetColour(f, zone->colour);
    s.background = b;
    s.foreground = f;
    return s;
}

QColor AllAllocatedCells::selectedBackground() const
{
    if (look.completed || look.toolbarVisible)
        return SelectedJobFill();
    return QColor();
}

QString AllAllocatedCells::HeadingLabel(int kind, bool completed)
{
    // Has to come before the table, whose entry 19 is the other grid's "From Company".
    if (completed && kind == AllAllocCol::Completed)
        return QStringLiteral("Del");
    // Indexed by kind number, so an entry's position is its meaning and a new label goes at its
    // kind's index. Kinds 22 and 34 both read "Driver", and a kind outside the table gets an empty
    // heading.
    static const char *const labels[] = {
        "",        "Times Up",   "Job No",      "Client",      "From",       "To",       "Serv",
        "St",      "Veh",        "Ready",       "Alloc",       "P/Up",       "Split",    "Despatch Note",
        "ETD",     "PCS",        "DWgt",        "Wgt",         "Pri",        "From Company", "From Addr",
        "From Instr", "Driver",  "Reference 1", "Reference 2", "Own Number", "Volume",   "Postcode",
        "State",   "Postcode",   "State",       "Truck",       "Trailer",    "Equip",    "Driver"};
    return kind >= 0 && kind < int(std::size(labels)) ? QString::fromLatin1(labels[kind]) : QString();
}

QString AllAllocatedCells::heading(int kind) const
{
    return HeadingLabel(kind, look.completed);
}

bool AllAllocatedCells::headingBold(int kind) const
{
    const auto family = look.completed ? worklist::Family::Completed : worklist::Family::AllAllocated;
    // The check for a negative kind keeps a column without a kind from matching a negative answer
    // for a sort order that has no bold column.
    return kind >= 0 && kind == worklist::BoldKindOfOrder(look.sortorder, family);
}

void AllAllocatedCells::paintExtras(QPainter &p, const QRect &cell, const SJob &, const TListJob &j, int kind) const
{
    // Saved and restored so that the clip to this cell does not carry over to the next drawing.
    p.save();
    p.setClipRect(cell);
    if (kind == K::Service && AacShowsServiceDriver(j))
        p.drawText(cell.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::asprintf("%.4d", j.drno));
    if (!look.completed)
        jobcell::PaintMarks(p, cell, cell.top(), j, kind, AacMarks, true);
    p.restore();
}

std::vector<AllAllocatedCells::ExpandedLine> AllAllocatedCells::ExpandedLines(const TListJob &j, int kind,
                                                                              bool completed)
{
    return jobcell::DetailLines(j, AacDetail(kind), {.manifestLine = !completed, .trimServices = true});
}

void AllAllocatedCells::paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &j,
                                      int kind) const
{
    const QRect cell = e.cell;
    jobcell::ExpandedColours colours = jobcell::ExpandedCellColours(e, look);
    const bool suburb = kind == K::From || kind == K::To;
    // Only the ink takes the zone's colour here; unlike style(), the detail cell keeps the fill it
    // was given.
    if (!look.completed && look.showZoneColours && AacZoneArea(j.sa) && suburb)
        if (const TSuburbZoneColour *z = jobcell::ZoneColours(kind == K::From ? j.frs : j.tos))
            jobcell::SetColour(colours.ink, z->colour);
    p.setClipRect(cell);
    // The fill goes first, since it would cover marks or text drawn before it.
    p.fillRect(cell, colours.fill);
    if (!look.completed)
        jobcell::PaintMarks(p, cell, cell.top(), j, kind, AacMarks, true);

    // The top line's font and colour: the highlight service's italic and
    // colour (never bold) in a detail row's service cell.
    jobcell::TopLine first = jobcell::ExpandedTopLine(j, AacField(kind), e.font, colours.ink);
    if (kind == K::Service)
        first.font.setBold(e.font.bold());
    const QRect area = cell.adjusted(GridDelegate::TextMargin, 0, -1, 0);
    p.setFont(first.font);
    p.setPen(first.colour);
    const QRect topLine(area.left(), cell.top(), area.width(), e.lineHeight);
    if (kind == K::Service && AacShowsServiceDriver(j))
        jobcell::DrawElided(p, topLine, QString::asprintf("%.4d", j.drno), Qt::AlignRight);
    jobcell::DrawElided(p, topLine, text(row, j, kind), Qt::AlignLeft);

    if (suburb) {
        // The address block from a row height down to the cell's bottom.
        p.setFont(e.font);
        p.setPen(colours.ink);
        jobcell::DrawAddressLines(p, cell, area, e.lineHeight, jobcell::AddressBlock(j, kind == K::To));
        // A suburb cell is finished with its address block and takes no detail lines.
        return;
    }
    const std::vector<ExpandedLine> lines = ExpandedLines(j, kind, look.completed);
    const int step = QFontMetrics(first.font).height() + 2;
    for (size_t n = 0; n < lines.size(); ++n) {
        const QRect r(area.left(), cell.top() + e.lineHeight + int(n) * step, area.width(), step);
        // A line that starts inside the cell is still drawn and clipped at the bottom edge. With
        // the cell top at 100, a line height of 18 and a step of 16, lines start at 118, 134 and
        // 150.
        if (r.top() > cell.bottom())
            break;
        jobcell::DrawExpandedLine(p, r, lines[n]);
    }
}
