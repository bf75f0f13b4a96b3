#pragma once

#include "board/grid/JobGridCells.h"

class QPainter;
class QRect;
class TListJob;
struct TSuburbZoneColour;

// The drawing and cell rules the job grids' cells share.
namespace jobcell {

inline bool Has(const QString &flags, char c) { return flags.contains(QLatin1Char(c)); }

// Three stops that come back to where the job started.
bool IsReturnTrip(const TListJob &job);
// What the service column adds to the rate: return, futile, notes marks.
QString ServiceSuffix(const TListJob &job);
// The suburb's zone colours; null for a suburb outside the table.
const TSuburbZoneColour *ZoneColours(int subno);
// The From (to false) or To block of an expanded row: the name, then the
// trimmed address and the trimmed 30-character pieces of the instructions,
// each only when not empty; the To block of a job of three or more stops is
// the last stop's name alone when the site shows the final suburb.
QStringList AddressBlock(const TListJob &job, bool to);
// The grids' sky-blue column headings.
CellStyle HeadingStyle();

// The columns of a grid that carry the job marks, and how far apart the
// contact marks stand.
struct MarkColumns {
    int contact = 0;
    int jobNo = 2;
    int service = 6;
    int contactStep = 16;
};
// The contact marks, the project mark and the notes, map and
// dangerous-goods marks of the job, for the column kind, from the row's top.
void PaintMarks(QPainter &p, const QRect &cell, int top, const TListJob &job, int kind, const MarkColumns &columns,
                bool hideMapIcon);

}
