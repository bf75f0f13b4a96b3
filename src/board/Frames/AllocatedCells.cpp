/*
 * Turns an allocated job into what its grid cells show, chosen by column kind: text, colours,
 * heading, marks and the taller expanded cell. Nothing is stored between calls; the answers come
 * from the job, the site preferences, the panel's look and the current time, so a cell can change
 * merely because time has passed. In style the order of the steps is the order of precedence, as
 * later colours are applied over earlier ones. The expanded cell takes its top line from text and
 * then adds either an address block or detail lines.
 */
#include "board/Frames/AllocatedCells.h"

#include "board/Frames/AllocatedColumns.h"
#include "board/Frames/AllocatedOrder.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/JobCellPaint.h"
#include "board/grid/SJob.h"
#include "jobs/LateRules.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QPainter>

namespace {

using jobcell::AdvanceCaseAfterBooking;
using jobcell::Has;
using jobcell::ServiceSuffix;
using jobcell::ZoneColours;

// Minutes and hours of an allowance as a time of day: hours capped at 23.
qint64 SpanSecs(int total)
{
    // Only the hours are capped, the minutes stay: 90 gives 1:30 or 5400 seconds, and 1530, which
    // is 25:30, gives 23:30 or 84600 seconds.
    const int h = std::min(total / 60, 23);
    return qint64(h) * 3600 + qint64(total % 60) * 60;
}

QString HhNn(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

// The range is tested before the lookup, so an area of 0 or above 49 never indexes the table and
// simply has no zone colours.
bool AllocZoneArea(int sa) { return sa >= 1 && sa <= 49 && __global_colourareas[size_t(sa)]; }

// The priority and highlight backgrounds of this grid keep, with
// PrefOnlyHighlightReadyTime, to the column of kind 2: its job number.
bool AllocHighlights(int kind) { return jobcell::HighlightsCell(kind, AllocCol::JobNo); }

// The plain fields' columns stand in the shared order.
static_assert(int(AllocCol::Ref1) - int(AllocCol::DeadWeight) == int(jobcell::PlainField::Ref1));
// JobGetText turns a kind into a PlainField by subtracting DeadWeight, so both enums must run in
// step. These checks pin only Ref1 and Closing; two kinds swapped between them would still compile
// and show each other's text.
static_assert(int(AllocCol::Closing) - int(AllocCol::DeadWeight) == int(jobcell::PlainField::Closing));

// The columns that carry the job marks, and how far apart the contact marks stand.
constexpr jobcell::MarkColumns AllocMarks{AllocCol::Contact, AllocCol::JobNo, AllocCol::Service, 16};

// Chooses which detail lines ExpandedLines puts under the top line; a kind not named here is
// passed on as Other.
jobcell::DetailField AllocDetail(int kind)
{
    using jobcell::DetailField;
    switch (kind) {
    case AllocCol::JobNo: return DetailField::JobNo;
    case AllocCol::Client: return DetailField::Client;
    case AllocCol::From: return DetailField::From;
    case AllocCol::To: return DetailField::To;
    case AllocCol::Service: return DetailField::Service;
    default: return DetailField::Other;
    }
}

// Names the columns for the shared marking code, used by both style and paintExpanded so that a
// normal and an expanded cell are marked by the same field.
jobcell::MarkedField AllocField(int kind)
{
    using jobcell::MarkedField;
    switch (kind) {
    case AllocCol::JobNo: return MarkedField::JobNo;
    case AllocCol::Client: return MarkedField::Client;
    case AllocCol::Service: return MarkedField::Service;
    case AllocCol::Vehicle: return MarkedField::Vehicle;
    default: return MarkedField::Other;
    }
}

}

QString AllocatedCells::GetETDTime(const TListJob &j)
{
    // A delay below 1 adds nothing. An allowance of 90 with a delay of 30 makes 120 minutes,
    // handed on as 7200 seconds.
    return jobcell::EtdText(jobcell::EtdStartOf(j), SpanSecs(j.timesup + (j.delay >= 1 ? j.delay : 0)));
}

bool AllocatedCells::getlateDelivery(const TListJob &j)
{
    // Without an allowance or a valid time there is nothing to be late against, so the job is
    // never late.
    if (j.timesup <= 0 || !j.time.isValid())
        return false;
    // A job timed 10:00 with an allowance of 90 and a delay of 30 is late after 12:00, not at
    // 12:00 itself. The span goes through SpanSecs, so it never exceeds 23:59.
    return GetTimeNow() > j.time.addSecs(SpanSecs(j.timesup + std::max(0, j.delay)));
}

// Walks the stops for the mark with the latest time and keeps its wording, then lets the job's
// mobstat decide whether that wording is used. The first stop takes the pickup words, the others
// the drop words.
QString AllocatedCells::MobileStatus(const TListJob &j)
{
    QDateTime last;
    QString status;
    // The comparison is strict, so of two marks with the same time the one met first keeps its
    // wording; the order of the checks below decides such ties.
    const auto later = [&](const QDateTime &t) { return t.isValid() && (!last.isValid() || t > last); };
    for (size_t i = 0; i < j.stops.size(); ++i) {
        const TListJobStop &s = j.stops[i];
        const bool first = i == 0;
        // A mark whose wording is blank is passed over entirely, time included, so it cannot hide
        // an earlier mark that has one.
        if (later(s.time_ad) && !PrefMobileADrp.isEmpty()) {
            last = s.time_ad;
            status = PrefMobileADrp;
        }
        if (first && later(s.time_ap) && !PrefMobileAPup.isEmpty()) {
            last = s.time_ap;
            status = PrefMobileAPup;
        }
        if (later(s.time_p)) {
            last = s.time_p;
            status = first ? PrefMobilePup : PrefMobileDrp;
        }
        if (later(s.time_ld) && !PrefMobileDPup.isEmpty() && !PrefMobileDDrp.isEmpty()) {
            last = s.time_ld;
            status = first ? PrefMobileDPup : PrefMobileDDrp;
        }
    }
    // Unless both of these words are set the wording found above is dropped, and P and R below
    // fall back to their fixed words.
    if (PrefMobileDPup.isEmpty() || PrefMobileDDrp.isEmpty())
        status.clear();
    // Only P and R use the wording found from the stops; A, E and F have words of their own, and
    // any other letter leaves the cell empty.
    switch (j.mobstat.unicode()) {
    case 'A': return PrefMobileRcv;
    case 'E': return PrefMobileEnroute;
    case 'F': return PrefMobileFinished.isEmpty() ? PrefMobileDrp : PrefMobileFinished;
    case 'P': return status.isEmpty() ? PrefMobilePup : status;
    case 'R': return status.isEmpty() ? PrefMobileAck : status;
    default: return QString();
    }
}

QString AllocatedCells::JobGetText(const TListJob &j, int kind)
{
    switch (kind) {
    case AllocCol::TimesUp: {
        // The cell stays empty without an allowance, and also when the site counts from allocation
        // and the job has no allocation time yet.
        if (j.timesup <= 0 || (PrefETDFromAllocation && !j.time_a.isValid()))
            return QString();
        if (PrefHighlightETDTime && Has(j.bflags, 'E'))
            return GetETDTime(j);
        // The limit is tested on timesup alone, before the delay. At 2879 SpanSecs still gives
        // 23:59 plus no more than its cap allows, while 2880 gives a flat 23 hours and ignores the
        // delay.
        const qint64 span = j.timesup > 2879 ? 23 * 3600 : SpanSecs(j.timesup + std::max(0, j.delay));
        return jobcell::MinutesToDueText(GetTimeNow(), (PrefETDFromAllocation ? j.time_a : j.time).addSecs(span));
    }
    case AllocCol::JobNo: return AdvanceCaseAfterBooking(j, j.ShownNumber());
    case AllocCol::Client: return AdvanceCaseAfterBooking(j, PrefCustomerName ? j.CustName : j.client);
    case AllocCol::From: return AdvanceCaseAfterBooking(j, j.fromsub);
    case AllocCol::To: return AdvanceCaseAfterBooking(j, jobcell::AllocatedToText(j));
    case AllocCol::Service: return j.rate + ServiceSuffix(j);
    case AllocCol::MobileStatus: return MobileStatus(j);
    case AllocCol::Vehicle: return AdvanceCaseAfterBooking(j, j.vehicle);
    case AllocCol::Ready:
        // Only the day of the month is compared: a job of the same day of
        // another month shows its time alone.
        return jobcell::ReadyTimeText(j, j.time.date().day() == GetTimeNow().date().day() && !PrefForceFullDateTime,
                                      __global_usa);
    case AllocCol::Allocated: return HhNn(j.time_a);
    case AllocCol::Pickup: return HhNn(j.time_p);
    case AllocCol::Split:
        if (jobcell::IsBoxedAtHub(j))
            return QStringLiteral("*HUB*");
        // Padded on the left to five characters so short numbers line up; a longer one is not cut.
        return j.drno2 < 1 ? QString() : j.despno2.rightJustified(5);
    case AllocCol::DespatchNote: return AdvanceCaseAfterBooking(j, j.despnote);
    // This is the job's own GetETDTime, which gives a time, not the function of the same name in
    // this class, which gives the text for the Times Up column.
    case AllocCol::Etd: return HhNn(j.GetETDTime());
    case AllocCol::Pieces: return j.pcs < 1 ? QString() : QString::number(j.pcs);
    default: break;
    }
    // Reached only by kinds the switch did not return for, so a kind in this range with its own
    // case above never gets here.
    if (kind >= AllocCol::DeadWeight && kind <= AllocCol::Closing)
        return jobcell::PlainFieldText(j, jobcell::PlainField(kind - AllocCol::DeadWeight));
    return QString();
}

QString AllocatedCells::text(const SJob &, const TListJob &job, int kind) const
{
    // The several-services text is chosen here and not in JobGetText, so a direct caller of
    // JobGetText gets the single rate with its suffix.
    if (kind == AllocCol::Service && PrefListMultipleServices)
        return jobcell::MultipleServicesText(job);
    return JobGetText(job, kind);
}

CellStyle AllocatedCells::style(const SJob &, const TListJob &j, int kind) const
{
    using jobcell::SetColour;
    CellStyle s;
    QColor b = ColourOf(look.bgColour), f = ColourOf(look.textColour);
    const QDateTime now = GetTimeNow();
    if (AllocHighlights(kind))
        jobcell::PriorityBackground(j, b);
    if (Has(j.bflags, 'A'))
        SetColour(b, PrefAdvancedAndPermJobsColour);
    if (Has(j.bflags, 'i') && !PrefHighlightInternetBookingJobNumber)
        SetColour(b, PrefInternetBookingColour);
    int left = 0;
    // MinutesLeft must succeed before left means anything, and exactly 0 minutes left is not yet
    // overdue.
    if (PrefAllocatedColour != ColourNone && j.MinutesLeft(left) && left < 0)
        SetColour(f, PrefAllocatedColour);
    if (j.svc)
        SetColour(b, j.svc->lineColour);
    if (PrefAllocatedColour != ColourNone && laterules::IsLatePickup(j, now.toMSecsSinceEpoch()))
        SetColour(f, PrefAllocatedColour);
    if (!j.dg.isEmpty())
        SetColour(b, PrefDangerousGoodsColour);
    // This sets the background directly from a fixed colour rather than a preference. The late
    // pickup and late delivery steps come after it and can cover it.
    if (j.tolvanCode.compare(QLatin1String("RTG"), Qt::CaseInsensitive) == 0)
        b = boardcolour::ReadyToGo;
    if (jobcell::LatePickupDue(j, now))
        SetColour(b, PrefLatePickupColour);
    if (getlateDelivery(j))
        SetColour(b, PrefLateDeliveryColour);
    const bool zones = look.showZoneColours && AllocZoneArea(j.sa);
    const bool suburb = kind == AllocCol::From || kind == AllocCol::To;
    if (zones && suburb)
        if (const TSuburbZoneColour *z = ZoneColours(kind == AllocCol::From ? j.frs : j.tos))
            SetColour(b, z->bcolour);
    if (PrefHighlightInDespatchPriority && j.highlight && AllocHighlights(kind))
        SetColour(b, PrefHighlightColour);
    // Placed after the late colours, so the text colour of a job not yet allocated goes over them;
    // the marks and the zone's text colour still follow.
    if (!j.time_a.isValid())
        SetColour(f, look.preallocColour);
    jobcell::WorkCellMarks(j, kind, AllocField(kind), s, b, f);
    // The zone's background went on before the highlight, but its text colour waits until after
    // WorkCellMarks so that the marks do not replace it.
    if (zones && suburb)
        if (const TSuburbZoneColour *z = ZoneColours(kind == AllocCol::From ? j.frs : j.tos))
            SetColour(f, z->colour);
    s.background = b;
    s.foreground = f;
    return s;
}

QColor AllocatedCells::selectedBackground() const
{
    return look.toolbarVisible ? ColourOf(PrefSelectedJobColour) : QColor();
}

QString AllocatedCells::HeadingLabel(int kind)
{
    // The position is the column kind, so the labels must stay in kind order: 22 is "Reference 1"
    // and 33 is "Closing". A kind outside the list, such as the -1 that ends the column table,
    // gets an empty heading.
    static const char *const labels[] = {"",           "Times Up",     "Job No",    "Client",      "From",
                                         "To",         "Serv",         "St",        "Veh",         "Ready",
                                         "Alloc",      "P/Up",         "Split",     "Despatch Note", "ETD",
                                         "PCS",        "DWgt",         "Wgt",       "Pri",         "From Company",
                                         "From Addr",  "From Instr",   "Reference 1", "Reference 2", "Own Number",
                                         "Vol",        "Postcode",     "State",     "Postcode",    "State",
                                         "Truck",      "Trailer",      "Equip",     "Closing"};
    return kind >= 0 && kind < int(std::size(labels)) ? QString::fromLatin1(labels[kind]) : QString();
}

QString AllocatedCells::heading(int kind) const
{
    return HeadingLabel(kind);
}

bool AllocatedCells::headingBold(int kind) const
{
    // The test for a negative kind keeps such a column from turning bold should the sort order
    // itself map to a negative kind.
    return kind >= 0 && kind == allocated::BoldKindOfOrder(look.sortorder);
}

void AllocatedCells::paintExtras(QPainter &p, const QRect &cell, const SJob &, const TListJob &j, int kind) const
{
    // Hiding the icons silences the contact column only; marks in the job number and service
    // columns are still painted.
    if (kind == AllocCol::Contact && look.hideIcons)
        return;
    // The clip is set inside save and restore so that it does not carry over to whatever is
    // painted next.
    p.save();
    p.setClipRect(cell);
    jobcell::PaintMarks(p, cell, cell.top(), j, kind, AllocMarks, look.hideMapIcon);
    p.restore();
}

std::vector<AllocatedCells::ExpandedLine> AllocatedCells::ExpandedLines(const TListJob &j, int kind)
{
    // The allocated grid lists no further assets.
    return jobcell::DetailLines(j, AllocDetail(kind), {});
}

void AllocatedCells::paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &j,
                                   int kind) const
{
    const QRect cell = e.cell;
    jobcell::ExpandedColours colours = jobcell::ExpandedCellColours(e, look);
    // A reference into colours, so the changes below alter the ink held there while the fill stays
    // as it was computed.
    QColor &ink = colours.ink;
    if (!j.time_a.isValid())
        jobcell::SetColour(ink, look.preallocColour);
    const bool address = kind == AllocCol::From || kind == AllocCol::To;
    if (look.showZoneColours && j.sa > 0 && AllocZoneArea(j.sa) && address)
        if (const TSuburbZoneColour *z = ZoneColours(kind == AllocCol::From ? j.frs : j.tos))
            jobcell::SetColour(ink, z->colour);
    p.setClipRect(cell);
    // The fill has to come first, as it would cover the marks and text painted after it.
    p.fillRect(cell, colours.fill);
    if (!(kind == AllocCol::Contact && look.hideIcons))
        jobcell::PaintMarks(p, cell, cell.top(), j, kind, AllocMarks, look.hideMapIcon);

    // The top line's font and colour, and the lines under it.
    const jobcell::TopLine first = jobcell::ExpandedTopLine(j, AllocField(kind), e.font, ink);
    const QRect area = cell.adjusted(GridDelegate::TextMargin, 0, -1, 0);
    p.setFont(first.font);
    p.setPen(first.colour);
    QString top = text(row, j, kind);
    const QRect firstLine(area.left(), cell.top(), area.width(), e.lineHeight);
    // A job with a second driver entry shows its driver number at the right end of this line,
    // padded to four digits: 57 reads "0057". The top text is trimmed as it shares the line.
    if (kind == AllocCol::Service && PrefAllowMultiDriver && !j.despno.trimmed().isEmpty()
        && !j.extra[1].trimmed().isEmpty()) {
        top = top.trimmed();
        jobcell::DrawElided(p, firstLine, QString::asprintf("%.4d", j.drno), Qt::AlignRight);
    }
    jobcell::DrawElided(p, firstLine, top, Qt::AlignLeft);

    // The address blocks are plain; the other lines keep the top line's look.
    if (address) {
        p.setFont(e.font);
        p.setPen(ink);
        jobcell::DrawAddressLines(p, cell, area, e.lineHeight, jobcell::AddressBlock(j, kind == AllocCol::To));
        return;
    }
    const std::vector<ExpandedLine> lines = ExpandedLines(j, kind);
    // Measured from the top line's font, which is still set on the painter, not from e.lineHeight.
    const int step = p.fontMetrics().height();
    const int lineStep = kind == AllocCol::Service ? step + 2 : step;
    // The n + 1 leaves the first step to the top line. With a font height of 14, service lines
    // start 16 and 32 pixels down, those of other columns 14 and 28.
    for (size_t n = 0; n < lines.size(); ++n)
        jobcell::DrawExpandedLine(p, QRect(area.left(), cell.top() + int(n + 1) * lineStep, area.width(), lineStep),
                                  lines[n]);
}
