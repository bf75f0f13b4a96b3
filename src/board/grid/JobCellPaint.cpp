#include "board/grid/JobCellPaint.h"

#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"

#include <QPainter>
#include <QStringList>

QColor ColourOf(int value)
{
    if (value < 0 || value > 0xFFFFFF)
        return {};
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor ColourOr(int value, const QColor &fallback)
{
    const QColor c = ColourOf(value);
    return c.isValid() ? c : fallback;
}

QColor SelectedJobFill()
{
    return ColourOr(PrefSelectedJobColour, QColor(0x3D, 0x95, 0xFF));
}

namespace jobcell {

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

const TSuburbZoneColour *ZoneColours(int subno)
{
    return subno >= 1 && subno < 25000 && subno < int(__global_zonecolours.size())
               ? &__global_zonecolours[size_t(subno)]
               : nullptr;
}

QStringList AddressBlock(const TListJob &j, bool to)
{
    if (to && PrefShowFinalSuburb && j.stops.size() >= 3)
        return {j.stops.back().name};
    QStringList block{to ? j.tname : j.fname};
    const QString addr = (to ? j.taddr : j.faddr).trimmed();
    if (!addr.isEmpty())
        block << addr;
    const QString instr = to ? j.tinstr : j.finstr;
    for (int from = 0; from < 90 && from < instr.size(); from += 30) {
        const QString piece = instr.mid(from, 30).trimmed();
        if (!piece.isEmpty())
            block << piece;
    }
    return block;
}

CellStyle HeadingStyle()
{
    CellStyle s;
    s.background = QColor(0xA6, 0xCA, 0xF0);
    s.foreground = Qt::white;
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

void PaintMarks(QPainter &p, const QRect &cell, int top, const TListJob &j, int kind, const MarkColumns &columns,
                bool hideMapIcon)
{
    if (kind == columns.contact) {
        int x = cell.left() + 1;
        const auto mark = [&](bool on, const QColor &c, char l) {
            if (on)
                DrawMark(p, x, top + 3, c, QLatin1Char(l));
            x += columns.contactStep;
        };
        mark(Has(j.bflags, 'c'), QColor(0, 128, 0), 'c');
        mark(Has(j.bflags, 'd'), QColor(0, 0, 160), 'd');
        mark(j.delay > 0, QColor(200, 120, 0), 'D');
        mark(Has(j.bflags, 'a'), QColor(128, 0, 128), 'a');
    } else if (kind == columns.jobNo && j.isProjectJob) {
        DrawMark(p, cell.right() - 24, top + 2, QColor(0, 96, 160), QLatin1Char('P'));
    } else if (kind == columns.service) {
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
