#include "board/Frames/AllocatedCells.h"

#include "board/Frames/AllocatedOrder.h"
#include "board/Frames/UnallocatedCells.h"
#include "board/grid/JobCellPaint.h"
#include "board/grid/SJob.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/PreferenceLookups.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QPainter>

namespace {

constexpr int TextMargin = 4;

using jobcell::Has;
using jobcell::ServiceSuffix;
using jobcell::ZoneColours;

// Advance bookings print in lower case when the site asks for it.
QString MyText(const TListJob &j, const QString &s)
{
    if (!PrefLowerCaseAdvanced)
        return s;
    const bool advanced = j.book < 1000 || (j.time.isValid() && j.time_b.isValid() && j.time_b.secsTo(j.time) >= 360);
    return advanced ? s.toLower() : s;
}

// A colour value that is set; zone tables mark "no colour" with -1 as well as
// with none, and either keeps the row's colour.
void SetIf(QColor &slot, int value)
{
    const QColor c = ColourOf(value);
    if (value != ColourNone && c.isValid())
        slot = c;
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

bool ZoneArea(int sa) { return sa >= 1 && sa <= 49 && __global_colourareas[size_t(sa)]; }

bool ReadyOnly(int kind) { return !PrefOnlyHighlightReadyTime || kind == 2; }

}

QString AllocatedCells::GetETDTime(const TListJob &j)
{
    QDateTime base;
    if (PrefETDFromAllocation) {
        if (!j.time_a.isValid() || j.timesup < 1)
            return QString();
        base = j.time_a;
    } else if (PrefShowUnallocETD) {
        if (j.timesup < 1)
            return QString();
        base = j.time;
    } else {
        return ZELPrintTime(j.time);
    }
    const int minutes = j.timesup + (j.delay >= 1 ? j.delay : 0);
    return ZELPrintTime(base.addSecs(SpanSecs(minutes)));
}

bool AllocatedCells::getlateDelivery(const TListJob &j)
{
    if (j.timesup <= 0 || !j.time.isValid())
        return false;
    return GetTimeNow() > j.time.addSecs(SpanSecs(j.timesup + std::max(0, j.delay)));
}

bool AllocatedCells::IsLatePickup(const TListJob &j)
{
    if (!j.time.isValid() || j.pickupbat == QLatin1String("A"))
        return false;
    const QDateTime now = GetTimeNow();
    if (j.pickupbat == QLatin1String("T") || j.pickupbat == QLatin1String("B"))
        return now > j.time;
    return now > j.time.addSecs(qint64(GetServicePickupTime(j.rate).count()) * 60);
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
    case 1: {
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
    case 2:
        if (PrefShowOwnNo && !j.userno.trimmed().isEmpty())
            return MyText(j, j.userno);
        return QString::number(j.book);
    case 3: return MyText(j, PrefCustomerName ? j.CustName : j.client);
    case 4: return MyText(j, j.fromsub);
    case 5:
        if (IsBoxedAtHub(j))
            return MyText(j, QStringLiteral("DROP BOX - %1").arg(__global_hubs[j.boxno]));
        if (PrefShowFinalSuburb && j.stops.size() >= 3)
            return MyText(j, QStringLiteral(" -> ") + j.stops.back().sub);
        return MyText(j, j.tosub);
    case 6: return j.rate + ServiceSuffix(j);
    case 7: return MobileStatus(j);
    case 8: return MyText(j, j.vehicle);
    case 9: {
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
    case 10: return HhNn(j.time_a);
    case 11: return HhNn(j.time_p);
    case 12:
        if (IsBoxedAtHub(j))
            return QStringLiteral("*HUB*");
        return j.drno2 < 1 ? QString() : j.despno2.rightJustified(5);
    case 13: return MyText(j, j.despnote);
    case 14: return HhNn(j.GetETDTime());
    case 15: return j.pcs < 1 ? QString() : QString::number(j.pcs);
    case 16: return j.dwgt < 1 ? QString() : QString::number(j.dwgt / 1000);
    case 17: return j.wgt < 1 ? QString() : QString::number(j.wgt);
    case 18: return j.pri ? QStringLiteral("Y") : QString();
    case 19: return j.fname;
    case 20: return j.faddr;
    case 21: return j.finstr.mid(29, 60);
    case 22: return j.cref1;
    case 23: return j.cref2;
    case 24: return j.userno;
    case 25: return j.vol > 0 ? QString::asprintf("%.2f", j.vol) : QString();
    case 26: return j.fpcode;
    case 27: return j.fstate;
    case 28: return j.tpcode;
    case 29: return j.tstate;
    case 30: return j.truck(0);
    case 31: return j.trailer(0);
    case 32: return j.equip(0);
    case 33: {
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
    if (kind == 6 && PrefListMultipleServices) {
        QString s = job.rate;
        for (int i = 1; i <= 5 && !job.extra[size_t(i)].trimmed().isEmpty(); ++i)
            s += QLatin1Char('/') + job.extra[size_t(i)].trimmed();
        return s + ServiceSuffix(job);
    }
    return JobGetText(job, kind);
}

CellStyle AllocatedCells::style(const SJob &, const TListJob &j, int kind) const
{
    CellStyle s;
    QColor b = ColourOf(look.bgColour), f = ColourOf(look.textColour);
    const QDateTime now = GetTimeNow();
    const bool priColour = PrefPriorityColour != ColourNone, hiColour = PrefHighlightColour != ColourNone;
    if (ReadyOnly(kind)) {
        if (j.pri)
            SetIf(b, PrefPriorityColour);
        if (j.highlight)
            SetIf(b, PrefHighlightColour);
        if (j.pri && j.highlight && priColour && hiColour)
            SetIf(b, PrefPriorityAndHighlightColour);
    }
    if (Has(j.bflags, 'A'))
        SetIf(b, PrefAdvancedAndPermJobsColour);
    if (Has(j.bflags, 'i') && !PrefHighlightInternetBookingJobNumber)
        SetIf(b, PrefInternetBookingColour);
    int left = 0;
    if (PrefAllocatedColour != ColourNone && j.MinutesLeft(left) && left < 0)
        SetIf(f, PrefAllocatedColour);
    if (j.svc)
        SetIf(b, j.svc->lineColour);
    if (!j.time_p.isValid() && PrefAllocatedColour != ColourNone && IsLatePickup(j))
        SetIf(f, PrefAllocatedColour);
    if (!j.dg.isEmpty())
        SetIf(b, PrefDangerousGoodsColour);
    if (j.tolvanCode.compare(QLatin1String("RTG"), Qt::CaseInsensitive) == 0)
        b = QColor(130, 236, 162);
    if (j.time.isValid() && !j.time_p.isValid() && now > j.time.addSecs(60LL * PrefLatePUDefault))
        SetIf(b, PrefLatePickupColour);
    if (getlateDelivery(j))
        SetIf(b, PrefLateDeliveryColour);
    const bool zones = look.showZoneColours && ZoneArea(j.sa);
    if (zones && (kind == 4 || kind == 5))
        if (const TSuburbZoneColour *z = ZoneColours(kind == 4 ? j.frs : j.tos))
            SetIf(b, z->bcolour);
    if (PrefHighlightInDespatchPriority && j.highlight && ReadyOnly(kind))
        SetIf(b, PrefHighlightColour);
    if (kind == 7 && PrefHighlightJobsWithNoMobileStatus && (j.mobstat.isNull() || j.mobstat == QLatin1Char('O')))
        b = QColor(255, 255, 0);
    if (!j.time_a.isValid())
        SetIf(f, look.preallocColour);
    if (kind == 1 && PrefHighlightETDTime && Has(j.bflags, 'E')) {
        b = j.deliverbat == QLatin1String("T") ? QColor(255, 0, 0)
            : j.deliverbat == QLatin1String("B") ? QColor(0, 0, 255)
                                                 : QColor(0, 128, 0);
        f = QColor(255, 255, 0);
    }
    switch (kind) {
    case 3:
        if (j.colour != ListJobColour::White) {
            s.bold = true;
            SetIf(f, j.colour);
        }
        break;
    case 2:
        if (j.book < __global_first_jobno) {
            s.bold = PrefPermanentBold;
            s.italic = PrefPermanentItalic;
        } else if (Has(j.bflags, 'i') && PrefHighlightInternetBookingJobNumber && PrefInternetBookingColour != ColourNone) {
            s.bold = true;
            SetIf(b, PrefInternetBookingColour);
        }
        break;
    case 6:
    case 8:
        if (const auto &h = kind == 6 ? j.svc : j.veh) {
            s.bold = h->Bold;
            s.italic = h->Italic;
            SetIf(f, h->color);
        }
        break;
    default: break;
    }
    if (zones && (kind == 4 || kind == 5))
        if (const TSuburbZoneColour *z = ZoneColours(kind == 4 ? j.frs : j.tos))
            SetIf(f, z->colour);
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
    if (kind == 0 && look.hideIcons)
        return;
    p.save();
    p.setClipRect(cell);
    jobcell::PaintMarks(p, cell, cell.top(), j, kind, {0, 2, 6, 16}, look.hideMapIcon);
    p.restore();
}

std::vector<AllocatedCells::ExpandedLine> AllocatedCells::ExpandedLines(const TListJob &j, int kind)
{
    std::vector<ExpandedLine> out;
    switch (kind) {
    case 2:
        if (j.remotebook > 0)
            out.push_back({QStringLiteral("RJ# %1").arg(j.remotebook), {}});
        if (j.manid > 0)
            out.push_back({QStringLiteral("Seq# %1").arg(j.manseq + 1), {}});
        break;
    case 3:
        if (!j.lineinfo.trimmed().isEmpty())
            out.push_back({j.lineinfo.trimmed(), {}});
        break;
    case 4:
    case 5:
        for (const QString &line : jobcell::AddressBlock(j, kind == 5))
            out.push_back({line, {}});
        break;
    case 6:
        for (int n = 1; n <= 5 && !j.extra[size_t(n)].trimmed().isEmpty(); ++n) {
            const int drno = j.mdrno[size_t(n)] >= 1 ? j.mdrno[size_t(n)] : j.drno;
            out.push_back({j.extra[size_t(n)], PrefAllowMultiDriver ? QString::asprintf("%.4d", drno) : QString()});
        }
        break;
    default: break;
    }
    return out;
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
        SetIf(ink, look.preallocColour);
    if (look.showZoneColours && j.sa > 0 && ZoneArea(j.sa) && (kind == 4 || kind == 5))
        if (const TSuburbZoneColour *z = ZoneColours(kind == 4 ? j.frs : j.tos))
            SetIf(ink, z->colour);
    p.setClipRect(cell);
    p.fillRect(cell, brush);
    if (!(kind == 0 && look.hideIcons))
        jobcell::PaintMarks(p, cell, cell.top(), j, kind, {0, 2, 6, 16}, look.hideMapIcon);

    // The top line's font and colour, and the lines under it.
    QFont first = e.font;
    QColor firstColour = ink;
    switch (kind) {
    case 2:
        if (j.book < __global_first_jobno) {
            first.setBold(PrefPermanentBold);
            first.setItalic(PrefPermanentItalic);
        }
        break;
    case 3:
        if (j.colour != ListJobColour::White) {
            first.setBold(true);
            SetIf(firstColour, j.colour);
        }
        break;
    case 6:
    case 8:
        if (const auto &h = kind == 6 ? j.svc : j.veh) {
            first.setBold(h->Bold);
            first.setItalic(h->Italic);
            SetIf(firstColour, h->color);
        }
        break;
    default: break;
    }
    const QRect area = cell.adjusted(TextMargin, 0, -1, 0);
    const auto draw = [&](const QRect &r, const QString &t, Qt::Alignment align) {
        p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(t, Qt::ElideRight, r.width()));
    };

    p.setFont(first);
    p.setPen(firstColour);
    QString top = text(row, j, kind);
    const QRect firstLine(area.left(), cell.top(), area.width(), e.lineHeight);
    if (kind == 6 && PrefAllowMultiDriver && !j.despno.trimmed().isEmpty() && !j.extra[1].trimmed().isEmpty()) {
        top = top.trimmed();
        draw(firstLine, QString::asprintf("%.4d", j.drno), Qt::AlignRight);
    }
    draw(firstLine, top, Qt::AlignLeft);

    const std::vector<ExpandedLine> lines = ExpandedLines(j, kind);
    if (lines.empty())
        return;
    // The lines under the top one keep the top line's look, except the
    // address blocks, which are plain.
    const bool plain = kind == 4 || kind == 5;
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
        } else if (kind == 6) {
            r = QRect(area.left(), cell.top() + int(n + 1) * (step + 2), area.width(), step + 2);
        } else {
            r = QRect(area.left(), cell.top() + int(n + 1) * step, area.width(), step);
        }
        draw(r, lines[n].text, Qt::AlignLeft);
        if (!lines[n].right.isEmpty())
            draw(r, lines[n].right, Qt::AlignRight);
    }
}
