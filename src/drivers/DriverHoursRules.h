#pragma once

#include "jobs/TListJob.h"
#include "link/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

// The rules of the driver details window's "Driver Hours" page, apart from
// its widgets: the hours entries of the server's hours file, their minutes,
// breaks and pay, the day chart's rows and bar positions, the stops found in
// the driver's positions, the totals, and what an "Add" sends.
namespace driverhours {

// One entry of the hours file.
struct TDrHours {
    QDateTime start;
    QDateTime finish; // not set while the shift is open
    QString rego;
    int dhBreak = 0; // minutes
    int dhSig = 0;   // signature number, 0 for none
    Currency pay;    // hourly-paid drivers only
    QString fault;

    bool operator==(const TDrHours &) const = default;
};

// What an entry carries that an add cannot put on file again: the driver's
// fault report and his signature, in words ("a fault report ("Left mirror
// cracked") and a signature"); empty when it carries neither.
QString CarriedWords(const QString &fault, int signature);
QString CarriedWords(const TDrHours &h);

// Pay for the minutes when the driver is paid by the hour ("H", any case):
// the pay quantity is his hourly rate in cents. Zero otherwise.
Currency HourlyPay(int minutes, const QString &basis, int hourlyCents);

// One batch of the hours search (the reply's `drhours` element).
struct HoursBatch {
    bool success = false;
    int records = 0;
    std::vector<TDrHours> entries;
};
HoursBatch ReadHoursBatch(const pugi::xml_node &drhours, const QString &basis, int hourlyCents);
// The search asks for this many a batch; a shorter batch is the last.
inline constexpr int HoursBatchSize = 100;

// The minutes an entry covers, by the clock: a finish at or before the
// start's time of day is on the next day (a shift past midnight), so the
// minutes are never negative. Nothing without a finish.
std::optional<int> EntryMinutes(const QDateTime &start, const QDateTime &finish);
// Minutes as the page shows them: "%d" up to 60, "h:mm" from 61.
QString MinutesText(int minutes);
// The break column: empty for none.
QString BreakText(int minutes);

// The columns of the hours list.
enum HoursColumn { HColStart, HColEnd, HColRego, HColMinutes, HColBreak, HColPay, HoursColumnCount };
QString HoursHeading(int column);
QString HoursCell(const TDrHours &h, int column, const QString &basis);

// A row of the day chart.
enum class ChartKind { Job, Hours, Stop };
struct ChartItem {
    ChartKind kind = ChartKind::Job;
    TListJob job; // for hours and stop rows only the times are set
    int speed = 0;
};
ChartItem HoursChartItem(const TDrHours &h);
ChartItem StopChartItem(const QDateTime &first, const QDateTime &last);
// From and to of a row's bar: pickup (or ready) to completion (or POD).
QDateTime ChartFrom(const ChartItem &item);
QDateTime ChartTo(const ChartItem &item);
// Earliest pickup first, then earliest completion.
void SortChart(std::vector<ChartItem> &items);
// Whether two charts show the same: the same rows, bars, texts and the
// money the totals add up.
bool SameChart(const std::vector<ChartItem> &a, const std::vector<ChartItem> &b);
// The chart's columns: "Client", "From", "To", "Rate", "Speed", then the
// hours "6:00" to "19:00".
inline constexpr int ChartFirstHour = 6;
inline constexpr int ChartLastHour = 19;
inline constexpr int ChartHourColumns = ChartLastHour - ChartFirstHour + 1;
enum ChartColumn { CColClient, CColFrom, CColTo, CColRate, CColSpeed, CColFirstHour, ChartColumnCount = CColFirstHour + ChartHourColumns };
QString ChartHeading(int column);
QString ChartCell(const ChartItem &item, int column);
// Where a time falls on the hour scale, from the left edge of the "6:00"
// column, with hour columns hourWidth wide: earlier hours sit in the "6:00"
// column, 20 o'clock and later as 20 o'clock.
int ChartOffset(const QTime &t, int hourWidth);
// Where a bar's two times are written, as the left x of each text: the from
// time just inside the bar's start and the to time ending just inside its
// end; on a bar too short for both, the to time stands after the bar (and
// after the from time), so that neither is written over the other.
struct ChartLabels {
    int from = 0;
    int to = 0;
};
ChartLabels ChartLabelPlaces(int x1, int x2, int fromWidth, int toWidth);

// One position of the driver for the chart: its time, whether it belongs to
// a stop and its speed as received.
struct ChartPosition {
    QDateTime t;
    bool stop = false;
    int speed = 0;
};
// Every run of consecutive stop positions lasting minMinutes or more, as
// (first, last) times.
std::vector<std::pair<QDateTime, QDateTime>> StopRuns(const std::vector<ChartPosition> &positions, int minMinutes);
// The whole mean of the speeds above 0 timed from pickup to completion; 0 when none.
int AverageSpeed(const std::vector<ChartPosition> &positions, const QDateTime &pickup, const QDateTime &completion);

// The totals under the chart and the hours list.
struct HoursTotals {
    int jobs = 0;
    Currency pay;
    Currency charge;
    QDateTime earliest;
    QDateTime latest;
    int totalTime = 0; // minutes of the entries with a finish
    Currency totalHourly;
    int totalMins = 0; // from the earliest to the latest time
};
HoursTotals ComputeTotals(const std::vector<const TListJob *> &chartJobs, const std::vector<TDrHours> &entries);

// What "Add" sends for typed times on the page's date: the times after
// checking (an empty edit is no time), with a finish or break time before
// the start taken as the next day.
struct AddTimes {
    QTime start, finish, breakStart, breakFinish;
    QString rego;
    QString breakText; // the break-minutes edit
};
struct HoursElement {
    QDateTime start;
    QDateTime finish; // not sent when not set
    QString rego;
    QString breakText;
    bool withBreak = false; // the `break` attribute is sent
};
struct AddPlan {
    bool deleteFirst = false; // the typed start's entry goes first (no break times)
    QDateTime deleteStart;
    std::vector<HoursElement> elements;
};
AddPlan PlanAdd(const QDate &day, const AddTimes &typed, bool finishTyped);

// A finish typed that is earlier in the day than the start: the shift would
// end the next day, which the page asks about before it adds.
bool FinishBeforeStart(const AddTimes &typed, bool finishTyped);
// What keeps an add from going: the box to go back to and why, in words.
// breakMinutes is the break-minutes box read (0 when empty).
enum class AddField { None, Start, Break, BreakFinish };
struct AddRefusal {
    AddField field = AddField::None;
    QString reason;
    explicit operator bool() const { return field != AddField::None; }
};
AddRefusal CheckAdd(const QDate &day, const AddTimes &typed, bool finishTyped, qint64 breakMinutes);
// The most characters of a registration the server keeps with an entry, as
// with a driver's vehicle.
inline constexpr int HoursRegoLength = 10;

// `starttime` of the rostered start: hours * 100 + minutes; 0 when empty.
int RosteredStartValue(const QTime &t);

// Whole minutes between two times, either way round.
int MinutesBetween(const QDateTime &a, const QDateTime &b);

}
