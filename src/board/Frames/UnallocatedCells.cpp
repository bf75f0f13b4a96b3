#include "board/Frames/UnallocatedCells.h"

#include "board/Frames/UnallocatedOrder.h"
#include "board/grid/SJob.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"

#include <QPainter>

QColor ColourOf(int value)
{
    if (value < 0 || value > 0xFFFFFF)
        return {};
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

const int None = ColourNone;

bool Has(const QString &flags, char c) { return flags.contains(QLatin1Char(c)); }

// Advanced jobs print in lower case when the site asks for it.
QString MyText(const TListJob &j, const QString &s)
{
    if (!PrefLowerCaseAdvanced)
        return s;
    const bool advanced = j.book < 1000 || (j.time.isValid() && j.time_b.isValid()
                                            && std::abs(MyMinutesBetween(j.time, j.time_b)) > 5);
    return advanced ? s.toLower() : s;
}

bool ShowsAddress(int sa) { return sa >= 1 && sa <= 99 && __global_showaddr[size_t(sa)]; }

QString SuburbText(const TListJob &j, int sa, bool expanded, const QString &addr, int pcode, const QString &sub)
{
    if (!expanded && ShowsAddress(sa) && !addr.isEmpty())
        return MyText(j, addr);
    if (pcode > 0 && PrefSortByPostcode)
        return MyText(j, sub).trimmed() + QLatin1Char(' ') + QString::number(pcode);
    return MyText(j, sub);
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
    QString s;
    if (Has(j.bflags, 'R'))
        s = QStringLiteral(" ret");
    else if (PrefCheckReturnFlag && IsReturnTrip(j))
        s = QStringLiteral(" rtn");
    else if (Has(j.bflags, 'F'))
        s = QStringLiteral(" f");
    if (Has(j.bflags, 'N') && !PrefUseNotesIcon)
        s += QLatin1Char('+');
    return s;
}

QDateTime DueTime(const TListJob &j)
{
    const int extra = j.delay < 1 ? j.timesup : j.timesup + j.delay;
    QDateTime due = j.time.addSecs(60LL * extra);
    return due;
}

// "Later than t + M minutes", M negative meaning before t.
bool PastBy(const QDateTime &now, const QDateTime &t, int m)
{
    if (!t.isValid())
        return false;
    const int mins = m >= 0 ? m % 1440 : -(std::abs(m) % 1440);
    return now > t.addSecs(60LL * mins);
}

bool ReadyOnly(int kind) { return !PrefOnlyHighlightReadyTime || kind == 2; }

void SetIf(QColor &slot, int value)
{
    if (value != None)
        slot = ColourOf(value);
}

bool ZoneArea(int sa) { return PrefZoneColouringAndSorting && sa >= 1 && sa <= 49 && __global_colourareas[size_t(sa)]; }

const TSuburbZoneColour *ZoneColours(int subno)
{
    return subno >= 1 && subno < 25000 && subno < int(__global_zonecolours.size())
               ? &__global_zonecolours[size_t(subno)]
               : nullptr;
}

}

QString UnallocatedCells::GetETDTime(const TListJob &j)
{
    if (PrefETDFromAllocation)
        return QString();
    if (!PrefShowUnallocETD)
        return ZELPrintTime(j.time);
    if (j.timesup <= 0)
        return QString();
    return ZELPrintTime(DueTime(j));
}

bool UnallocatedCells::GetLateDelivery(const TListJob &j)
{
    if (!j.time.isValid())
        return false;
    const qint64 sum = qint64(j.timesup) + j.delay;
    const qint64 h = sum > INT_MAX ? 0 : std::min<qint64>(sum / 60, 23);
    const qint64 m = sum > INT_MAX ? 0 : sum % 60;
    return GetTimeNow() > j.time.addSecs(h * 3600 + m * 60);
}

