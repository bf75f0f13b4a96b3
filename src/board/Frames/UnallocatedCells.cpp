/*
 * Turns a job and a column kind into what a grid cell shows: text, font style, colours, marks and
 * the larger drawing of an expanded cell. JobGetText holds the wording column by column; text()
 * lets the multiple-services and show-name choices go first and otherwise calls it for a collapsed
 * cell, while paintExpanded calls it for the top line of an expanded one. style() applies its
 * colour rules in sequence, so their order decides the result. The preferences and the clock are
 * read at each call, and paintExpanded leaves the suggested-driver boxes it drew in dr1, dr2 and
 * dr3.
 */
#include "board/Frames/UnallocatedCells.h"

#include "board/Frames/UnallocatedColumns.h"
#include "board/Frames/UnallocatedOrder.h"
#include "board/grid/GridDelegate.h"
#include "board/grid/JobCellPaint.h"
#include "board/grid/SJob.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QPainter>

#include <array>

namespace {

using jobcell::AdvanceCase;
using jobcell::Has;
using jobcell::ServiceSuffix;
using jobcell::ZoneColours;

// The range is tested before the array is indexed; an area outside 1 to 99 shows its suburb.
bool ShowsAddress(int sa) { return sa >= 1 && sa <= 99 && __global_showaddr[size_t(sa)]; }

QString SuburbText(const TListJob &j, int sa, bool expanded, const QString &addr, int pcode, const QString &sub)
{
    // An expanded cell keeps the suburb on its top line, since paintExpanded draws the address
    // block underneath.
    if (!expanded && ShowsAddress(sa) && !addr.isEmpty())
        return AdvanceCase(j, addr);
    // With sorting by postcode on, suburb "Ryde" and postcode 2112 give "Ryde 2112"; a postcode of
    // 0 adds nothing.
    if (pcode > 0 && PrefSortByPostcode)
        return AdvanceCase(j, sub).trimmed() + QLatin1Char(' ') + QString::number(pcode);
    return AdvanceCase(j, sub);
}

QDateTime DueTime(const TListJob &j)
{
    // A delay below 1 is ignored, so it cannot bring the due time forward: timesup 90 with delay
    // 20 is due 110 minutes after j.time, and with delay -10 still 90. An invalid j.time gives an
    // invalid result.
    const int extra = j.delay < 1 ? j.timesup : j.timesup + j.delay;
    QDateTime due = j.time.addSecs(60LL * extra);
    return due;
}

// "Later than t + M minutes", M negative meaning before t.
bool PastBy(const QDateTime &now, const QDateTime &t, int m)
{
    if (!t.isValid())
        return false;
    // Whole days are dropped from the margin: 1500 minutes count as 60, and -1500 as -60.
    const int mins = m >= 0 ? m % 1440 : -(std::abs(m) % 1440);
    return now > t.addSecs(60LL * mins);
}

bool UnallocHighlights(int kind) { return jobcell::HighlightsCell(kind, UnallocCol::Ready); }

// The plain fields' columns stand in the shared order.
static_assert(UnallocCol::Ref1 - UnallocCol::DeadWeight == int(jobcell::PlainField::Ref1));
// JobGetText makes a PlainField by subtracting DeadWeight from the column kind. A column put
// between DeadWeight and Closing in just one of the two lists would show the wrong field, and
// stops the build here instead.
static_assert(UnallocCol::Closing - UnallocCol::DeadWeight == int(jobcell::PlainField::Closing));

jobcell::MarkedField UnallocField(int kind)
{
    using jobcell::MarkedField;
    switch (kind) {
    case UnallocCol::JobNo: return MarkedField::JobNo;
    case UnallocCol::Client: return MarkedField::Client;
    case UnallocCol::Service: return MarkedField::Service;
    case UnallocCol::Vehicle: return MarkedField::Vehicle;
    default: return MarkedField::Other;
    }
}

// The driver's mobile turned the job down or did not answer: its driver
// number shows bold red.
bool DriverRefused(const TListJob &j)
{
    return j.mobstat == QLatin1Char('X') || j.mobstat == QLatin1Char('N') || j.mobstat == QLatin1Char('a');
}

// The text colours of the time a job has waited unallocated.
void UnallocatedTimeColour(const TListJob &j, const QDateTime &now, QColor &f)
{
    // A setting of -9999 minutes or ColourNone switches a step off. The second step is tested last
    // and so wins: with 10 and 20 minutes, a 12:00 job that is not marked advanced takes the first
    // colour after 12:10 and the second after 12:20. Where no step applies, f keeps the colour it
    // came with.
    if (PrefUnallocatedMins1 != -9999 && PrefUnallocatedColour1 != ColourNone && PastBy(now, j.time, PrefUnallocatedMins1))
        f = ColourOf(PrefUnallocatedColour1);
    if (PrefUnallocatedMins2 != -9999 && PrefUnallocatedColour2 != ColourNone && PastBy(now, j.time, PrefUnallocatedMins2))
        f = ColourOf(PrefUnallocatedColour2);
    if (j.advanced && PrefUnallocatedMins1 != -9999 && PrefUnallocatedMins2 != -9999) {
        if (PrefUnallocatedColour2 != ColourNone && PastBy(now, j.time, -PrefUnallocatedMins1))
            f = ColourOf(PrefUnallocatedColour2);
        if (PrefUnallocatedColour1 != ColourNone && PastBy(now, j.time, -PrefUnallocatedMins2))
            f = ColourOf(PrefUnallocatedColour1);
    }
}

// A time of the Times Up column, dated as the Ready column dates its time:
// a job left from yesterday does not look due today.
QString UnallocTimesUpText(const QDateTime &t)
{
    return PrintListTime(t, t.date() == GetTimeNow().date() && !PrefForceFullDateTime, __global_usa);
}

bool UnallocZoneArea(int sa)
{
    // Areas from 50 up count as not zoned here, whatever the array holds for them.
    return PrefZoneColouringAndSorting && sa >= 1 && sa <= 49 && __global_colourareas[size_t(sa)];
}


}

