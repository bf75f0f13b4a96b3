/*
 * Supplies the hours board's grid with rows and draws their cells. setHours keeps the hours and
 * builds one keyed row per entry; the lookup set in the constructor turns a key back into its
 * hours, for the cells object to make texts and the hours bar from. Both read the clock when
 * called, so no text or bar length is stored.
 */
#include "drivers/Screens/HoursBoardModel.h"

#include "board/grid/ItemGridModelImpl.h"
#include "jobs/TDriverListHandler.h"
#include "link/Clock.h"

#include <QPainter>

template class ItemCells<HoursRow, TDriverHours>;
template class ItemGridModel<HoursRow, TDriverHours>;

HoursBoardCells::HoursBoardCells(std::function<int()> maxHours, std::function<int()> warnHours)
    : m_maxHours(std::move(maxHours)), m_warnHours(std::move(warnHours))
{
}

QString HoursBoardCells::heading(int kind) const
{
    return hoursboard::ColumnTitle(kind);
}

QString HoursBoardCells::text(const HoursRow &, const TDriverHours &hours, int kind) const
{
    const TdriverDetails *d = GetDriverDetails(hours.drno);
    if (!d)
        return kind == hoursboard::ColDriver ? hours.name : QString();
    return hoursboard::CellText(hours, *d, kind, LocalNow());
}

void HoursBoardCells::paintExtras(QPainter &p, const QRect &r, const HoursRow &, const TDriverHours &hours,
                                  int kind) const
{
    if (kind != hoursboard::ColHours)
        return;
    const int minutes = hoursboard::MinutesWorked(hours.start, LocalNow());
    const hoursboard::Bar bar = hoursboard::HoursBar(minutes, m_maxHours ? m_maxHours() : 0,
                                                     m_warnHours ? m_warnHours() : 0, r.width());
    if (bar.length <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(bar.shadow);
    // QRect takes both corners as inside, so a length of 50 draws 51 pixels. The shadow goes down
    // first, two pixels right of the fill and lower, so the fill covers all but its edge.
    p.drawRect(QRect(QPoint(r.left() + 2, r.top() + 3), QPoint(r.left() + bar.length + 2, r.bottom() - 1)));
    p.setBrush(bar.fill);
    p.drawRect(QRect(QPoint(r.left(), r.top() + 1), QPoint(r.left() + bar.length, r.bottom() - 4)));
}

HoursBoardModel::HoursBoardModel(const HoursBoardCells *cells, QObject *parent)
    : ItemGridModel(cells, nullptr, parent)
{
    // The pointer handed out is into m_hours and holds only until the next setHours; a driver
    // without hours gives null.
    setLookup([this](const int &drno) {
        const int at = m_place.value(drno, -1);
        return at >= 0 ? &m_hours[size_t(at)] : nullptr;
    });
    std::vector<TZELColumn> columns;
    for (int c = 0; c < hoursboard::ColumnCount; ++c)
        columns.push_back({QString(), hoursboard::ColumnTitle(c), c, true, hoursboard::ColumnWidth(c)});
    setColumns(std::move(columns));
}

void HoursBoardModel::setHours(std::vector<TDriverHours> hours)
{
    std::vector<HoursRow> rows(hours.size());
    QSet<int> drivers;
    m_place.clear();
    for (size_t i = 0; i < hours.size(); ++i) {
        rows[i].key = hours[i].drno;
        drivers.insert(hours[i].drno);
        // A driver listed twice is found at the later index, as insert replaces.
        m_place.insert(hours[i].drno, int(i));
    }
    // Stored before setRows, so that a lookup made while the rows are being set finds the new
    // hours at the indexes in m_place.
    m_hours = std::move(hours);
    setRows(std::move(rows), drivers);
}