QString UnallocatedCells::JobGetText(const TListJob &j, int sa, int company, int kind, bool expanded)
{
    const QDateTime now = GetTimeNow();
    switch (kind) {
    case 1: {
        if (PrefETDFromAllocation)
            return QString();
        if ((PrefHighlightETDTime && Has(j.bflags, 'E')) || PrefShowETDTime)
            return GetETDTime(j);
        if (PrefShowUnallocETD) {
            if (j.timesup <= 0)
                return QString();
            const QDateTime due = DueTime(j);
            const qint64 mins = std::abs(now.secsTo(due)) / 60;
            if (now <= due)
                return QString::number(mins);
            return PrefClearNegativeETDTime ? QString() : QStringLiteral("-%1").arg(mins);
        }
        if (!j.time.isValid() || now < j.time)
            return QString();
        const qint64 secs = j.time.secsTo(now);
        const qint64 h = std::min<qint64>(secs / 3600 % 24, 23), m = secs % 3600 / 60;
        const qint64 total = h * 60 + m;
        if (total == 0 || PrefClearNegativeETDTime)
            return QString();
        return QStringLiteral("-%1").arg(total);
    }
    case 2: {
        if (!j.time.isValid())
            return QString();
        QString s;
        if (j.pickupbat == QLatin1String("A"))
            s = QStringLiteral("AF ");
        else if (j.pickupbat == QLatin1String("B"))
            s = QStringLiteral("B4 ");
        else if (j.pickupbat == QLatin1String("T"))
            s = QStringLiteral("AT ");
        // Whole dates: a job of the same day of another month is not today's.
        if (j.time.date() == now.date() && !PrefForceFullDateTime)
            s += j.time.toString(QStringLiteral("hh:mm"));
        else if (__global_usa)
            s += j.time.toString(QStringLiteral("M/d hh:mm"));
        else
            s += j.time.toString(QStringLiteral("d/MM hh:mm"));
        if (!j.deliverbat.trimmed().isEmpty())
            s += QStringLiteral(" DE");
        return MyText(j, s);
    }
    case 3:
        if (PrefShowOwnNo && !j.userno.trimmed().isEmpty())
            return MyText(j, j.userno);
        return QString::number(j.book);
    case 4: return MyText(j, PrefCustomerName ? j.CustName : j.client);
    case 5: return SuburbText(j, sa, expanded, j.faddr, j.frp, j.fromsub);
    case 6:
        if (PrefShowFinalSuburb && j.stops.size() > 2) {
            if (!expanded && ShowsAddress(sa) && !j.taddr.isEmpty())
                return MyText(j, j.taddr);
            return MyText(j, QStringLiteral(" -> ") + j.stops.back().sub.left(25));
        }
        return SuburbText(j, sa, expanded, j.taddr, j.top, j.tosub);
    case 7:
        return MyText(j, company >= 0 && company < CompanySlots ? __global_companyCodes[size_t(company)] : QString());
    case 8: return MyText(j, j.rate) + ServiceSuffix(j);
    case 9: return MyText(j, j.vehicle);
    case 10: return j.drno < 1 ? QString() : j.despno.rightJustified(5);
    case 12: return j.despnote;
    case 13: return QString::number(j.pcs);
    case 14: return j.dwgt < 1 ? QString() : QString::number(j.dwgt / 1000);
    case 15: return j.wgt < 1 ? QString() : QString::number(j.wgt);
    case 16: return j.pri ? QStringLiteral("Y") : QString();
    case 17: return j.fname;
    case 18: return j.faddr;
    case 19: return j.finstr.mid(29, 60);
    case 20: return j.cref1;
    case 21: return j.cref2;
    case 22: return j.userno;
    case 23: return j.vol <= 0 ? QString() : QString::asprintf("%.2f", j.vol);
    case 24: return j.fpcode;
    case 25: return j.fstate;
    case 26: return j.tpcode;
    case 27: return j.tstate;
    case 28: return j.truck(0);
    case 29: return j.trailer(0);
    case 30: return j.equip(0);
    case 31: {
        if (j.stops.empty())
            return QString();
        const QTime c = j.stops.front().closing;
        return c.isValid() && c > QTime(0, 0) ? c.toString(QStringLiteral("hh:mm")) : QString();
    }
    default: return QString();
    }
}

