/*
 * Turns driver records into the sorted rows, cell texts and bar sizes of a board of hours worked.
 * BuildRows drops drivers by vehicle type, number range, missing start and visibility, then hands
 * the rest to SortRows. A row keeps the driver number, start and name, while CellText reads jobs,
 * pay and breaks from the record its caller passes in, so those follow the record without a
 * rebuild. The flag vector runs parallel to the vehicle list by index, and ApplyStoredVehicles
 * pads it to that length.
 */
#include "drivers/HoursBoardRules.h"

#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/Records.h"
#include "link/ZELTools.h"

#include <algorithm>

namespace hoursboard {

QString DisplayName(const TdriverDetails &d)
{
    // A despatch number that begins with a letter ("B50") is his number too:
    // the sort by number orders those by their text, so the rows show it.
    const QString own = d.despno.trimmed();
    const bool hasOwn = d.despnono >= 1 || (!own.isEmpty() && !own.at(0).isDigit());
    const QString number = hasOwn ? d.despno : d.drno;
    // Both values go in through one arg call, so a "%1" or "%2" inside a driver's name is not
    // taken for a placeholder.
    return QStringLiteral("%1 (%2)").arg(d.drname.left(20), number);
}

bool FilterOn(const std::vector<bool> &selected, int vehicleCount)
{
    // An entry without a flag counts as cleared, so a vector shorter than the list turns the
    // filter on. An empty list leaves it off.
    for (int i = 0; i < vehicleCount; ++i)
        if (i >= int(selected.size()) || !selected[size_t(i)])
            return true;
    return false;
}

bool PassesFilter(const QString &drclass, const QList<TVehicle> &vehicles, const std::vector<bool> &selected)
{
    // The first entry with the driver's code decides, whatever a later duplicate says. Only the
    // driver's side is trimmed, so a list code stored with blanks around it matches nobody.
    for (int i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].code.compare(drclass.trimmed(), Qt::CaseInsensitive) == 0)
            return i < int(selected.size()) && selected[size_t(i)];
    return false;
}

