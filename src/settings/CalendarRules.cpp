/*
 * Works out the month grid, the diary groups and the days of an event as plain functions of their
 * arguments. The grid functions share the Sunday-first weekday above the first of the month; group
 * numbers follow from places in one fixed list. Only a diary date without bounds checks is left to
 * the caller.
 */
#include "settings/CalendarRules.h"

#include "settings/PreferenceRules.h"

namespace calendarrules {

namespace {

// Qt counts Monday 1 .. Sunday 7; the grid counts Sunday 1 .. Saturday 7.
int sundayFirstWeekday(const QDate &d)
{
    return d.dayOfWeek() % 7 + 1;
}

}

QDate GetDayFromCell(int row, int column, const QDate &curr)
{
    const QDate first(curr.year(), curr.month(), 1);
    // July 2021 starts on a Thursday, weekday 5, so row 1, column 1 is 4 days earlier: 27 June.
    return first.addDays((row - 1) * 7 + (column - 1) - (sundayFirstWeekday(first) - 1));
}

int WeeksOfMonth(const QDate &curr)
{
    const QDate first(curr.year(), curr.month(), 1);
    const int cells = (sundayFirstWeekday(first) - 1) + first.daysInMonth();
    // Five rows hold 35 cells. A month of 31 days starting on a Friday needs 5 + 31 = 36, so 6.
    return cells > 35 ? 6 : 5;
}

QDate MoveMonths(const QDate &curr, int months)
{
    return curr.addMonths(months);
}

const QStringList &CalendarGroups()
{
    // The order fixes the numbers: moving an entry changes its bit. Comparison trims both sides,
    // so the blank after "Personal" does not matter.
    static const QStringList groups{QStringLiteral("Personal "), QStringLiteral("Sales"),
                                    QStringLiteral("Accounts"),  QStringLiteral("Bookings"),
                                    QStringLiteral("Despatch"),  QStringLiteral("Drivers"),
                                    QStringLiteral("Management"), QStringLiteral("Holidays"),
                                    QStringLiteral("Staff Holidays")};
    return groups;
}

std::optional<int> CalendarGroupNumber(const QString &text)
{
    const QStringList &groups = CalendarGroups();
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return 1 << i;
    return std::nullopt;
}

std::optional<QTime> CalendarTime(const QString &hour, const QString &minutes, bool pm)
{
    const std::optional<int> h = prefrules::ReadInteger(hour);
    const std::optional<int> m = prefrules::ReadInteger(minutes);
    if (!h || !m || *h < 0 || *m < 0 || *m > 59)
        return std::nullopt;
    // 12 counts as 0 before PM adds its 12 hours.
    return QTime(*h % 12 + (pm ? 12 : 0), *m);
}

int CalendarDays(const QDate &start, const QDate &finish)
{
    return int(start.daysTo(finish));
}

QList<DiaryDay> DiaryDays(const QDate &start, const QTime &startTime, const QDate &finish, const QTime &finishTime)
{
    QList<DiaryDay> days;
    // A finish before start gives an empty list; a single day keeps both given times.
    for (QDate d = start; d <= finish; d = d.addDays(1)) {
        DiaryDay day;
        day.date = d;
        day.start = QDateTime(d, d == start ? startTime : QTime(0, 0));
        day.finish = QDateTime(d, d == finish ? finishTime : QTime(23, 59));
        day.allDay = d != start && d != finish;
        days.append(day);
    }
    return days;
}

}
