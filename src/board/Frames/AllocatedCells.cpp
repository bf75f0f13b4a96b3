#include "board/Frames/AllocatedCells.h"

#include "board/Frames/AllocatedColumns.h"
#include "board/Frames/AllocatedOrder.h"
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

constexpr int AllocTextMargin = 4;

using jobcell::Has;
using jobcell::ServiceSuffix;
using jobcell::ZoneColours;

// Advance bookings print in lower case when the site asks for it.
QString AllocText(const TListJob &j, const QString &s)
{
    if (!PrefLowerCaseAdvanced)
        return s;
    const bool advanced = j.book < 1000 || (j.time.isValid() && j.time_b.isValid() && j.time_b.secsTo(j.time) >= 360);
    return advanced ? s.toLower() : s;
}

// Minutes and hours of an allowance as a time of day: hours capped at 23.
qint64 SpanSecs(int total)
{
    const int h = std::min(total / 60, 23);
    return qint64(h) * 3600 + qint64(total % 60) * 60;
}

bool IsBoxedAtHub(const TListJob &j)
{
    return j.boxstat.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 && j.boxno >= 0
           && j.boxno < __global_hubs.size();
}

QString HhNn(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

bool AllocZoneArea(int sa) { return sa >= 1 && sa <= 49 && __global_colourareas[size_t(sa)]; }

// The priority and highlight backgrounds of this grid keep, with
// PrefOnlyHighlightReadyTime, to the column of kind 2: its job number.
bool AllocHighlights(int kind) { return jobcell::HighlightsCell(kind, AllocCol::JobNo); }

// The columns that carry the job marks, and how far apart the contact marks stand.
constexpr jobcell::MarkColumns AllocMarks{AllocCol::Contact, AllocCol::JobNo, AllocCol::Service, 16};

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
    const jobcell::EtdStart start = jobcell::EtdStartOf(j);
    if (!start.shown)
        return QString();
    if (!start.plusAllowance)
        return ZELPrintTime(start.from);
    const QDateTime &base = start.from;
    const int minutes = j.timesup + (j.delay >= 1 ? j.delay : 0);
    return ZELPrintTime(base.addSecs(SpanSecs(minutes)));
}

bool AllocatedCells::getlateDelivery(const TListJob &j)
{
    if (j.timesup <= 0 || !j.time.isValid())
        return false;
    return GetTimeNow() > j.time.addSecs(SpanSecs(j.timesup + std::max(0, j.delay)));
}

