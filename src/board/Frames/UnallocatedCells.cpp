#include "board/Frames/UnallocatedCells.h"

#include "board/Frames/UnallocatedOrder.h"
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

const int None = ColourNone;
constexpr int TextMargin = 4;

using jobcell::Has;
using jobcell::ServiceSuffix;
using jobcell::ZoneColours;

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

// The text colours of the time a job has waited unallocated.
void UnallocatedTimeColour(const TListJob &j, const QDateTime &now, QColor &f)
{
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
}

bool ZoneArea(int sa) { return PrefZoneColouringAndSorting && sa >= 1 && sa <= 49 && __global_colourareas[size_t(sa)]; }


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
    UnallocatedTimeColour(j, now, f);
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
    return jobcell::HeadingStyle();
}

CellStyle UnallocatedCells::groupStyle() const
{
    CellStyle s;
    s.background = look.headingColour != None ? ColourOf(look.headingColour) : ColourOf(look.bgColour);
    s.foreground = ColourOf(look.textColour);
    return s;
}

namespace {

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

// The marks of the contact (0), job number (3) and service (8) columns.
void PaintIcons(QPainter &p, const QRect &cell, int top, const TListJob &j, int kind, bool hideMapIcon)
{
    jobcell::PaintMarks(p, cell, top, j, kind, {0, 3, 8, 15}, hideMapIcon);
}

// The suggested-driver boxes of kind 11 from top to bottom; the boxes drawn.
std::array<QRect, 3> PaintSuggested(QPainter &p, const QRect &cell, int top, int bottom, const TListJob &j,
                                    const UnallocLook &look, bool expanded)
{
    std::array<QRect, 3> boxes;
    p.fillRect(cell, ColourOf(look.bgColour));
    QFont f = p.font();
    f.setPointSize(std::max(1, look.fontSize - 1));
    p.setFont(f);
    const int w = SuggestBoxWidth(look.fontSize);
    const int L = cell.left();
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
    p.save();
    p.setClipRect(cell);
    if (kind == 11)
        PaintSuggested(p, cell, cell.top() + 1, cell.top() + RowHeightForFontSize(look.fontSize) - 2, j, look, false);
    else
        PaintIcons(p, cell, cell.top(), j, kind, look.hideMapIcon);
    p.restore();
}

void UnallocatedCells::paintExpanded(QPainter &p, const ExpandedCell &e, const SJob &row, const TListJob &j,
                                     int kind) const
{
    const QRect cell = e.cell;
    const QColor gridColour = ColourOr(look.bgColour, Qt::white);
    const QColor gridText = ColourOr(look.textColour, Qt::black);
    const bool lit = e.selected && e.active;
    QColor f = lit ? QColor(Qt::yellow) : gridText;
    UnallocatedTimeColour(j, GetTimeNow(), f);
    QColor text = gridText;
    QColor brush = gridColour;
    if (lit) {
        brush = SelectedJobFill();
        text = f;
    }
    p.setClipRect(cell);
    p.fillRect(cell, brush);
    PaintIcons(p, cell, cell.top(), j, kind, look.hideMapIcon);

    if ((kind == 5 || kind == 6) && PrefZoneColouringAndSorting && row.sa > 0
        && row.sa < int(__global_colourareas.size()) && __global_colourareas[size_t(row.sa)])
        if (const TSuburbZoneColour *z = ZoneColours(kind == 5 ? j.frs : j.tos); z && z->colour != None)
            text = ColourOf(z->colour);

    QFont font = e.font;
    p.setFont(font);
    p.setPen(text);
    const int lineStep = QFontMetrics(font).height() + 2;
    const QRect area = cell.adjusted(TextMargin, 0, -1, 0);
    const auto line = [&](int n, const QString &t, Qt::Alignment align = Qt::AlignLeft) {
        const QRect r(area.left(), cell.top() + n * lineStep, area.width(), lineStep);
        p.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(t, Qt::ElideRight, r.width()));
    };
    const auto driverText = [](int drno) { return QString::asprintf("%.4d", drno); };

    // Lines under the first, and the first line's font.
    QFont first = font;
    QColor firstColour = text;
    switch (kind) {
    case 8:
        for (int n = 1; n <= 5 && !j.extra[size_t(n)].trimmed().isEmpty(); ++n) {
            line(n, j.extra[size_t(n)]);
            if (PrefAllowMultiDriver)
                line(n, driverText(j.mdrno[size_t(n)] ? j.mdrno[size_t(n)] : j.drno), Qt::AlignRight);
        }
        [[fallthrough]];
    case 9:
        if (const auto &h = kind == 8 ? j.svc : j.veh) {
            first.setBold(h->Bold);
            first.setItalic(h->Italic);
            if (h->color != None)
                firstColour = ColourOf(h->color);
        }
        break;
    case 28:
    case 29:
    case 30:
        for (int n = 1; n <= 5; ++n) {
            const QString a = kind == 28 ? j.truck(n) : kind == 29 ? j.trailer(n) : j.equip(n);
            if (a.isEmpty())
                break;
            line(n, a);
        }
        break;
    case 3:
        if (j.remotebook > 0)
            line(1, QStringLiteral("RJ# %1").arg(j.remotebook));
        if (j.book < __global_first_jobno) {
            first.setBold(PrefPermanentBold);
            first.setItalic(PrefPermanentItalic);
        }
        break;
    case 4:
        if (!j.lineinfo.trimmed().isEmpty())
            line(1, j.lineinfo.trimmed());
        if (j.colour != ListJobColour::White) {
            first.setBold(true);
            firstColour = ColourOf(j.colour);
        }
        break;
    case 5:
    case 6: {
        const QStringList block = jobcell::AddressBlock(j, kind == 6);
        const int top = cell.top() + e.lineHeight - 4;
        const int step = p.fontMetrics().height();
        for (int n = 0; n < block.size() && top + (n + 1) * step <= cell.bottom() - 2; ++n)
            p.drawText(QRect(area.left(), top + n * step, area.width(), step), Qt::AlignLeft | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(block[n], Qt::ElideRight, area.width()));
        break;
    }
    case 10:
        if (j.mobstat == QLatin1Char('X') || j.mobstat == QLatin1Char('N') || j.mobstat == QLatin1Char('a')) {
            first.setBold(true);
            firstColour = Qt::red;
        }
        break;
    default: break;
    }

    if (kind == 11) {
        p.setPen(Qt::black);
        const auto boxes = PaintSuggested(p, cell, cell.top() + 1, cell.top() + e.lineHeight - 1, j, look, true);
        dr1 = boxes[0];
        dr2 = boxes[1];
        dr3 = boxes[2];
        return;
    }
    p.setFont(first);
    p.setPen(firstColour);
    QString t = JobGetText(j, row.sa, row.company, kind, true);
    const QRect firstLine(area.left(), cell.top(), area.width(), e.lineHeight);
    if (kind == 8 && PrefAllowMultiDriver && j.drno > 0) {
        t = t.trimmed();
        p.drawText(firstLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, driverText(j.drno));
    }
    p.drawText(firstLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(t, Qt::ElideRight, firstLine.width()));
}
