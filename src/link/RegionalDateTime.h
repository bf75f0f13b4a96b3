#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

// Lenient readers of dates and times typed in the workstation's style, the
// way the time boxes have always accepted them: "9", "9:30", "9:30:15",
// "9 PM", "PM 9:30"; dates "7/1", "7/1/21", "7/1/2021" (month first with
// __global_usa); a date and a time in either order, so the console's own
// printed "hh:nn am  d/m/y" reads back. The whole text must be used.

struct RegionalDateTime {
    QDate date; // invalid when the text named no date
    QTime time; // midnight when it named none
};

std::optional<QTime> ReadRegionalTime(QStringView text);
std::optional<RegionalDateTime> ReadRegionalDateTime(QStringView text, int currentYear);

// A year typed with one or two digits: up to 30 is this century, above it the
// previous one, relative to currentYear.
int ExpandTwoDigitYear(int yy, int currentYear);

// "9:05 pm" ("09:05 pm" with padHour): am and pm whatever the locale says,
// midnight as 12:00 am.
QString TwelveHourText(QTime t, bool padHour);
// A time of day as the region writes one, for a time printed beside the
// region's day names: on its 24-hour clock where it keeps one ("21:05" in
// Germany), else on the twelve-hour clock with the region's words for am and
// pm ("9:05 pm" in Australia, "9:05 PM" in the USA). Without a region (C)
// the console's own "9:05 pm".
QString RegionalClockText(QTime t, bool padHour);
// A time as a time box shows it once typed: "09:30" on a 24-hour site
// (Pref24hour), else "9:30 am". The boxes that show a time they hold write
// it so too, so a box reads alike typed or filled.
QString TypedTimeText(QTime t);
