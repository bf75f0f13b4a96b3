#pragma once

// The despatch calendar's dates and diary entries as plain rules.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace calendarrules {

// The date of a month-grid cell (row and column from 1; column 1 is
// Sunday): row 1 starts on the Sunday on or before the first of curr's month.
QDate GetDayFromCell(int row, int column, const QDate &curr);
// Week rows the month needs to show every one of its days (5 or 6).
int WeeksOfMonth(const QDate &curr);
// curr moved by months, the day of the month kept where it exists.
QDate MoveMonths(const QDate &curr, int months);

// The nine diary groups in list order, and the group number of one
// (2 to the power of its position); none for a text that is no group.
const QStringList &CalendarGroups();
std::optional<int> CalendarGroupNumber(const QString &text);

// The time of the dialog's hour (1..12, counted modulo 12), minutes and
// AM/PM; 12 AM is midnight, 12 PM noon. None when the texts give no time of day.
std::optional<QTime> CalendarTime(const QString &hour, const QString &minutes, bool pm);

inline constexpr int CalendarMaxDays = 100;  // longer events are refused
inline constexpr int CalendarAskDays = 20;   // longer ones are confirmed first

// Whole days from start to finish.
int CalendarDays(const QDate &start, const QDate &finish);

// One diary entry per day of an event.
struct DiaryDay {
    QDate date;
    QDateTime start;
    QDateTime finish;
    bool allDay = false; // strictly between the first and the last day
};
// The days from start to finish inclusive: the first from startTime, the
// last to finishTime, the others all day (00:00 to 23:59).
QList<DiaryDay> DiaryDays(const QDate &start, const QTime &startTime, const QDate &finish, const QTime &finishTime);

}