QString AllocatedCells::MobileStatus(const TListJob &j)
{
    QDateTime last;
    QString status;
    const auto later = [&](const QDateTime &t) { return t.isValid() && (!last.isValid() || t > last); };
    for (size_t i = 0; i < j.stops.size(); ++i) {
        const TListJobStop &s = j.stops[i];
        const bool first = i == 0;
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
    if (PrefMobileDPup.isEmpty() || PrefMobileDDrp.isEmpty())
        status.clear();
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
        if (j.timesup <= 0 || (PrefETDFromAllocation && !j.time_a.isValid()))
            return QString();
        if (PrefHighlightETDTime && Has(j.bflags, 'E'))
            return GetETDTime(j);
        const qint64 span = j.timesup > 2879 ? 23 * 3600 : SpanSecs(j.timesup + std::max(0, j.delay));
        const QDateTime due = (PrefETDFromAllocation ? j.time_a : j.time).addSecs(span);
        const QDateTime now = GetTimeNow();
        const qint64 m = std::abs(now.secsTo(due)) / 60;
        if (now <= due)
            return QString::number(m);
        return PrefClearNegativeETDTime ? QString() : QStringLiteral("-%1").arg(m);
    }
    case AllocCol::JobNo:
        if (PrefShowOwnNo && !j.userno.trimmed().isEmpty())
            return AllocText(j, j.userno);
        return QString::number(j.book);
    case AllocCol::Client: return AllocText(j, PrefCustomerName ? j.CustName : j.client);
    case AllocCol::From: return AllocText(j, j.fromsub);
    case AllocCol::To:
        if (IsBoxedAtHub(j))
            return AllocText(j, QStringLiteral("DROP BOX - %1").arg(__global_hubs[j.boxno]));
        if (PrefShowFinalSuburb && j.stops.size() >= 3)
            return AllocText(j, QStringLiteral(" -> ") + j.stops.back().sub);
        return AllocText(j, j.tosub);
    case AllocCol::Service: return j.rate + ServiceSuffix(j);
    case AllocCol::MobileStatus: return MobileStatus(j);
    case AllocCol::Vehicle: return AllocText(j, j.vehicle);
    case AllocCol::Ready: {
        if (!j.time.isValid())
            return QString();
        QString s;
        if (j.pickupbat == QLatin1String("A"))
            s = QStringLiteral("AF ");
        else if (j.pickupbat == QLatin1String("B"))
            s = QStringLiteral("B4 ");
        else if (j.pickupbat == QLatin1String("T"))
            s = QStringLiteral("AT ");
        // Only the day of the month is compared: a job of the same day of
        // another month shows its time alone.
        if (j.time.date().day() == GetTimeNow().date().day() && !PrefForceFullDateTime)
            s += j.time.toString(QStringLiteral("hh:mm"));
        else
            s += j.time.toString(__global_usa ? QStringLiteral("M/d hh:mm") : QStringLiteral("d/MM hh:mm"));
        if (!j.deliverbat.isEmpty() && j.deliverbat != QLatin1String(" "))
            s += QStringLiteral(" DE");
        return s;
    }
    case AllocCol::Allocated: return HhNn(j.time_a);
    case AllocCol::Pickup: return HhNn(j.time_p);
    case AllocCol::Split:
        if (IsBoxedAtHub(j))
            return QStringLiteral("*HUB*");
        return j.drno2 < 1 ? QString() : j.despno2.rightJustified(5);
    case AllocCol::DespatchNote: return AllocText(j, j.despnote);
    case AllocCol::Etd: return HhNn(j.GetETDTime());
    case AllocCol::Pieces: return j.pcs < 1 ? QString() : QString::number(j.pcs);
    case AllocCol::DeadWeight: return j.dwgt < 1 ? QString() : QString::number(j.dwgt / 1000);
    case AllocCol::Weight: return j.wgt < 1 ? QString() : QString::number(j.wgt);
    case AllocCol::Priority: return j.pri ? QStringLiteral("Y") : QString();
    case AllocCol::FromCompany: return j.fname;
    case AllocCol::FromAddress: return j.faddr;
    case AllocCol::FromInstructions: return j.finstr.mid(29, 60);
    case AllocCol::Ref1: return j.cref1;
    case AllocCol::Ref2: return j.cref2;
    case AllocCol::OwnNumber: return j.userno;
    case AllocCol::Volume: return j.vol > 0 ? QString::asprintf("%.2f", j.vol) : QString();
    case AllocCol::FromPostcode: return j.fpcode;
    case AllocCol::FromState: return j.fstate;
    case AllocCol::ToPostcode: return j.tpcode;
    case AllocCol::ToState: return j.tstate;
    case AllocCol::Truck: return j.truck(0);
    case AllocCol::Trailer: return j.trailer(0);
    case AllocCol::Equip: return j.equip(0);
    case AllocCol::Closing: {
        if (j.stops.empty())
            return QString();
        const QTime c = j.stops.front().closing;
        return c.isValid() && c > QTime(0, 0) ? c.toString(QStringLiteral("hh:mm")) : QString();
    }
    default: return QString();
    }
}

QString AllocatedCells::text(const SJob &, const TListJob &job, int kind) const
{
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
    if (PrefAllocatedColour != ColourNone && j.MinutesLeft(left) && left < 0)
        SetColour(f, PrefAllocatedColour);
    if (j.svc)
        SetColour(b, j.svc->lineColour);
    if (PrefAllocatedColour != ColourNone && laterules::IsLatePickup(j, now.toMSecsSinceEpoch()))
        SetColour(f, PrefAllocatedColour);
    if (!j.dg.isEmpty())
        SetColour(b, PrefDangerousGoodsColour);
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
    if (kind == AllocCol::MobileStatus && PrefHighlightJobsWithNoMobileStatus
        && (j.mobstat.isNull() || j.mobstat == QLatin1Char('O')))
        b = QColor(Qt::yellow);
    if (!j.time_a.isValid())
        SetColour(f, look.preallocColour);
    if (kind == AllocCol::TimesUp && PrefHighlightETDTime && Has(j.bflags, 'E')) {
        b = j.deliverbat == QLatin1String("T")   ? QColor(Qt::red)
            : j.deliverbat == QLatin1String("B") ? QColor(Qt::blue)
                                                 : boardcolour::Green;
        f = QColor(Qt::yellow);
    }
    jobcell::FieldLook(j, AllocField(kind), s.bold, s.italic, f);
    if (kind == AllocCol::JobNo && j.book >= __global_first_jobno && Has(j.bflags, 'i')
        && PrefHighlightInternetBookingJobNumber && PrefInternetBookingColour != ColourNone) {
        s.bold = true;
        SetColour(b, PrefInternetBookingColour);
    }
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
    return kind >= 0 && kind == allocated::BoldKindOfOrder(look.sortorder);
}

