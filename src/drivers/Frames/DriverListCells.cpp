/*
 * Supplies the wording and look of the list view's cells. Headings and texts come from the same
 * rules with the same two switches, the panel's earnings choice and the global top-up flag, both
 * read at each call, so a heading and its column stay in step.
 */
#include "drivers/Frames/DriverListCells.h"

#include "board/BoardColours.h"
#include "drivers/DriverListRules.h"
#include "drivers/Frames/DriverStatePictures.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"

#include <QPainter>

namespace {

// The number column keeps room for the logged-on mark.
constexpr int LoggedOnMarkWidth = 16;

}

QString DriverListCells::heading(int kind) const
{
    return driverlist::ListHeaderText(kind, m_panel->isEarnings, __global_drivertopup);
}

QString DriverListCells::text(const DriverRow &, const TdriverDetails &d, int kind) const
{
    return driverlist::ListCellText(d, kind, m_panel->isEarnings, __global_drivertopup);
}

CellStyle DriverListCells::style(const DriverRow &, const TdriverDetails &, int) const
{
    CellStyle s;
    s.foreground = Qt::black;
    return s;
}

int DriverListCells::textIndent(int kind) const
{
    // The room is kept for logged-off drivers too, so the numbers line up whether or not a mark is
    // drawn.
    return kind == 0 ? LoggedOnMarkWidth : 0;
}

void DriverListCells::paintExtras(QPainter &p, const QRect &cell, const DriverRow &, const TdriverDetails &d,
                                  int kind) const
{
    if (kind == 0 && d.drloggedon != dsLoggedOff)
        p.drawPixmap(cell.x() + 1, cell.y() + 3, DriverStatePicture(false, 3));
}

QColor DriverListCells::selectedBackground() const
{
    return boardcolour::Cream;
}
