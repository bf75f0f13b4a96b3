#pragma once

#include "board/grid/TZELColumn.h"

#include <vector>

class QFontMetrics;
class QString;
class QTableView;

// What a grid column typically shows. Grids name the same value the same
// way in their column menus ("Job Number", "From Suburb", "Ready Time"...),
// so the kind of value is found from the column's name, once for every grid.
enum class ColumnSample {
    Unknown,
    Icons, // pictures only: the table's own width
    Minutes,
    JobNumber,
    Reference,
    ClientCode,
    CompanyCode,
    Suburb,
    Postcode,
    State,
    Status, // a job's state in a word
    ServiceCode,
    MobileStatus,
    Vehicle,
    Registration,
    ReadyTime,    // the ready time with its marks, another day's with its date
    Time,         // a time of day; DateTime in a grid whose times are dated
    DateTime,     // another day's time with its date
    FullDateTime, // a time with its whole date, whatever the day
    DriverNumber,
    SuggestedDrivers,
    Flag,
    Count,
    Weight,
    Volume,
    Name,
    Text, // free text: addresses, instructions, notes, messages
};

// How a grid prints its time columns (its ready times always carry their
// date when they are of another day).
enum class GridTimes {
    OfDay, // the time alone
    Dated, // with the date when it is not today's, as after midnight yesterday's
};

ColumnSample SampleOf(const QString &columnName);
ColumnSample SampleOf(const QString &columnName, GridTimes times);
// A typical value of the sample, as a cell shows it.
QString SampleText(ColumnSample sample);
// Which column of a grid takes the spare width: the higher rank first
// (free text, then names); 0 never stretches.
int StretchRank(ColumnSample sample);

// A column's design width: room for its drawn heading and for a typical
// value, never less than the width its table gives.
int ColumnDesignWidth(int tableWidth, const QString &heading, ColumnSample sample, const QFontMetrics &headingFont,
                const QFontMetrics &cellFont, int textIndent = 0);

// Gives every record of table its design width in view's fonts, with the
// heading that view's grid model draws for the record's kind. Saved widths
// are applied after this, so they win.
void FitDesignWidths(std::vector<TZELColumn> &table, const QTableView *view, GridTimes times = GridTimes::OfDay);
// For a grid that keeps no widths of its own: view's column j takes the
// design width of columns[j].
void SetDesignWidths(QTableView *view, std::vector<TZELColumn> columns, GridTimes times);
// The width view takes to show all its columns beside its vertical scroll bar.
int ColumnsWidth(const QTableView *view);
