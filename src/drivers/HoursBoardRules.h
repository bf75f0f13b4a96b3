#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TdriverDetails;
class TVehicle;

// The driver hours board: who of the despatcher's drivers has started work
// today, their jobs, pay and breaks, and a bar of the hours worked against
// the longest shift. No widgets here.

// One row of the board.
struct TDriverHours {
    int drno = 0;      // the driver; look the record up again when painting
    QDateTime start;   // start of work today
    QString name;      // "%s (%s)": the name's first 20 characters and the display number
    QString despno;    // for the sort by driver number
    int despnono = 0;
};

namespace hoursboard {

enum class SortOrder { DriverNumber, DriverName, HoursWorked };

// "Name (number)": the number is the despatch number when it is 1 or more
// or begins with a letter, else the driver number.
QString DisplayName(const TdriverDetails &d);

// One flag per entry of the vehicle list (its last, blank entry included).
// The filter is off while every entry's flag is set.
bool FilterOn(const std::vector<bool> &selected, int vehicleCount);
// With the filter on, a driver passes when his vehicle type is in the list
// and its flag is set (a driver without a type matches the blank entry).
bool PassesFilter(const QString &drclass, const QList<TVehicle> &vehicles, const std::vector<bool> &selected);

// The rows: every driver in the list's order with a start today, a number
// 0..9999, passing the vehicle filter and shown to this despatcher; sorted.
std::vector<TDriverHours> BuildRows(const std::vector<const TdriverDetails *> &drivers,
                                    const std::function<QDateTime(int drno)> &startOf,
                                    const QList<TVehicle> &vehicles, const std::vector<bool> &selected,
                                    const std::function<bool(int drno)> &visible, SortOrder order);
void SortRows(std::vector<TDriverHours> &rows, SortOrder order);

enum Column { ColDriver, ColJobs, ColPay, ColBreaks, ColHours, ColumnCount };
QString ColumnTitle(int column);
int ColumnWidth(int column);

// A cell's text at now (the workstation's clock); a start on another day
// than now's shows its date ("15/12 23:59").
QString CellText(const TDriverHours &row, const TdriverDetails &d, int column, const QDateTime &now);

// Whole minutes worked from the start to now; 0 without a start.
int MinutesWorked(const QDateTime &start, const QDateTime &now);

// The bar of the Hours cell: its length in pixels (it may pass the cell's
// width once past the longest shift) and its two colours.
struct Bar {
    int length = 0;
    QColor shadow;
    QColor fill;
};
// No bar (length 0) until a whole minute has been worked.
Bar HoursBar(int minutes, int maxHours, int warnHours, int cellWidth);

// The vehicle flags at the board's showing from the stored choices: every
// type's flag comes from its stored value; with none stored every type and
// the blank entry are chosen, else the rest keep current.
void ApplyStoredVehicles(const QList<TVehicle> &vehicles, const std::function<std::optional<bool>(const QString &code)> &stored,
                         std::vector<bool> &selected);

}
