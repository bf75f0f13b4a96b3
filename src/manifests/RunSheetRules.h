#pragma once

#include "manifests/RunSheetRecords.h"

#include <QHash>

// The run sheet builder's rules, without widgets.
namespace RunSheetRules {

// The legs of a job, one per stop in the job's order, legSeq from 1.
std::vector<TrsJob> LegsOfJob(const TListJob &job);
// A new expanded stop at the job's pickup carrying one job action per leg.
std::unique_ptr<TrsStop> StopFromJob(const TListJob &job, int sequence);
// A job parked in the pre-allocated list.
TrsPreallocJob ParkJob(const TListJob &job);
// The stop's counts of actions, job actions, breaks and waypoints, from the
// actions it holds.
void CountActions(TrsStop &stop);

// The stop line's second address line: address2, then ", " and address3
// when there is one.
QString StopAddressLine2(const TrsStop &stop);
// The stop line's suburb: with ", " and the postcode when above 0 and ", "
// and the state when there is one.
QString StopSuburbText(const TrsStop &stop);
// The run-sheet grid's titles, columns 0 to 14.
QString RunSheetTitle(int column);
constexpr int RunSheetColumns = 15;
// An action line's cell; the first of a pair is drawn bold ("JOB", "STOP",
// "ADDRESS : "), the second follows it.
struct ActionCell {
    QString bold, text;
};
ActionCell ActionCellText(const TrsAction &action, int column);
// The pre-allocated grid: "JOB", "LEG", "ADDRESS" and a leg's cells.
QString PreallocTitle(int column);
constexpr int PreallocColumns = 3;
QString PreallocCellText(const TrsJob &leg, int column);

// The run sheet search grid: "ID", "Driver", "Date", "Active", "Last Updated".
QString RunSheetListTitle(int column);
constexpr int RunSheetListColumns = 5;
QString RunSheetListCell(const TRunSheet &rs, int column);

}

// The lines of the run-sheet grid over the stops that the builder owns:
// each stop has a stop line, and an expanded stop its action lines under it.
// Rows count from 0 (the grid's title row is its header).
class RunSheetLayout {
public:
    std::vector<std::unique_ptr<TrsStop>> stops;
    std::vector<TrsDisplayLine> displayList;

    void clear();
    // Appends a stop line for it (ConfigureDisplay places it).
    TrsStop &appendStop(std::unique_ptr<TrsStop> stop);
    // Rebuilds the lines: stop lines by sequence, each expanded stop's
    // actions under it (the highest sequence first).
    void ConfigureDisplay();

    int lineType(int row) const; // -1 for no line
    TrsStop *stopAt(int row) const;
    TrsAction *actionAt(int row) const;
    // The stop of a stop line, or the stop an action line stands under.
    TrsStop *owningStop(int row) const;
    // A stop line's number: the stop lines from the top down to it.
    int stopNumber(int row) const;

    // Expands or collapses the stop of a stop or action line.
    bool toggleExpanded(int row);
    // Takes a stop and its actions out of the run sheet.
    void removeStopAt(int row);
    // A job dropped anywhere on the grid: a new stop at its pickup.
    void dropJob(const TListJob &job);
    // An action line dropped on row (the row under the mouse before the
    // action left its place; -1 or past the end: below the last line). It
    // joins the stop of an action line or an expanded stop line after that
    // line; elsewhere it stays where it was. False when nothing moved.
    bool moveAction(const TrsAction *action, int dropRow);

    // A line's identity for the grid (the object it shows).
    static quintptr keyOf(const TrsDisplayLine &line);
    const TrsDisplayLine *lineOf(quintptr key) const;

private:
    void reindex();
    QHash<quintptr, int> m_index;
};