// Gives a clock time, not a count of minutes. Without PrefShowUnallocETD it is the job's own time;
// with it, the due time, and blank when timesup is not above zero. A 10:00 job with timesup 90 and
// delay 15 shows 11:45.
QString UnallocatedCells::GetETDTime(const TListJob &j)
{
    if (PrefETDFromAllocation)
        return QString();
    if (!PrefShowUnallocETD)
        return UnallocTimesUpText(j.time);
    if (j.timesup <= 0)
        return QString();
    return UnallocTimesUpText(DueTime(j));
}

bool UnallocatedCells::GetLateDelivery(const TListJob &j)
{
    if (!j.time.isValid())
        return false;
    // Added in 64 bits so that two large values cannot overflow; a sum above INT_MAX counts as no
    // allowance at all. A negative delay does shorten the time here, unlike in DueTime: 90 and -10
    // give 80 minutes.
    const qint64 sum = qint64(j.timesup) + j.delay;
    // The hours stop at 23 while the minutes are kept, so a sum of 1510 minutes (25 h 10 min) is
    // taken as 23 h 10 min.
    const qint64 h = sum > INT_MAX ? 0 : std::min<qint64>(sum / 60, 23);
    const qint64 m = sum > INT_MAX ? 0 : sum % 60;
    return GetTimeNow() > j.time.addSecs(h * 3600 + m * 60);
}

