/*
 * Works out how a job looks in a grid cell: the text of its fields, its colours and fonts, the
 * extra lines of an expanded cell and the small lettered marks drawn over it. Nearly all of it is
 * free functions that read a TListJob, the preferences and the global reference tables and keep no
 * state of their own. Colours and bold or italic are built up in layers: a caller passes in what
 * it has so far, and a function changes it only where the job calls for it, so the order of calls
 * decides which colour wins. The painting helpers at the end draw with the caller's QPainter.
 */
#include "board/grid/JobCellPaint.h"

#include "board/grid/WorkColumnKinds.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QPainter>
#include <QStringList>

#include <cstdlib>

QColor SelectedJobFill()
{
    return ColourOr(PrefSelectedJobColour, boardcolour::SelectedBlue);
}

CellStyle PanelHeadingStyle()
{
    return jobcell::HeadingStyle();
}

// The group's own heading colour comes first; the look's ordinary background stands in for it.
CellStyle PanelGroupStyle(const JobLook &look)
{
    CellStyle s;
    s.background = ColourOr(look.headingColour, ColourOf(look.bgColour));
    s.foreground = ColourOf(look.textColour);
    return s;
}

namespace jobcell {

// Leaves slot as it was when value is ColourNone or gives no valid colour. The layering below
// rests on this: a preference without a colour lets the earlier colour show through.
void SetColour(QColor &slot, int value)
{
    const QColor c = ColourOf(value);
    if (value != ColourNone && c.isValid())
        slot = c;
}

// With the preference off every cell may be highlighted; with it on, only the cell of readyKind.
bool HighlightsCell(int kind, int readyKind)
{
    return !PrefOnlyHighlightReadyTime || kind == readyKind;
}

// Later calls override earlier ones: highlight beats priority, and the combined colour beats both.
// The combined colour is tried only when both single colours are set. So for a job with both flags
// and no highlight colour chosen, the priority colour stays.
void PriorityBackground(const TListJob &j, QColor &b)
{
    if (j.pri)
        SetColour(b, PrefPriorityColour);
    if (j.highlight)
        SetColour(b, PrefHighlightColour);
    if (j.pri && j.highlight && PrefPriorityColour != ColourNone && PrefHighlightColour != ColourNone)
        SetColour(b, PrefPriorityAndHighlightColour);
}

namespace {

QString advanceCase(const TListJob &j, const QString &text, bool eitherWay)
{
    if (!PrefLowerCaseAdvanced)
        return text;
    // A book number below 1000 counts as advanced whatever its times are; other jobs need both
    // times valid.
    bool advanced = j.book < 1000;
    if (!advanced && j.time.isValid() && j.time_b.isValid()) {
        // Whole seconds apart, not the clock's minutes, which would take a
        // booking made just before its ready time for one made well ahead.
        const qint64 secs = j.time_b.secsTo(j.time);
        // The limit is six whole minutes: 360 seconds is advanced, 359 is not. A job booked ten
        // minutes after its ready time gives -600, which counts only when eitherWay is set.
        advanced = (eitherWay ? std::abs(secs) : secs) >= 360;
    }
    return advanced ? text.toLower() : text;
}

}

QString AdvanceCase(const TListJob &j, const QString &text)
{
    return advanceCase(j, text, true);
}

QString AdvanceCaseAfterBooking(const TListJob &j, const QString &text)
{
    return advanceCase(j, text, false);
}

// Due only once the allowance, in minutes, has fully passed and no time_p is set. With an
// allowance of 15 and a ready time of 10:00:00, 10:15:00 is not yet due and 10:15:01 is.
bool LatePickupDue(const TListJob &j, const QDateTime &now)
{
    return j.time.isValid() && !j.time_p.isValid() && now > j.time.addSecs(60LL * PrefLatePUDefault);
}

QString MultipleServicesText(const TListJob &j)
{
    QString s = j.rate;
    // The extra services are counted from 1 and end at the first blank one, so one that stands
    // after a gap is not shown: "B", blank, "C" adds just "/B". DetailLines stops in the same way.
    for (int i = 1; i <= 5 && !j.extra[size_t(i)].trimmed().isEmpty(); ++i)
        s += QLatin1Char('/') + j.extra[size_t(i)].trimmed();
    return s + ServiceSuffix(j);
}

// bold, italic and colour are both input and output: a field without a mark leaves them untouched,
// so callers must set them first. Client can only turn bold on, while the other marked fields
// assign bold and italic outright and may turn them off.
void FieldLook(const TListJob &j, MarkedField field, bool &bold, bool &italic, QColor &colour)
{
    switch (field) {
    case MarkedField::Client:
        if (j.colour != ListJobColour::White) {
            bold = true;
            SetColour(colour, j.colour);
        }
        break;
    case MarkedField::JobNo:
        if (j.book < __global_first_jobno) {
            bold = PrefPermanentBold;
            italic = PrefPermanentItalic;
        }
        break;
    case MarkedField::Service:
    case MarkedField::Vehicle:
        // A job with no service or vehicle record keeps the look passed in.
        if (const auto &h = field == MarkedField::Service ? j.svc : j.veh) {
            bold = h->Bold;
            italic = h->Italic;
            SetColour(colour, h->color);
        }
        break;
    case MarkedField::Other: break;
    }
}

// True only for exactly three stops where the last goes back to the start: its suburb matches the
// first stop's, and its name and address match the job's from fields. Case is ignored and the
// middle stop is not looked at.
bool IsReturnTrip(const TListJob &j)
{
    if (j.stops.size() != 3)
        return false;
    const TListJobStop &a = j.stops[0], &c = j.stops[2];
    return a.sub.compare(c.sub, Qt::CaseInsensitive) == 0 && c.name.compare(j.fname, Qt::CaseInsensitive) == 0
           && c.addr.compare(j.faddr, Qt::CaseInsensitive) == 0;
}

// At most one of " ret", " rtn" and " f" is added, in that order of preference; the notes sign may
// follow it, as in " ret+".
QString ServiceSuffix(const TListJob &j)
{
    QString s;
    if (Has(j.bflags, 'R'))
        s = QStringLiteral(" ret");
    else if (PrefCheckReturnFlag && IsReturnTrip(j))
        s = QStringLiteral(" rtn");
    else if (Has(j.bflags, 'F'))
        s = QStringLiteral(" f");
    // The plus sign stands in for the notes mark that PaintMarks draws when PrefUseNotesIcon is
    // on, so a note shows in one way or the other, not both.
    if (Has(j.bflags, 'N') && !PrefUseNotesIcon)
        s += QLatin1Char('+');
    return s;
}

// Returns a pointer into the global table, not a copy, and null for a number out of range, so test
// it before use. The size check matters when the table holds fewer entries than the fixed limit
// allows.
const TSuburbZoneColour *ZoneColours(int subno)
{
    return subno >= 1 && subno < 25000 && subno < int(__global_zonecolours.size())
               ? &__global_zonecolours[size_t(subno)]
               : nullptr;
}

QStringList AddressBlock(const TListJob &j, bool to)
{
    // With this preference, a job of three or more stops has its whole destination block replaced
    // by the last stop's name.
    if (to && PrefShowFinalSuburb && j.stops.size() >= 3)
        return {j.stops.back().name};
    QStringList block{to ? j.tname : j.fname};
    const QString addr = (to ? j.taddr : j.faddr).trimmed();
    if (!addr.isEmpty())
        block << addr;
    const QString instr = to ? j.tinstr : j.finstr;
    // Instructions are cut into at most three pieces of 30 characters and blank pieces are
    // dropped. 70 characters give pieces of 30, 30 and 10; anything past 90 is left out.
    for (int from = 0; from < 90 && from < instr.size(); from += 30) {
        const QString piece = instr.mid(from, 30).trimmed();
        if (!piece.isEmpty())
            block << piece;
    }
    return block;
}

// The allocation preference is tested first and hides the other one. Both of those modes need
// timesup of at least 1 and ask for the allowance to be added; with neither set, the plain ready
// time is used and timesup is not looked at.
EtdStart EtdStartOf(const TListJob &j)
{
    if (PrefETDFromAllocation) {
        if (!j.time_a.isValid() || j.timesup < 1)
            return {};
        return {true, j.time_a, true};
    }
    if (PrefShowUnallocETD) {
        if (j.timesup < 1)
            return {};
        return {true, j.time, true};
    }
    return {true, j.time, false};
}

QString EtdText(const EtdStart &start, qint64 allowanceSecs)
{
    if (!start.shown)
        return QString();
    return ZELPrintTime(start.plusAllowance ? start.from.addSecs(allowanceSecs) : start.from);
}

QString MinutesToDueText(const QDateTime &now, const QDateTime &due)
{
    // Part minutes are cut off, not rounded: 12 minutes 59 seconds ahead gives "12", and 150
    // seconds past due gives "-2", or nothing when PrefClearNegativeETDTime is on.
    const qint64 minutes = std::abs(now.secsTo(due)) / 60;
    // Less than a whole minute past due is no minute over: "0", never "-0".
    if (now <= due || minutes == 0)
        return QString::number(minutes);
    return PrefClearNegativeETDTime ? QString() : QStringLiteral("-%1").arg(minutes);
}

QString ReadyTimeText(const TListJob &j, bool onToday, bool usa)
{
    // Without a valid ready time the whole text is empty, the prefix and the " DE" ending
    // included.
    if (!j.time.isValid())
        return QString();
    QString s;
    // The kinds are one letter each.
    const QString &pickup = j.pickupbat;
    if (pickup.startsWith(QLatin1Char('A')))
        s = QStringLiteral("AF ");
    else if (pickup.startsWith(QLatin1Char('B')))
        s = QStringLiteral("B4 ");
    else if (pickup.startsWith(QLatin1Char('T')))
        s = QStringLiteral("AT ");
    s += PrintListTime(j.time, onToday, usa);
    if (!j.deliverbat.trimmed().isEmpty())
        s += QStringLiteral(" DE");
    return s;
}

// The range check on boxno is part of the answer: AllocatedToText indexes __global_hubs with it on
// the strength of a true result.
bool IsBoxedAtHub(const TListJob &j)
{
    return j.boxstat.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 && j.boxno >= 0
           && j.boxno < __global_hubs.size();
}

// A drop box comes before the final suburb, and that before the plain tosub.
QString AllocatedToText(const TListJob &j)
{
    if (IsBoxedAtHub(j))
        return QStringLiteral("DROP BOX - %1").arg(__global_hubs[j.boxno]);
    if (PrefShowFinalSuburb && j.stops.size() >= 3)
        return QStringLiteral(" -> ") + j.stops.back().sub;
    return j.tosub;
}

// The steps run in order over the same colours. FieldLook comes after the ETD colours, so a
// field's own colour can replace the yellow text set there, and the internet booking background
// goes on last.
void WorkCellMarks(const TListJob &j, int kind, MarkedField field, CellStyle &s, QColor &b, QColor &f)
{
    if (kind == WorkCol::MobileStatus && PrefHighlightJobsWithNoMobileStatus
        && (j.mobstat.isNull() || j.mobstat == QLatin1Char('O')))
        b = QColor(Qt::yellow);
    if (kind == WorkCol::TimesUp && PrefHighlightETDTime && Has(j.bflags, 'E')) {
        b = j.deliverbat == QLatin1String("T")   ? QColor(Qt::red)
            : j.deliverbat == QLatin1String("B") ? QColor(Qt::blue)
                                                 : boardcolour::Green;
        f = QColor(Qt::yellow);
    }
    FieldLook(j, field, s.bold, s.italic, f);
    // Takes only numbers from __global_first_jobno up, while FieldLook's job number look takes
    // those below it, so the two never meet on one job.
    if (kind == WorkCol::JobNo && j.book >= __global_first_jobno && Has(j.bflags, 'i')
        && PrefHighlightInternetBookingJobNumber && PrefInternetBookingColour != ColourNone) {
        s.bold = true;
        SetColour(b, PrefInternetBookingColour);
    }
}

QString PlainFieldText(const TListJob &j, PlainField field)
{
    switch (field) {
    case PlainField::DeadWeight: return j.dwgt < 1 ? QString() : QString::number(j.dwgt / 1000);
    case PlainField::Weight: return j.wgt < 1 ? QString() : QString::number(j.wgt);
    case PlainField::Priority: return j.pri ? QStringLiteral("Y") : QString();
    case PlainField::FromCompany: return j.fname;
    case PlainField::FromAddress: return j.faddr;
    case PlainField::FromInstructions: return j.finstr.mid(29, 60);
    case PlainField::Ref1: return j.cref1;
    case PlainField::Ref2: return j.cref2;
    case PlainField::OwnNumber: return j.userno;
    case PlainField::Volume: return j.vol > 0 ? QString::asprintf("%.2f", j.vol) : QString();
    case PlainField::FromPostcode: return j.fpcode;
    case PlainField::FromState: return j.fstate;
    case PlainField::ToPostcode: return j.tpcode;
    case PlainField::ToState: return j.tstate;
    case PlainField::Truck: return j.truck(0);
    case PlainField::Trailer: return j.trailer(0);
    case PlainField::Equip: return j.equip(0);
    case PlainField::Closing: {
        if (j.stops.empty())
            return QString();
        const QTime c = j.stops.front().closing;
        // Midnight is treated as no closing time and shows as blank.
        return c.isValid() && c > QTime(0, 0) ? c.toString(QStringLiteral("hh:mm")) : QString();
    }
    }
    return QString();
}

std::vector<ExpandedLine> DetailLines(const TListJob &j, DetailField field, const DetailOptions &options)
{
    std::vector<ExpandedLine> out;
    // Lists the numbered codes 1 to 5, up to the first empty one. Number 0 is the one
    // PlainFieldText shows in the cell itself.
    const auto assets = [&](QString (TListJob::*code)(int) const) {
        for (int n = 1; n <= 5; ++n) {
            const QString c = (j.*code)(n);
            if (c.isEmpty())
                break;
            out.push_back({c, {}});
        }
    };
    switch (field) {
    case DetailField::JobNo:
        if (j.remotebook > 0)
            out.push_back({QStringLiteral("RJ# %1").arg(j.remotebook), {}});
        // manseq counts from 0 and is shown from 1: a manseq of 4 reads "Seq# 5".
        if (options.manifestLine && j.manid > 0)
            out.push_back({QStringLiteral("Seq# %1").arg(j.manseq + 1), {}});
        break;
    case DetailField::Client:
        if (!j.lineinfo.trimmed().isEmpty())
            out.push_back({j.lineinfo.trimmed(), {}});
        break;
    case DetailField::From:
    case DetailField::To:
        for (const QString &line : AddressBlock(j, field == DetailField::To))
            out.push_back({line, {}});
        break;
    case DetailField::Service:
        for (int n = 1; n <= 5 && !j.extra[size_t(n)].trimmed().isEmpty(); ++n) {
            // A service without a driver number of its own takes the job's. The number is padded
            // to four digits, so 57 shows as "0057".
            const int drno = j.mdrno[size_t(n)] >= 1 ? j.mdrno[size_t(n)] : j.drno;
            const QString service = options.trimServices ? j.extra[size_t(n)].trimmed() : QString(j.extra[size_t(n)]);
            out.push_back({service, PrefAllowMultiDriver ? QString::asprintf("%.4d", drno) : QString()});
        }
        break;
    case DetailField::Truck: assets(&TListJob::truck); break;
    case DetailField::Trailer: assets(&TListJob::trailer); break;
    case DetailField::Equip: assets(&TListJob::equip); break;
    case DetailField::Other: break;
    }
    return out;
}

CellStyle HeadingStyle()
{
    CellStyle s;
    s.background = boardcolour::SkyBlue;
    s.foreground = Qt::white;
    return s;
}

ExpandedColours ExpandedCellColours(const GridCells::ExpandedCell &e, const JobLook &look)
{
    ExpandedColours c;
    // A cell that is selected but not active keeps the job's own colours.
    c.lit = e.selected && e.active;
    c.fill = c.lit ? SelectedJobFill() : ColourOr(look.bgColour, Qt::white);
    c.ink = c.lit ? QColor(Qt::yellow) : ColourOr(look.textColour, Qt::black);
    return c;
}

TopLine ExpandedTopLine(const TListJob &job, MarkedField field, const QFont &font, const QColor &ink)
{
    TopLine top{font, ink};
    // Starting from the font's own settings keeps them for a field that FieldLook does not mark.
    bool bold = font.bold(), italic = font.italic();
    FieldLook(job, field, bold, italic, top.colour);
    top.font.setBold(bold);
    top.font.setItalic(italic);
    return top;
}

// The text is shortened by the painter's current font, so set the font before calling.
void DrawElided(QPainter &p, const QRect &r, const QString &text, Qt::Alignment align)
{
    p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine, p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

void DrawExpandedLine(QPainter &p, const QRect &r, const ExpandedLine &line)
{
    DrawElided(p, r, line.text, Qt::AlignLeft);
    if (!line.right.isEmpty())
        DrawElided(p, r, line.right, Qt::AlignRight);
}

void DrawAddressLines(QPainter &p, const QRect &cell, const QRect &area, int lineHeight, const QStringList &lines)
{
    const int step = p.fontMetrics().height();
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int y = cell.top() + lineHeight - 4 + int(n) * step;
        // Only whole lines are drawn. For a cell with top 100 and bottom 159, a lineHeight of 20
        // and a step of 14, lines go at 116 and 130; a third at 144 would end at 158, past the
        // limit of 157, and is dropped with all after it.
        if (y + step > cell.bottom() - 2)
            break;
        DrawElided(p, QRect(area.left(), y, area.width(), step), lines[n], Qt::AlignLeft);
    }
}

// Leaves the painter's pen, brush and font changed, so a caller that draws on afterwards must set
// or restore them. The pixel size is fixed, which keeps the letter inside the 14 by 12 box
// whatever the cell's font.
void DrawMark(QPainter &p, int x, int y, const QColor &c, QChar letter)
{
    const QRect r(x, y, 14, 12);
    p.setPen(c.darker(140));
    p.setBrush(c);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QString(letter));
}