QString UnallocatedCells::text(const SJob &row, const TListJob &job, int kind) const
{
    if (kind == 8 && PrefListMultipleServices) {
        QString s = job.rate;
        for (int i = 1; i <= 5 && !job.extra[size_t(i)].trimmed().isEmpty(); ++i)
            s += QLatin1Char('/') + job.extra[size_t(i)].trimmed();
        return s + ServiceSuffix(job);
    }
    if (look.showName && kind == 5) {
        if (!job.faddr.trimmed().isEmpty())
            return job.faddr;
        if (!job.fname.trimmed().isEmpty())
            return job.fname;
    }
    if (look.showName && kind == 6) {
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
    CellStyle s;
    const QDateTime now = GetTimeNow();
    QColor b, f;
    if (ReadyOnly(kind)) {
        if (j.pri)
            SetIf(b, PrefPriorityColour);
        if (j.highlight)
            SetIf(b, PrefHighlightColour);
        if (j.highlight && j.pri && PrefPriorityColour != None && PrefHighlightColour != None)
            SetIf(b, PrefPriorityAndHighlightColour);
    }
    if (j.tolvanCode.compare(QLatin1String("RTG"), Qt::CaseInsensitive) == 0)
        b = QColor(130, 236, 162);
    if (Has(j.bflags, 'A'))
        SetIf(b, PrefAdvancedAndPermJobsColour);
    if (j.svc)
        SetIf(b, j.svc->lineColour);
    if (Has(j.bflags, 'i') && !PrefHighlightInternetBookingJobNumber)
        SetIf(b, PrefInternetBookingColour);
    if (PrefUnallocatedMins1 != -9999 && PrefUnallocatedColour1 != None && PastBy(now, j.time, PrefUnallocatedMins1))
        f = ColourOf(PrefUnallocatedColour1);
    if (PrefUnallocatedMins2 != -9999 && PrefUnallocatedColour2 != None && PastBy(now, j.time, PrefUnallocatedMins2))
        f = ColourOf(PrefUnallocatedColour2);
    if (j.advanced && PrefUnallocatedMins1 != -9999 && PrefUnallocatedMins2 != -9999) {
        if (PrefUnallocatedColour2 != None && PastBy(now, j.time, -PrefUnallocatedMins1))
            f = ColourOf(PrefUnallocatedColour2);
        if (PrefUnallocatedColour1 != None && PastBy(now, j.time, -PrefUnallocatedMins2))
            f = ColourOf(PrefUnallocatedColour1);
    }
    if (PrefHighlightInDespatchPriority && j.highlight && ReadyOnly(kind))
        SetIf(b, PrefHighlightColour);
    if (!j.dg.isEmpty())
        SetIf(b, PrefDangerousGoodsColour);
    if (j.time.isValid() && !j.time_p.isValid() && now > j.time.addSecs(60LL * PrefLatePUDefault))
        SetIf(b, PrefLatePickupColour);
    if (GetLateDelivery(j))
        SetIf(b, PrefLateDeliveryColour);
    if (ZoneArea(row.sa) && (kind == 5 || kind == 6)) {
        const int subno = kind == 5 ? j.frs
                                    : (PrefShowFinalSuburb && j.stops.size() >= 3 ? j.stops.back().subno : j.tos);
        if (const TSuburbZoneColour *z = ZoneColours(subno))
            SetIf(b, z->bcolour);
    }
    if (kind == 2) {
        if (j.time_b != j.time)
            SetIf(b, look.advJobColour);
        if (j.book < __global_first_jobno)
            SetIf(b, look.permJobColour);
    }
    if (kind == 1 && PrefHighlightETDTime && Has(j.bflags, 'E')) {
        b = j.deliverbat == QLatin1String("B") ? QColor(Qt::blue)
            : j.deliverbat == QLatin1String("A") ? QColor(0, 128, 0)
                                                 : QColor(Qt::red);
        f = QColor(Qt::yellow);
    }
    if (ZoneArea(row.sa) && (kind == 5 || kind == 6))
        if (const TSuburbZoneColour *z = ZoneColours(kind == 5 ? j.frs : j.tos))
            SetIf(f, z->colour);
    switch (kind) {
    case 4:
        if (j.colour != ListJobColour::White) {
            s.bold = true;
            f = ColourOf(j.colour);
        }
        break;
    case 3:
        if (j.book < __global_first_jobno) {
            s.bold = PrefPermanentBold;
            s.italic = PrefPermanentItalic;
        } else if (Has(j.bflags, 'i') && PrefHighlightInternetBookingJobNumber) {
            s.bold = true;
            SetIf(b, PrefInternetBookingColour);
        }
        break;
    case 8:
    case 9:
        if (const auto &h = kind == 8 ? j.svc : j.veh) {
            s.bold = h->Bold;
            s.italic = h->Italic;
            SetIf(f, h->color);
        }
        break;
    case 10:
        if (j.mobstat == QLatin1Char('X') || j.mobstat == QLatin1Char('N') || j.mobstat == QLatin1Char('a')) {
            s.bold = true;
            f = QColor(Qt::red);
        }
        break;
    default: break;
    }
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
    return kind >= 0 && kind == BoldKindOfOrder(look.sortorder);
}

CellStyle UnallocatedCells::headingStyle() const
{
    CellStyle s;
    s.background = QColor(0xA6, 0xCA, 0xF0); // sky blue
    s.foreground = Qt::white;
    return s;
}

CellStyle UnallocatedCells::groupStyle() const
{
    CellStyle s;
    s.background = look.headingColour != None ? ColourOf(look.headingColour) : ColourOf(look.bgColour);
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

void DrawSuggest(QPainter &p, const QRect &box, int drno, bool expanded)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 160, 160));
    p.drawRoundedRect(box.translated(1, 1), 3, 3);
    p.setBrush(expanded ? QColor(117, 254, 114) : QColor(177, 254, 175));
    p.setPen(QColor(160, 160, 160));
    p.drawRoundedRect(box, 3, 3);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::number(drno));
}

}

