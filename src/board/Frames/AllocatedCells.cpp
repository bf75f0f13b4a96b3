#include "board/Frames/AllocatedCells.h"

#include "board/Frames/AllocatedOrder.h"
#include "board/Frames/UnallocatedCells.h"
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

bool Has(const QString &flags, char c) { return flags.contains(QLatin1Char(c)); }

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

bool IsReturnTrip(const TListJob &j)
{
    if (j.stops.size() != 3)
        return false;
    const TListJobStop &a = j.stops[0], &c = j.stops[2];
    return a.sub.compare(c.sub, Qt::CaseInsensitive) == 0 && c.name.compare(j.fname, Qt::CaseInsensitive) == 0
           && c.addr.compare(j.faddr, Qt::CaseInsensitive) == 0;
}

QString ServiceSuffix(const TListJob &j)
{
    const QString mark = Has(j.bflags, 'N') && !PrefUseNotesIcon ? QStringLiteral("+") : QString();
    if (Has(j.bflags, 'R'))
        return QStringLiteral(" ret") + mark;
    if (PrefCheckReturnFlag && IsReturnTrip(j))
        return QStringLiteral(" rtn") + mark;
    if (Has(j.bflags, 'F'))
        return QStringLiteral(" f") + mark;
    return mark;
}

QString HhNn(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

bool ZoneArea(int sa) { return sa >= 1 && sa <= 49 && __global_colourareas[size_t(sa)]; }

const TSuburbZoneColour *ZoneColours(int subno)
{
    return subno >= 1 && subno < 25000 && subno < int(__global_zonecolours.size()) ? &__global_zonecolours[size_t(subno)]
                                                                                  : nullptr;
}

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
    CellStyle s;
    s.background = QColor(0xA6, 0xCA, 0xF0); // sky blue
    s.foreground = Qt::white;
    return s;
}

CellStyle AllocatedCells::groupStyle() const
{
    CellStyle s;
    s.background = look.headingColour != ColourNone && ColourOf(look.headingColour).isValid() ? ColourOf(look.headingColour)
                                                                                             : ColourOf(look.bgColour);
    s.foreground = ColourOf(look.textColour);
    return s;
}

namespace {

// Small stand-in pictures of the contact and job marks.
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

}

void AllocatedCells::paintExtras(QPainter &p, const QRect &cell, const SJob &, const TListJob &j, int kind) const
{
    p.save();
    p.setClipRect(cell);
    if (kind == 0 && !look.hideIcons) {
        int x = cell.left() + 1;
        const int y = cell.top() + 3;
        const auto mark = [&](bool on, const QColor &c, char l) {
            if (on)
                DrawMark(p, x, y, c, QLatin1Char(l));
            x += 16;
        };
        mark(Has(j.bflags, 'c'), QColor(0, 128, 0), 'c');
        mark(Has(j.bflags, 'd'), QColor(0, 0, 160), 'd');
        mark(j.delay > 0, QColor(200, 120, 0), 'D');
        mark(Has(j.bflags, 'a'), QColor(128, 0, 128), 'a');
    } else if (kind == 2 && j.isProjectJob) {
        DrawMark(p, cell.right() - 24, cell.top() + 2, QColor(0, 96, 160), QLatin1Char('P'));
    } else if (kind == 6) {
        int x = cell.right() - 24;
        if (PrefUseNotesIcon && Has(j.bflags, 'N')) {
            DrawMark(p, x, cell.top() + 2, QColor(200, 160, 0), QLatin1Char('N'));
            x -= 24;
        }
        if (Has(j.bflags, 'm') && !look.hideMapIcon) {
            DrawMark(p, x, cell.top() + 2, QColor(0, 140, 140), QLatin1Char('M'));
            x -= 24;
        }
        if (!j.dg.isEmpty())
            DrawMark(p, x, cell.top() + 2, QColor(220, 0, 0), QLatin1Char('!'));
    }
    p.restore();
}
