#pragma once

#include "link/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

class QLineEdit;

// Dates, times and money as the console shows, types and converts them.
//
// A date-time is a local QDateTime; an invalid one is "not set". A time of
// day is a QTime (invalid = not set or unreadable). "Today" and "now" are the
// server's clock (GetTimeNow) unless a function says otherwise. Dates print
// and read month first when __global_usa is set. Regional separators, the
// currency format, am/pm texts and weekday names come from the default
// QLocale (the workstation's unless a test sets another).

// Site preferences these functions follow. They belong with the preference
// table, which points its entries at them.
extern bool Pref24hour;          // typed times rewritten "hh:nn" rather than "h:nn"
extern bool PrefTimesDotIsColon; // in GetMinutes 1.30 is 1 hour 30, else 1.3 hours

// Server clock: the local clock plus __global_clock_skew_ms. Safe to call
// from any thread.
QDateTime GetTimeNow();
// The same as milliseconds since the epoch, read without the time zone.
qint64 GetTimeNowMSecs();
QDateTime GetNowTime();
// Writes __global_clock_skew_ms so that other threads read it whole.
void SetClockSkew(qint64 serverMinusLocalMs);

// Job day (1210107 is 7 January 2021) of the date; 0 when not set.
int ConvertDateTimeToLong(const QDateTime &d);
int ConvertDateTimeToYYYMMDD(const QDateTime &d);
// Date of a job day / of yyyymmdd; invalid when there is no such date.
QDate ConvertYYYMMDDToZEL(int jobDay);
QDate ConvertYYYYMMDDToZEL(int yyyymmdd);
// hhmm integer (930 is 09:30) of the time of day; 0 when not set.
int ConvertTimeToZELTime(const QDateTime &d);
int ConvertTimeToZELTime(QTime t);
// Time of day of an hhmm integer; 0 is midnight; invalid when no such time.
QTime ConvertZELTimeToTime(int hhmm);
// "yyyymmddhhnnss"; empty when not set.
QString ConvertDateTimeToYYYYMMDDHHMMSS(const QDateTime &d);
// Reads "yyyymmddhhnnss"; invalid for 12 characters or fewer or no such moment.
QDateTime GetZELDateTimeFromString(const QString &text);

// Minutes on the clock from the time of day of from to that of to, 0..1440;
// a "to" of midnight counts as the end of the day.
int MyMinutesBetween(const QDateTime &from, const QDateTime &to);
int MyMinutesBetween(QTime from, QTime to);

inline constexpr int MinutesInADay = 24 * 60;
// A time-based line's quantity may run past a day (a hire overnight, asked
// about before it is saved), never past a week.
inline constexpr int LongestLineMinutes = 7 * MinutesInADay;

// The longest a typed duration may be, by what its box holds.
enum class DurationBound {
    Day,      // a break, a return, a travel or loading time: up to 24:00
    LineTime, // a time-based line's quantity: up to 168:00
};
// How a point in a typed duration reads: as the site writes times ("1.30"
// hours and minutes where PrefTimesDotIsColon, else 1.3 hours), or always as
// hours and minutes (the job form's quantities).
enum class DurationPoint { AsTheSiteWrites, HoursAndMinutes };
// The one reader of a duration typed in a box: "95" minutes, "1:30" hours
// and minutes (the minutes 0 to 59), "1.5" hours in the region's decimals
// (or hours and minutes, by the point), "1.5 hrs", "45 mins". Anything else,
// a negative, or more than the bound is refused, and error says so naming
// the box ("Qty"). Empty is 0.
struct MinutesReading {
    std::optional<int> minutes;
    QString error;
    // Why it was refused: a text of none of the forms, or a reading past
    // what a duration can be (minutes past 59, a negative, past the bound).
    bool notATime = false;
    bool ok() const { return minutes.has_value(); }
};
MinutesReading ReadMinutesAs(const QString &text, const QString &name, DurationBound bound,
                             DurationPoint point = DurationPoint::AsTheSiteWrites);
// What the same reader makes of a text, without its bound (a value held,
// shown again, may lie past it): the whole minutes, or none when the text
// is none of its forms. Empty is 0.
std::optional<qint64> ReadMinutes(const QString &text, DurationPoint point = DurationPoint::AsTheSiteWrites);
// "" for 0, "45" up to an hour, "1:01" above.
QString ShowHoursAndMinutes(int minutes);
// "" for 0, "45 mins" below an hour, "1.50 hrs" from an hour on.
QString ShowHours(int minutes);