QString UnallocatedCells::JobGetText(const TListJob &j, int sa, int company, int kind, bool expanded)
{
    const QDateTime now = GetTimeNow();
    switch (kind) {
    case UnallocCol::TimesUp: {
        if (PrefETDFromAllocation)
            return QString();
        // Either choice puts a clock time in the column in place of the minutes worked out below.
        if ((PrefHighlightETDTime && Has(j.bflags, 'E')) || PrefShowETDTime)
            return GetETDTime(j);
        if (PrefShowUnallocETD) {
            if (j.timesup <= 0)
                return QString();
            return jobcell::MinutesToDueText(now, DueTime(j));
        }
        // Without the due-time preference the column counts the minutes since j.time, so it stays
        // blank until that time is reached.
        if (!j.time.isValid() || now < j.time)
            return QString();
        const qint64 secs = j.time.secsTo(now);
        // Whole days are dropped: a job 25 hours and 10 minutes past its time leaves 1 hour 10
        // minutes and shows "-70".
        const qint64 h = std::min<qint64>(secs / 3600 % 24, 23), m = secs % 3600 / 60;
        const qint64 total = h * 60 + m;
        // Less than a minute past gives a blank cell instead of "-0".
        if (total == 0 || PrefClearNegativeETDTime)
            return QString();
        return QStringLiteral("-%1").arg(total);
    }
    case UnallocCol::Ready:
        // Whole dates: a job of the same day of another month is not today's.
        return AdvanceCase(j, jobcell::ReadyTimeText(j, j.time.date() == now.date() && !PrefForceFullDateTime, __global_usa));
    case UnallocCol::JobNo: return AdvanceCase(j, j.ShownNumber());
    case UnallocCol::Client: return AdvanceCase(j, PrefCustomerName ? j.CustName : j.client);
    case UnallocCol::From: return SuburbText(j, sa, expanded, j.faddr, j.frp, j.fromsub);
    case UnallocCol::To:
        // More than two stops means the last one differs from a plain pickup and delivery. The
        // address still goes first in a collapsed cell of an area that shows addresses; otherwise
        // the last stop's suburb follows an arrow, cut to 25 characters.
        if (PrefShowFinalSuburb && j.stops.size() > 2) {
            if (!expanded && ShowsAddress(sa) && !j.taddr.isEmpty())
                return AdvanceCase(j, j.taddr);
            return AdvanceCase(j, QStringLiteral(" -> ") + j.stops.back().sub.left(25));
        }
        return SuburbText(j, sa, expanded, j.taddr, j.top, j.tosub);
    case UnallocCol::Company:
        return AdvanceCase(j, company >= 0 && company < CompanySlots ? __global_companyCodes[size_t(company)] : QString());
    case UnallocCol::Service: return AdvanceCase(j, j.rate) + ServiceSuffix(j);
    case UnallocCol::Vehicle: return AdvanceCase(j, j.vehicle);
    case UnallocCol::Driver: return j.drno < 1 ? QString() : j.despno.rightJustified(5);
    case UnallocCol::DespatchNote: return j.despnote;
    case UnallocCol::Pieces: return QString::number(j.pcs);
    default: break;
    }
    // The remaining data columns follow the order of PlainField, so the distance from DeadWeight
    // selects the field; the static_asserts above guard this.
    if (kind >= UnallocCol::DeadWeight && kind <= UnallocCol::Closing)
        return jobcell::PlainFieldText(j, jobcell::PlainField(kind - UnallocCol::DeadWeight));
    return QString();
}

QString UnallocatedCells::text(const SJob &row, const TListJob &job, int kind) const
{
    if (kind == UnallocCol::Service && PrefListMultipleServices)
        return jobcell::MultipleServicesText(job);
    // The address is tried before the name. When both are blank, control runs on to JobGetText at
    // the end, so the cell can still show the suburb.
    if (look.showName && kind == UnallocCol::From) {
        if (!job.faddr.trimmed().isEmpty())
            return job.faddr;
        if (!job.fname.trimmed().isEmpty())
            return job.fname;
    }
    if (look.showName && kind == UnallocCol::To) {
        // With three or more stops just the last stop is looked at here, its address before its
        // name. The job's own taddr belongs to the else branch and is not mixed in.
        if (PrefShowFinalSuburb && job.stops.size() >= 3) {
            const TListJobStop &last = job.stops.back();
            if (!last.addr.trimmed().isEmpty())
                return QStringLiteral("-> ") + last.addr.left(34);
            if (!last.name.trimmed().isEmpty())
                return QStringLiteral("-> ") + last.name;
        } else if (!job.taddr.trimmed().isEmpty()) {
            return job.taddr;
        }
    }
    return JobGetText(job, row.sa, row.company, kind, false);
}

