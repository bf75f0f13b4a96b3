/*
 * Supplies the text and colours of the vacant car grid: wording comes from the driver list panel,
 * which is held by bare pointer and so must outlive this object.
 */
#include "drivers/Frames/VacantCarListCells.h"

#include "board/BoardColours.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"

CellStyle VacantCarListCells::groupStyle() const
{
    CellStyle s;
    s.background = QColor(0x48, 0x7A, 0xFF);
    s.foreground = Qt::white;
    return s;
}

QString VacantCarListCells::text(const VacantCarRow &, const TVacantCar &car, int kind) const
{
    return m_panel->vacantCarText(car, kind);
}

CellStyle VacantCarListCells::style(const VacantCarRow &, const TVacantCar &car, int) const
{
    CellStyle s;
    const TdriverDetails *d = GetDriverDetails(car.drno);
    // A driver without details passes 0 as his colour, with black as the fallback.
    s.foreground = ColourOr(d ? d->GetVacantColour(0) : 0, Qt::black);
    return s;
}

QColor VacantCarListCells::selectedBackground() const
{
    return boardcolour::SelectedBlue;
}