// Printed forms. Where a form says "empty when not set" an invalid value
// prints as ""; elsewhere it prints as the zero date 30/12/1899.
QString ZELDisplayDate(const QDateTime &d);  // "d/mm/yyyy" or "m/d/yyyy"
QString ZELDisplayDate(const QDate &d);
QString ZELPrintDate(const QDateTime &d);    // as ZELDisplayDate; empty when not set
QString ZELPrintDate(const QDate &d);
QString ZELPrintTime(const QDateTime &d);    // "hh:nn"; empty when not set
QString ZELPrintTime(QTime t);
QString PrintShortTime(const QDateTime &d);  // "hh:nn" today, else "d/m hh:nn"
// The lists' time: "hh:nn" when onToday (each list says what counts as
// today), else "d/mm hh:nn", or "m/d hh:nn" with usa; empty when not set.
QString PrintListTime(const QDateTime &d, bool onToday, bool usa);
// "hh:nn am/pm" today, with the weekday within a week, day and month within
// 200 days, else (or when fullDate) with day, month and two-digit year.
QString ZELPrintDateTime(const QDateTime &d, bool fullDate = false);
// "9:30 am", "12:30 am"; empty for 0 or less. A window's finish kept past
// midnight prints as the time of day it means: 2500 is "1:00 am".
QString PrintTimeHHMM(int hhmm);
// The time of day (hhmm) of a window's time: a finish kept as the start plus
// the window's length, not wrapped at midnight (2300 and two hours is 2500),
// means 100, the next day's 1:00.
int WindowTimeOfDay(int hhmm);
// The minutes of a window from start to finish (hhmm): a finish before the
// start is on the next day, so 2330 to 30 lasts 60, as 2330 to 2430 does.
int WindowMinutes(int startHHMM, int finishHHMM);
// "09:30 (45mins)": the start and the window's minutes.
QString FormatStopTime(int startHHMM, int finishHHMM);

// Job day forms; a yyyymmdd value prints correctly too.
QString DisplayZELDate(int jobDay);          // "7/1", with "/2021" when not this year
QString DisplayZELXMLDate(int jobDay);       // "7/1/2021"
QString ExportZELDate(int jobDay);           // "7-1-2021"
QString ExportSQLDateFromZEL(int jobDay);    // "2021-1-7"
QString ExportSQLDateFromTime(const QDateTime &d); // "2021-01-07"

// Typed input. Each shows its error box itself where noted.

// Reads the box's time ("930", "045", "9:30 pm"), stores it in t and rewrites
// the box. Empty: true, t untouched. Unreadable: t cleared, false, and when
// interactive the error box, with the focus back in the box and its text
// selected.
bool ValidTime(QLineEdit *edit, QTime &t, bool interactive);
// The same on a text: rewrites text on success; no focus handling.
bool ValidTime(QString &text, QTime &t, bool interactive);
// What an unreadable time is told with: an example time as the boxes write
// one, on the region's clock ("Unknown time format. Try 9:30 am").
QString UnknownTimeText();
// The time of a typed text; invalid when unreadable or empty. Silent.
QTime ValidTimeFromString(const QString &text);
// A typed date ("7", "0701", "070121", "7/1/2021", "7-1"); invalid when empty
// or unreadable, with an error box for the unreadable ones that look like dates.
QDate ParseDate(const QString &text);
// The free-text date and time of the time boxes ("TOMORROW", "5 MINS",
// "1030", "9AM NEXT MONDAY", "09:30 am  7/1/21"); invalid when unreadable.
// Empty text gives now when defaultToNow.
QDateTime ValidateDateTime(const QString &text, bool defaultToNow);
// A time of the free-text parser ("1030", "10.30", "10:30 pm"); may show an
// error box; invalid when unreadable.
QTime ParseTime(const QString &text);

// Money in the regional currency format ("$1,234.50"): ShowAmount.
QString PrintDollar(Currency amount);
// What PrintDollar shows, or a typed amount, read back (ReadFigure); 0 when
// unreadable, so only for texts that are not a person's typing: a box that
// takes typing reads through FigureFields and refuses what is not a figure.
Currency GetDollar(const QString &text);