CellStyle UnallocatedCells::style(const SJob &row, const TListJob &j, int kind) const
{
    using jobcell::SetColour;
    CellStyle s;
    const QDateTime now = GetTimeNow();
    // Both colours start out invalid, which is how the end of the method tells that no rule has
    // set them. The rules run from weakest to strongest: one further down that sets b or f
    // replaces what an earlier one chose, so moving a rule changes which condition the despatcher
    // sees.
    QColor b, f;
    if (UnallocHighlights(kind))
        jobcell::PriorityBackground(j, b);
    if (j.tolvanCode.compare(QLatin1String("RTG"), Qt::CaseInsensitive) == 0)
        b = boardcolour::ReadyToGo;
    if (Has(j.bflags, 'A'))
        SetColour(b, PrefAdvancedAndPermJobsColour);
    if (j.svc)
        SetColour(b, j.svc->lineColour);
    // The preference decides where an "i" job is marked: across the row here, or in the job number
    // cell further down.
    if (Has(j.bflags, 'i') && !PrefHighlightInternetBookingJobNumber)
        SetColour(b, PrefInternetBookingColour);
    UnallocatedTimeColour(j, now, f);
    if (PrefHighlightInDespatchPriority && j.highlight && UnallocHighlights(kind))
        SetColour(b, PrefHighlightColour);
    if (!j.dg.isEmpty())
        SetColour(b, PrefDangerousGoodsColour);
    if (jobcell::LatePickupDue(j, now))
        SetColour(b, PrefLatePickupColour);
    if (GetLateDelivery(j))
        SetColour(b, PrefLateDeliveryColour);
    const bool suburb = kind == UnallocCol::From || kind == UnallocCol::To;
    if (UnallocZoneArea(row.sa) && suburb) {
        // The background follows the suburb that the To column shows: the last stop's with
        // PrefShowFinalSuburb and at least three stops, otherwise tos.
        const int subno = kind == UnallocCol::From
                              ? j.frs
                              : (PrefShowFinalSuburb && j.stops.size() >= 3 ? j.stops.back().subno : j.tos);
        if (const TSuburbZoneColour *z = ZoneColours(subno))
            SetColour(b, z->bcolour);
    }
    // Both marks are for the Ready column alone. The job number test comes second, so its colour
    // is applied over that of a differing time_b.
    if (kind == UnallocCol::Ready) {
        if (j.time_b != j.time)
            SetColour(b, look.advJobColour);
        if (j.book < __global_first_jobno)
            SetColour(b, look.permJobColour);
    }
    // Assigned outright and after the other background rules, so it also covers the late colours:
    // blue for "B", green for "A", red for any other deliverbat, with yellow text.
    if (kind == UnallocCol::TimesUp && PrefHighlightETDTime && Has(j.bflags, 'E')) {
        b = j.deliverbat == QLatin1String("B")   ? QColor(Qt::blue)
            : j.deliverbat == QLatin1String("A") ? boardcolour::Green
                                                 : QColor(Qt::red);
        f = QColor(Qt::yellow);
    }
    if (UnallocZoneArea(row.sa) && suburb)
        if (const TSuburbZoneColour *z = ZoneColours(kind == UnallocCol::From ? j.frs : j.tos))
            SetColour(f, z->colour);
    // Passed f after the zone colour was applied, so the field's own look can still replace it.
    jobcell::FieldLook(j, UnallocField(kind), s.bold, s.italic, f);
    if (kind == UnallocCol::JobNo && j.book >= __global_first_jobno && Has(j.bflags, 'i')
        && PrefHighlightInternetBookingJobNumber) {
        s.bold = true;
        SetColour(b, PrefInternetBookingColour);
    }
    // Has to follow FieldLook, which takes the same bold flag and text colour and could otherwise
    // undo the red.
    if (kind == UnallocCol::Driver && DriverRefused(j)) {
        s.bold = true;
        f = QColor(Qt::red);
    }
    // Where no rule chose a colour, the panel's own background and text colours are used.
    s.background = b.isValid() ? b : ColourOf(look.bgColour);
    s.foreground = f.isValid() ? f : ColourOf(look.textColour);
    return s;
}

QColor UnallocatedCells::selectedBackground() const
{
    return ColourOf(PrefSelectedJobColour);
}

QString UnallocatedCells::HeadingLabel(int kind)
{
    // Indexed by column kind, so the labels must stand in the order of UnallocCol; a new column
    // needs its label at the same position. A kind outside the table gets an empty heading.
    static const char *const labels[] = {"",          "Times Up",     "Ready",       "Job No",
                                         "Client",    "From",         "To",          "Comp",
                                         "Serv",      "Vehicle",      "Drno",        "Suggest Driver",
                                         "Despatch Note", "Pcs",      "DWgt",        "Wgt",
                                         "Pri",       "From Company", "From Address", "From Instructions",
                                         "Reference 1", "Reference 2", "Own Number",  "Vol",
                                         "PCode",     "State",        "PCode",       "State",
                                         "Truck",     "Trailer",      "Equip",       "Closing"};
    return kind >= 0 && kind < int(std::size(labels)) ? QString::fromLatin1(labels[kind]) : QString();
}

QString UnallocatedCells::heading(int kind) const
{
    return HeadingLabel(kind);
}

bool UnallocatedCells::headingBold(int kind) const
{
    // The first test keeps a negative kind from matching a negative answer for the sort order.
    return kind >= 0 && kind == BoldKindOfOrder(look.sortorder);
}