void UnallocatedCells::paintExtras(QPainter &p, const QRect &cell, const SJob &, const TListJob &j, int kind) const
{
    p.save();
    p.setClipRect(cell);
    const int y = cell.top() + 3;
    if (kind == 0 && !look.hideIcons) {
        int x = cell.left() + 1;
        const auto mark = [&](bool on, const QColor &c, char l) {
            if (on)
                DrawMark(p, x, y, c, QLatin1Char(l));
            x += 15;
        };
        mark(Has(j.bflags, 'c'), QColor(0, 128, 0), 'c');
        mark(Has(j.bflags, 'd'), QColor(0, 0, 160), 'd');
        mark(j.delay > 0, QColor(200, 120, 0), 'D');
        mark(Has(j.bflags, 'a'), QColor(128, 0, 128), 'a');
    } else if (kind == 3 && j.isProjectJob) {
        DrawMark(p, cell.right() - 24, cell.top() + 2, QColor(0, 96, 160), QLatin1Char('P'));
    } else if (kind == 8) {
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
    } else if (kind == 11) {
        p.fillRect(cell, ColourOf(look.bgColour));
        QFont f = p.font();
        f.setPointSize(std::max(1, look.fontSize - 1));
        p.setFont(f);
        const int w = SuggestBoxWidth(look.fontSize);
        const int h = RowHeightForFontSize(look.fontSize);
        const int L = cell.left();
        const int xs[3][2] = {{L + 1, L + w + 1}, {L + w + 3, L + 2 * w + 4}, {L + 2 * w + 6, L + 3 * w + 7}};
        for (int i = 0; i < 3; ++i)
            if (j.sd[size_t(i + 1)] > 0)
                DrawSuggest(p, QRect(QPoint(xs[i][0], cell.top() + 1), QPoint(xs[i][1], cell.top() + h - 2)),
                            j.sd[size_t(i + 1)], false);
    }
    p.restore();
}