void PaintMarks(QPainter &p, const QRect &cell, int top, const TListJob &j, int kind, const MarkColumns &columns,
                bool hideMapIcon)
{
    if (kind == columns.contact) {
        int x = cell.left() + 1;
        int n = 0;
        // The place moves on even when a mark is off, so each letter keeps its own slot and can be
        // told by position. contactMarks limits the slots, not the marks drawn: with 2, only 'c'
        // and 'd' can appear.
        const auto mark = [&](bool on, const QColor &c, char l) {
            if (on && n < columns.contactMarks)
                DrawMark(p, x, top + 3, c, QLatin1Char(l));
            x += columns.contactStep;
            ++n;
        };
        mark(Has(j.bflags, 'c'), QColor(0, 128, 0), 'c');
        mark(Has(j.bflags, 'd'), QColor(0, 0, 160), 'd');
        mark(j.delay > 0, QColor(200, 120, 0), 'D');
        mark(Has(j.bflags, 'a'), QColor(128, 0, 128), 'a');
    } else if (kind == columns.jobNo && j.isProjectJob) {
        DrawMark(p, cell.right() - 24, top + 2, QColor(0, 96, 160), QLatin1Char('P'));
    } else if (kind == columns.service) {
        // Unlike the contact marks, these close up from the right: x moves only after a mark is
        // drawn. With a right edge of 200, N, M and the exclamation mark stand at 176, 152 and
        // 128, but M without N stands at 176.
        int x = cell.right() - 24;
        if (PrefUseNotesIcon && Has(j.bflags, 'N')) {
            DrawMark(p, x, top + 2, QColor(200, 160, 0), QLatin1Char('N'));
            x -= 24;
        }
        if (Has(j.bflags, 'm') && !hideMapIcon) {
            DrawMark(p, x, top + 2, QColor(0, 140, 140), QLatin1Char('M'));
            x -= 24;
        }
        if (!j.dg.isEmpty())
            DrawMark(p, x, top + 2, QColor(220, 0, 0), QLatin1Char('!'));
    }
}

}