void SortRows(std::vector<TDriverHours> &rows, SortOrder order)
{
    switch (order) {
    case SortOrder::DriverNumber:
        std::stable_sort(rows.begin(), rows.end(), [](const TDriverHours &a, const TDriverHours &b) {
            if (a.despnono != b.despnono)
                return a.despnono < b.despnono;
            return a.despno.compare(b.despno, Qt::CaseInsensitive) < 0;
        });
        break;
    case SortOrder::DriverName:
        std::stable_sort(rows.begin(), rows.end(), [](const TDriverHours &a, const TDriverHours &b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        break;
    case SortOrder::HoursWorked:
        // The earliest start comes first, which puts the longest hours at the top without needing
        // the current time.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TDriverHours &a, const TDriverHours &b) { return a.start < b.start; });
        break;
    }
}

std::vector<TDriverHours> BuildRows(const std::vector<const TdriverDetails *> &drivers,
                                    const std::function<QDateTime(int drno)> &startOf,
                                    const QList<TVehicle> &vehicles, const std::vector<bool> &selected,
                                    const std::function<bool(int drno)> &visible, SortOrder order)
{
    const bool filter = FilterOn(selected, int(vehicles.size()));
    std::vector<TDriverHours> rows;
    for (const TdriverDetails *d : drivers) {
        if (!d || (filter && !PassesFilter(d->drclass, vehicles, selected)))
            continue;
        // The range test stands before the callbacks, so startOf and visible are asked only about
        // numbers from 0 to 9999. An empty visible lets everyone through, but startOf must be set.
        if (d->drNumber < 0 || d->drNumber > 9999)
            continue;
        const QDateTime start = startOf(d->drNumber);
        if (!start.isValid())
            continue;
        if (visible && !visible(d->drNumber))
            continue;
        rows.push_back({d->drNumber, start, DisplayName(*d), d->despno, d->despnono});
    }
    SortRows(rows, order);
    return rows;
}

QString ColumnTitle(int column)
{
    static const char *const titles[ColumnCount] = {"Driver", "Jobs", "Pay", "Breaks", "Hours"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(titles[column]) : QString();
}

int ColumnWidth(int column)
{
    static const int widths[ColumnCount] = {184, 72, 64, 81, 381};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

int MinutesWorked(const QDateTime &start, const QDateTime &now)
{
    // Division truncates towards zero: 119 seconds give 1 minute. A start still ahead of now gives
    // a negative result once it is a full minute away, so CellText clamps it.
    return start.isValid() ? int(start.secsTo(now) / 60) : 0;
}

QString CellText(const TDriverHours &row, const TdriverDetails &d, int column, const QDateTime &now)
{
    switch (column) {
    case ColDriver:
        return row.name;
    case ColJobs:
        return d.drDocCount > 0 ? QString::number(d.drDocCount) : QString();
    case ColPay:
        return d.drPay > Currency() ? PrintDollar(d.drPay) : QString();
    case ColBreaks:
        return d.drBreak > 0 ? QStringLiteral("%1 Mins").arg(d.drBreak) : QString();
    case ColHours: {
        if (!row.start.isValid())
            return QString();
        // A start on another day than now's carries its date, as the job lists write one.
        const QString start = PrintListTime(row.start, row.start.date() == now.date(), __global_usa);
        // During a break the minutes since the break began take the place of the hours worked.
        if (d.drBreakStart.isValid())
            return QStringLiteral("%1 ...  ON BREAK %2 mins").arg(start).arg(qMax(0, MinutesWorked(d.drBreakStart, now)));
        // A start the workstation's clock has not reached yet counts as none worked.
        const int worked = qMax(0, MinutesWorked(row.start, now));
        // 125 minutes print as "2:05"; the precision pads the minutes to two digits.
        return QString::asprintf("%s ...   %d:%.2d", qPrintable(start), worked / 60, worked % 60);
    }
    default:
        return QString();
    }
}

Bar HoursBar(int minutes, int maxHours, int warnHours, int cellWidth)
{
    Bar bar;
    if (minutes <= 0 || maxHours <= 0)
        return bar;
    // Works in whole percents, each step truncated: 450 minutes of a 12-hour maximum are 62
    // percent, and in a 381-pixel cell 236 pixels. Below one percent the length is still 0, as
    // with 7 minutes of 12 hours.
    bar.length = (minutes * 100 / (maxHours * 60)) * cellWidth / 100;
    // Red begins past the warning limit: with 10 hours, 600 minutes are still green and 601 are
    // red.
    if (minutes > warnHours * 60) {
        bar.shadow = QColor(0xFF, 0x75, 0x75);
        bar.fill = QColor(0xFF, 0x80, 0x80);
    } else {
        bar.shadow = QColor(0xAF, 0xFD, 0x99);
        bar.fill = QColor(0xD7, 0xFE, 0xCB);
    }
    return bar;
}

void ApplyStoredVehicles(const QList<TVehicle> &vehicles, const std::function<std::optional<bool>(const QString &code)> &stored,
                         std::vector<bool> &selected)
{
    if (selected.size() < size_t(vehicles.size()))
        selected.resize(size_t(vehicles.size()), false);
    bool found = false;
    // Stops before the last entry, the blank one, so no stored value is asked for it. When some
    // other type has a stored value, the blank entry keeps its flag, or the cleared one it was
    // just given by the resize.
    for (int i = 0; i + 1 < vehicles.size(); ++i) {
        if (vehicles[i].code.isEmpty())
            continue;
        if (const std::optional<bool> value = stored(vehicles[i].code)) {
            selected[size_t(i)] = *value;
            found = true;
        }
    }
    if (!found)
        std::fill(selected.begin(), selected.end(), true);
}

}