namespace {

void DrawSuggest(QPainter &p, const QRect &box, int drno, bool expanded)
{
    // The shadow is drawn first, one pixel right and down, so that the box painted afterwards
    // leaves just its edge showing. The pen and brush are left changed on the painter.
    p.setPen(Qt::NoPen);
    p.setBrush(boardcolour::ButtonShadow);
    p.drawRoundedRect(box.translated(1, 1), 3, 3);
    p.setBrush(expanded ? boardcolour::SuggestedDriverOpen : boardcolour::SuggestedDriver);
    p.setPen(boardcolour::ButtonShadow);
    p.drawRoundedRect(box, 3, 3);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::number(drno));
}

// The marks of the contact, job number and service columns.
void PaintIcons(QPainter &p, const QRect &cell, int top, const TListJob &j, int kind, bool hideMapIcon)
{
    constexpr jobcell::MarkColumns marks{UnallocCol::Contact, UnallocCol::JobNo, UnallocCol::Service, 15};
    jobcell::PaintMarks(p, cell, top, j, kind, marks, hideMapIcon);
}

// The suggested-driver boxes from top to bottom; the boxes drawn.
std::array<QRect, 3> PaintSuggested(QPainter &p, const QRect &cell, int top, int bottom, const TListJob &j,
                                    const UnallocLook &look, bool expanded)
{
    // These start as null rectangles, and a slot without a driver stays that way. The boxes count
    // from 0 but the drivers in sd from 1, so boxes[0] belongs to sd[1].
    std::array<QRect, 3> boxes;
    p.fillRect(cell, ColourOf(look.bgColour));
    QFont f = p.font();
    // One point smaller than the grid's text, but at least 1, because Qt does not accept a point
    // size of zero or less.
    f.setPointSize(std::max(1, look.fontSize - 1));
    p.setFont(f);
    const int w = SuggestBoxWidth(look.fontSize);
    const int L = cell.left();
    // Left and right edges, both inside the box. With L = 0 and w = 30 the boxes span 1 to 31, 33
    // to 64 and 66 to 97, and the free pixel between them takes the shadow.
    const int xs[3][2] = {{L + 1, L + w + 1}, {L + w + 3, L + 2 * w + 4}, {L + 2 * w + 6, L + 3 * w + 7}};
    for (int i = 0; i < 3; ++i)
        if (j.sd[size_t(i + 1)] > 0) {
            boxes[size_t(i)] = QRect(QPoint(xs[i][0], top), QPoint(xs[i][1], bottom));
            DrawSuggest(p, boxes[size_t(i)], j.sd[size_t(i + 1)], expanded);
        }
    return boxes;
}

}

void UnallocatedCells::paintExtras(QPainter &p, const QRect &cell, const SJob &, const TListJob &j, int kind) const
{
    // The clip, font, pen and brush set below must not carry over to the next cell, so the
    // painter's state is put back at the end.
    p.save();
    p.setClipRect(cell);
    // The height comes from the font size and not from the cell, so the boxes keep to one row's
    // height.
    if (kind == UnallocCol::Suggested)
        PaintSuggested(p, cell, cell.top() + 1, cell.top() + RowHeightForFontSize(look.fontSize) - 2, j, look, false);
    else
        PaintIcons(p, cell, cell.top(), j, kind, look.hideMapIcon);
    p.restore();
}