CellStyle AllocatedCells::headingStyle() const
{
    return jobcell::HeadingStyle();
}

CellStyle AllocatedCells::groupStyle() const
{
    CellStyle s;
    s.background = ColourOr(look.headingColour, ColourOf(look.bgColour)); // none is no colour
    s.foreground = ColourOf(look.textColour);
    return s;
}

void AllocatedCells::paintExtras(QPainter &p, const QRect &cell, const SJob &, const TListJob &j, int kind) const
{
    if (kind == AllocCol::Contact && look.hideIcons)
        return;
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
    const QColor gridColour = ColourOr(look.bgColour, Qt::white);
    const QColor gridText = ColourOr(look.textColour, Qt::black);
    const bool lit = e.selected && e.active;
    QColor brush = gridColour;
    QColor ink = gridText;
    if (lit) {
        brush = SelectedJobFill();
        ink = QColor(Qt::yellow);
    }
    if (!j.time_a.isValid())
        jobcell::SetColour(ink, look.preallocColour);
    if (look.showZoneColours && j.sa > 0 && AllocZoneArea(j.sa) && (kind == AllocCol::From || kind == AllocCol::To))
        if (const TSuburbZoneColour *z = ZoneColours(kind == AllocCol::From ? j.frs : j.tos))
            jobcell::SetColour(ink, z->colour);
    p.setClipRect(cell);
    p.fillRect(cell, brush);
    if (!(kind == AllocCol::Contact && look.hideIcons))
        jobcell::PaintMarks(p, cell, cell.top(), j, kind, AllocMarks, look.hideMapIcon);

    // The top line's font and colour, and the lines under it.
    QFont first = e.font;
    QColor firstColour = ink;
    bool bold = first.bold(), italic = first.italic();
    jobcell::FieldLook(j, AllocField(kind), bold, italic, firstColour);
    first.setBold(bold);
    first.setItalic(italic);
    const QRect area = cell.adjusted(AllocTextMargin, 0, -1, 0);
    const auto draw = [&](const QRect &r, const QString &t, Qt::Alignment align) {
        p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(t, Qt::ElideRight, r.width()));
    };

    p.setFont(first);
    p.setPen(firstColour);
    QString top = text(row, j, kind);
    const QRect firstLine(area.left(), cell.top(), area.width(), e.lineHeight);
    if (kind == AllocCol::Service && PrefAllowMultiDriver && !j.despno.trimmed().isEmpty()
        && !j.extra[1].trimmed().isEmpty()) {
        top = top.trimmed();
        draw(firstLine, QString::asprintf("%.4d", j.drno), Qt::AlignRight);
    }
    draw(firstLine, top, Qt::AlignLeft);

    const std::vector<ExpandedLine> lines = ExpandedLines(j, kind);
    if (lines.empty())
        return;
    // The lines under the top one keep the top line's look, except the
    // address blocks, which are plain.
    const bool plain = kind == AllocCol::From || kind == AllocCol::To;
    p.setFont(plain ? e.font : first);
    p.setPen(plain ? ink : firstColour);
    const int step = p.fontMetrics().height();
    for (size_t n = 0; n < lines.size(); ++n) {
        QRect r;
        if (plain) {
            // The block from the default row height down to the row's bottom.
            const int y = cell.top() + e.lineHeight - 4 + int(n) * step;
            if (y + step > cell.bottom() - 2)
                break;
            r = QRect(area.left(), y, area.width(), step);
        } else if (kind == AllocCol::Service) {
            r = QRect(area.left(), cell.top() + int(n + 1) * (step + 2), area.width(), step + 2);
        } else {
            r = QRect(area.left(), cell.top() + int(n + 1) * step, area.width(), step);
        }
        draw(r, lines[n].text, Qt::AlignLeft);
        if (!lines[n].right.isEmpty())
            draw(r, lines[n].right, Qt::AlignRight);
    }
}