void UnallocatedCells::paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &j,
                                     int kind) const
{
    const QRect cell = e.cell;
    jobcell::ExpandedColours colours = jobcell::ExpandedCellColours(e, look);
    // A reference, so the waiting and zone colours applied below are written into colours.ink
    // itself.
    QColor &text = colours.ink;
    // A lit row's text takes the waiting colours over its yellow.
    if (colours.lit)
        UnallocatedTimeColour(j, GetTimeNow(), text);
    p.setClipRect(cell);
    // The fill has to come before the marks and the text, or it would cover them.
    p.fillRect(cell, colours.fill);
    PaintIcons(p, cell, cell.top(), j, kind, look.hideMapIcon);

    if ((kind == UnallocCol::From || kind == UnallocCol::To) && PrefZoneColouringAndSorting && row.sa > 0
        && row.sa < int(__global_colourareas.size()) && __global_colourareas[size_t(row.sa)])
        if (const TSuburbZoneColour *z = ZoneColours(kind == UnallocCol::From ? j.frs : j.tos))
            jobcell::SetColour(text, z->colour);

    QFont font = e.font;
    p.setFont(font);
    p.setPen(text);
    const int lineStep = QFontMetrics(font).height() + 2;
    const QRect area = cell.adjusted(GridDelegate::TextMargin, 0, -1, 0);
    const auto line = [&](int n, const QString &t, Qt::Alignment align = Qt::AlignLeft) {
        jobcell::DrawElided(p, QRect(area.left(), cell.top() + n * lineStep, area.width(), lineStep), t, align);
    };
    // Pads to four digits: driver 7 shows as "0007".
    const auto driverText = [](int drno) { return QString::asprintf("%.4d", drno); };

    // The first line's font, and the lines under it.
    jobcell::TopLine first = jobcell::ExpandedTopLine(j, UnallocField(kind), font, text);
    if (kind == UnallocCol::Driver && DriverRefused(j)) {
        first.font.setBold(true);
        first.colour = Qt::red;
    }
    switch (kind) {
    case UnallocCol::Service:
        // The first blank entry ends the list, so one after a gap is not shown; the length test
        // also keeps n within 1 to 5.
        for (int n = 1; n <= 5 && !j.extra[size_t(n)].trimmed().isEmpty(); ++n) {
            line(n, j.extra[size_t(n)]);
            // An extra service with no driver of its own shows the job's driver.
            if (PrefAllowMultiDriver)
                line(n, driverText(j.mdrno[size_t(n)] ? j.mdrno[size_t(n)] : j.drno), Qt::AlignRight);
        }
        break;
    case UnallocCol::Truck:
    case UnallocCol::Trailer:
    case UnallocCol::Equip:
        // As with the services, the first empty entry ends the list.
        for (int n = 1; n <= 5; ++n) {
            const QString a = kind == UnallocCol::Truck     ? j.truck(n)
                              : kind == UnallocCol::Trailer ? j.trailer(n)
                                                            : j.equip(n);
            if (a.isEmpty())
                break;
            line(n, a);
        }
        break;
    case UnallocCol::JobNo:
        if (j.remotebook > 0)
            line(1, QStringLiteral("RJ# %1").arg(j.remotebook));
        break;
    case UnallocCol::Client:
        if (!j.lineinfo.trimmed().isEmpty())
            line(1, j.lineinfo.trimmed());
        break;
    case UnallocCol::From:
    case UnallocCol::To: {
        const QStringList block = jobcell::AddressBlock(j, kind == UnallocCol::To);
        const int top = cell.top() + e.lineHeight - 4;
        const int step = p.fontMetrics().height();
        // Draws just the lines that fit whole. With the cell from 0 to 79, a lineHeight of 20 and
        // a step of 15, the block starts at 16 and must end by 77, which leaves room for four
        // lines.
        for (int n = 0; n < block.size() && top + (n + 1) * step <= cell.bottom() - 2; ++n)
            p.drawText(QRect(area.left(), top + n * step, area.width(), step), Qt::AlignLeft | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(block[n], Qt::ElideRight, area.width()));
        break;
    }
    default: break;
    }

    // PaintSuggested fills the cell again, covering what was drawn above, and the return skips the
    // top line. All three rectangles are stored each time, so a slot that lost its driver does not
    // keep an old box.
    if (kind == UnallocCol::Suggested) {
        p.setPen(Qt::black);
        const auto boxes = PaintSuggested(p, cell, cell.top() + 1, cell.top() + e.lineHeight - 1, j, look, true);
        dr1 = boxes[0];
        dr2 = boxes[1];
        dr3 = boxes[2];
        return;
    }
    // The switch may have drawn with the ordinary font and colour; the top line's own are set just
    // now so that they do not spread to the lines under it.
    p.setFont(first.font);
    p.setPen(first.colour);
    QString t = JobGetText(j, row.sa, row.company, kind, true);
    const QRect firstLine(area.left(), cell.top(), area.width(), e.lineHeight);
    // The job's driver shares the top line with the service, right-aligned, as the extra services'
    // drivers do on the lines below.
    if (kind == UnallocCol::Service && PrefAllowMultiDriver && j.drno > 0) {
        t = t.trimmed();
        p.drawText(firstLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, driverText(j.drno));
    }
    p.drawText(firstLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(t, Qt::ElideRight, firstLine.width()));
}
