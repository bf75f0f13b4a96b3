/*
 * Converts dates, times of day, job days, typed durations and money between stored values and the
 * text the console shows or reads. The server clock is the local clock plus a skew shared between
 * threads; the printed forms that shorten today's or this year's dates measure against it. Typed
 * durations take one path: the text is classified into unrounded minutes, then rounded down, and
 * the stricter reader adds refusal messages and a bound. Job days are split by plain arithmetic
 * before printing, and the site's month-first setting decides the order of day and month, except
 * in the SQL forms and where a caller passes its own choice.
 */
#include "link/ZELTools.h"

#include "link/Clock.h"
#include "link/Figures.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "link/RegionalDateTime.h"
#include "link/XMLValues.h"

#include <QLocale>

#include <atomic>
#include <cmath>

bool Pref24hour = false;
bool PrefTimesDotIsColon = false;

namespace {

// A date-time that is not set still prints as the zero date where the
// printed form has no empty case.
QDate dateOrZero(const QDateTime &d)
{
    return d.isValid() ? d.date() : DayZero();
}

QDate dateOrZero(const QDate &d)
{
    return d.isValid() ? d : DayZero();
}

// An invalid time counts as minute 0, the same as midnight. MyMinutesBetween therefore treats an
// unset finish as the end of the day.
int minuteOfDay(QTime t)
{
    return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}

QString dayMonth(const QDate &d)
{
    return __global_usa ? QStringLiteral("%1/%2").arg(d.month()).arg(d.day())
                        : QStringLiteral("%1/%2").arg(d.day()).arg(d.month());
}

struct JobDayParts {
    int year;
    int month;
    int day;
};

// The year of a job day, or of a yyyymmdd value handed in its place.
JobDayParts splitJobDay(int v)
{
    int year = v / 10000;
    // A job day counts its year from 1900: 1210107 gives 121, so 2021. 20210107 already gives 2021
    // and is left alone. Nothing checks the calendar, so 0 comes out as day 0, month 0 of 1900.
    if (year < 1800)
        year += 1900;
    return {year, v / 100 % 100, v % 100};
}

QString dayMonthYear(const JobDayParts &p, QChar sep)
{
    const int first = __global_usa ? p.month : p.day;
    const int second = __global_usa ? p.day : p.month;
    return QString::number(first) + sep + QString::number(second) + sep + QString::number(p.year);
}

// A decimal part of a typed duration, as every typed figure is read.
std::optional<double> readReal(const QString &text)
{
    const std::optional<Currency> v = ReadFigure(text);
    return v ? std::optional<double>(v->toDouble()) : std::nullopt;
}

}

QDateTime GetTimeNow()
{
    // The skew is a plain integer shared between threads, so each access that may overlap a write
    // must go through atomic_ref. Relaxed order is enough because the number stands alone and
    // announces no other data.
    const qint64 skew = std::atomic_ref<qint64>(__global_clock_skew_ms).load(std::memory_order_relaxed);
    return LocalNow().addMSecs(skew);
}

qint64 GetTimeNowMSecs()
{
    return LocalNowMSecs() + std::atomic_ref<qint64>(__global_clock_skew_ms).load(std::memory_order_relaxed);
}

QDateTime GetNowTime()
{
    return GetTimeNow();
}

void SetClockSkew(qint64 serverMinusLocalMs)
{
    std::atomic_ref<qint64>(__global_clock_skew_ms).store(serverMinusLocalMs, std::memory_order_relaxed);
}

int ConvertDateTimeToLong(const QDateTime &d)
{
    return d.isValid() ? JobDayFromDate(d.date()) : 0;
}

int ConvertDateTimeToYYYMMDD(const QDateTime &d)
{
    return ConvertDateTimeToLong(d);
}

QDate ConvertYYYMMDDToZEL(int jobDay)
{
    return DateFromJobDay(jobDay);
}

QDate ConvertYYYYMMDDToZEL(int yyyymmdd)
{
    // 20210107 splits into 2021, 1 and 7. Parts that form no real date, such as 20210230, give an
    // invalid QDate.
    return yyyymmdd > 0 ? QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100) : QDate();
}

int ConvertTimeToZELTime(const QDateTime &d)
{
    return d.isValid() ? ConvertTimeToZELTime(d.time()) : 0;
}

int ConvertTimeToZELTime(QTime t)
{
    // 0 means both midnight and not set, so an unset time sent through ConvertZELTimeToTime comes
    // back as midnight.
    return t.isValid() ? t.hour() * 100 + t.minute() : 0;
}

QTime ConvertZELTimeToTime(int hhmm)
{
    // Hours past 23 or minutes past 59 give an invalid QTime, so 2400 and 960 are no times here. A
    // window's finish kept past midnight must go through WindowTimeOfDay first.
    return hhmm >= 0 ? QTime(hhmm / 100, hhmm % 100) : QTime();
}

QString ConvertDateTimeToYYYYMMDDHHMMSS(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

QDateTime GetZELDateTimeFromString(const QString &text)
{
    // Thirteen characters are enough: the seconds are then the single last digit. Anything after
    // the fourteenth character is ignored.
    if (text.size() <= 12)
        return QDateTime();
    int fields[6];
    // Start position and length of year, month, day, hour, minute and second.
    const int at[6][2] = {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        fields[i] = text.mid(at[i][0], at[i][1]).toInt(&ok);
        if (!ok)
            return QDateTime();
    }
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    // The time needs its own check: QDateTime replaces an invalid time with midnight when the date
    // is valid, so an hour of 25 would otherwise pass as 00:00.
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

int MyMinutesBetween(const QDateTime &from, const QDateTime &to)
{
    return MyMinutesBetween(from.isValid() ? from.time() : QTime(), to.isValid() ? to.time() : QTime());
}

int MyMinutesBetween(QTime from, QTime to)
{
    const int f = minuteOfDay(from);
    int t = minuteOfDay(to);
    // Midnight to midnight is thus 1440, while two equal times at any other minute give 0. From
    // 23:00 to 00:30 is 30 - 1380 + 1440 = 90.
    if (t == 0)
        t = 1440;
    return t < f ? t - f + 1440 : t - f;
}

namespace {

// How a typed duration reads: its minutes before rounding down, or why it
// is none.
struct TypedDuration {
    std::optional<double> minutes;
    bool minutesPastAnHour = false; // "1:75": hours and minutes, the minutes 60 or more
};

// Expects trimmed, non-empty text. The order of the tests matters: the unit goes first because
// "1.50 hrs" also holds a point, and a colon settles the form before any point is looked at. Only
// text with none of these is taken as whole minutes.
TypedDuration typedDuration(const QString &s, DurationPoint point)
{
    const std::pair<QLatin1String, double> units[] = {{QLatin1String(" hrs"), 60.0}, {QLatin1String(" mins"), 1.0}};
    for (const auto &[suffix, perUnit] : units)
        if (s.endsWith(suffix, Qt::CaseInsensitive)) {
            const std::optional<double> v = readReal(s.chopped(suffix.size()));
            return {v ? std::optional<double>(*v * perUnit) : std::nullopt};
        }
    const auto hoursAndMinutes = [&s](QChar sep) -> TypedDuration {
        // More than one separator, as in "1:30:00", is none of the forms.
        if (s.count(sep) != 1)
            return {};
        const qsizetype i = s.indexOf(sep);
        const std::optional<qint64> hours = ReadWholeFigure(QStringView(s).left(i));
        const QStringView after = QStringView(s).mid(i + 1).trimmed();
        const std::optional<qint64> minutes = ReadWholeFigure(after);
        // A sign belongs before the hours: "-1:30", never "1:-30".
        if (!hours || !minutes || *minutes < 0 || after.startsWith(u'+'))
            return {};
        // Flagged apart from other unreadable text so that ReadMinutesAs can say what is wrong
        // with the minutes.
        if (*minutes >= 60)
            return {std::nullopt, true};
        // The minutes add to the size of the hours and the sign is applied last: "-1:30" is -(60 +
        // 30) = -90, not -60 + 30.
        const double whole = std::abs(double(*hours)) * 60 + double(*minutes);
        // The text is checked for the minus as well, because the hours of "-0:30" read as 0 and
        // lose their sign.
        const bool negative = *hours < 0 || QStringView(s).trimmed().startsWith(u'-');
        return {negative ? -whole : whole};
    };
    if (s.contains(QLatin1Char(':')))
        return hoursAndMinutes(QLatin1Char(':'));
    if (s.contains(QLatin1Char('.')) || s.contains(QLocale().decimalPoint())) {
        const bool dotIsColon = point == DurationPoint::HoursAndMinutes || PrefTimesDotIsColon;
        // Only the point can stand for a colon; a region's decimal comma still means decimal
        // hours. With the point as a colon "1.30" is 90 minutes and "1.5" is 65; as decimals they
        // are 78 and 90.
        if (dotIsColon && s.contains(QLatin1Char('.')))
            return hoursAndMinutes(QLatin1Char('.'));
        const std::optional<double> hours = readReal(s);
        return {hours ? std::optional<double>(*hours * 60) : std::nullopt};
    }
    const std::optional<qint64> minutes = ReadWholeFigure(s);
    return {minutes ? std::optional<double>(double(*minutes)) : std::nullopt};
}

// Rounds down, forgiving the binary fraction error of values like 1.15 * 60.
qint64 wholeMinutes(double minutes)
{
    return qint64(std::floor(minutes + 1e-9));
}

}

std::optional<qint64> ReadMinutes(const QString &text, DurationPoint point)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    const TypedDuration d = typedDuration(s, point);
    // Figures hold at most 15 digits, so any reading fits.
    return d.minutes ? std::optional<qint64>(wholeMinutes(*d.minutes)) : std::nullopt;
}

MinutesReading ReadMinutesAs(const QString &text, const QString &name, DurationBound bound, DurationPoint point)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return {0, {}};
    const TypedDuration d = typedDuration(s, point);
    // Must come before the test for missing minutes, which is true here too and would give the
    // general message instead.
    if (d.minutesPastAnHour)
        return {std::nullopt, QStringLiteral("%1: \"%2\" is not a time: the minutes after the hours go up to 59. "
                                             "Please enter hours and minutes such as 2:15.")
                                  .arg(name, s)};
    // The only refusal that sets notATime; the others understood the text but not its value.
    if (!d.minutes)
        return {std::nullopt,
                QStringLiteral("%1: \"%2\" is not a time. Please enter minutes, or hours and minutes such as 1:30.").arg(name, s),
                true};
    const qint64 minutes = wholeMinutes(*d.minutes);
    if (*d.minutes < 0)
        return {std::nullopt, QStringLiteral("%1 cannot be negative.").arg(name)};
    const bool day = bound == DurationBound::Day;
    const int longest = day ? MinutesInADay : LongestLineMinutes;
    // Compared after rounding down, so 24.01 hours (1440.6 minutes) still passes as a day. The
    // bound also guarantees that the narrowing to int below fits.
    if (minutes > longest)
        return {std::nullopt, QStringLiteral("%1 cannot be more than %2 (%3).")
                                  .arg(name, ShowHoursAndMinutes(longest), day ? QStringLiteral("a day") : QStringLiteral("a week"))};
    return {int(minutes), {}};
}

QString ShowHoursAndMinutes(int minutes)
{
    if (minutes == 0)
        return QString();
    // Exactly an hour stays "60"; hours and minutes begin at 61, "1:01". Negative values also
    // leave here, as a plain number of minutes.
    if (minutes <= 60)
        return QString::number(minutes);
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString ShowHours(int minutes)
{
    if (minutes == 0)
        return QString();
    if (minutes < 60)
        return QStringLiteral("%1 mins").arg(minutes);
    // QString::number writes a point whatever the region, so the region's decimal sign is put in
    // afterwards. 90 minutes becomes 1.50.
    QString hours = QString::number(minutes / 60.0, 'f', 2);
    hours.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return hours + QLatin1String(" hrs");
}

QString ZELDisplayDate(const QDate &d)
{
    return dateOrZero(d).toString(__global_usa ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/MM/yyyy"));
}

QString ZELDisplayDate(const QDateTime &d)
{
    return ZELDisplayDate(dateOrZero(d));
}

QString ZELPrintDate(const QDate &d)
{
    return d.isValid() ? ZELDisplayDate(d) : QString();
}

QString ZELPrintDate(const QDateTime &d)
{
    return d.isValid() ? ZELDisplayDate(d.date()) : QString();
}

QString ZELPrintTime(QTime t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

QString ZELPrintTime(const QDateTime &d)
{
    return d.isValid() ? ZELPrintTime(d.time()) : QString();
}

QString PrintShortTime(const QDateTime &d)
{
    if (!d.isValid())
        return QString();
    const QString time = ZELPrintTime(d.time());
    if (d.date() == GetTimeNow().date())
        return time;
    return dayMonth(d.date()) + QLatin1Char(' ') + time;
}

QString PrintListTime(const QDateTime &d, bool onToday, bool usa)
{
    if (!d.isValid())
        return QString();
    if (onToday)
        return d.toString(QStringLiteral("hh:mm"));
    return d.toString(usa ? QStringLiteral("M/d hh:mm") : QStringLiteral("d/MM hh:mm"));
}

QString ZELPrintDateTime(const QDateTime &d, bool fullDate)
{
    if (!d.isValid())
        return QString();
    // The day names are the region's: so is the clock beside them.
    const QString time = RegionalClockText(d.time(), true);
    const QDate date = d.date();
    const QString full = time + QLatin1String("  ") + dayMonth(date) + QLatin1Char('/')
        + QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
    if (fullDate)
        return full;
    // Negative for days ahead: every future day within the week rule too.
    const qint64 daysAgo = date.daysTo(GetTimeNow().date());
    if (daysAgo == 0)
        return time;
    // Stops short of 7 because a day exactly a week back has the same weekday name as today.
    if (daysAgo < 7)
        return time + QLatin1String("  ") + QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat);
    if (daysAgo < 200)
        return time + QLatin1String("  ") + dayMonth(date);
    return full;
}

QString PrintTimeHHMM(int hhmm)
{
    if (hhmm <= 0)
        return QString();
    // 2500 wraps to 100, hour 1, and 2400 to hour 0, printed as "12:00 am". The minutes can come
    // from the unwrapped value because wrapping takes off whole hundreds.
    const int h = WindowTimeOfDay(hhmm) / 100;
    const int m = hhmm % 100;
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    // Past midnight the twelve-hour clock reads 12, not 0: "12:30 am".
    if (h == 0)
        return QStringLiteral("12:%1 am").arg(mm);
    if (h < 12)
        return QStringLiteral("%1:%2 am").arg(h).arg(mm);
    if (h == 12)
        return QStringLiteral("12:%1 pm").arg(mm);
    return QStringLiteral("%1:%2 pm").arg(h - 12).arg(mm);
}

int WindowTimeOfDay(int hhmm)
{
    return hhmm > 0 ? hhmm % 2400 : hhmm;
}

int WindowMinutes(int startHHMM, int finishHHMM)
{
    // Counted unwrapped, so that a finish kept a whole day on reads as a day.
    const auto minutes = [](int hhmm) { return hhmm >= 0 && hhmm % 100 < 60 ? hhmm / 100 * 60 + hhmm % 100 : 0; };
    // 2330 is minute 1410. A finish of 2430 is 1470, a span of 60; a finish of 30 gives -1380,
    // which the added day also turns into 60. Equal times give 0, and 900 to 3300 gives 1440.
    const int span = minutes(finishHHMM) - minutes(startHHMM);
    return span < 0 ? span + MinutesInADay : span;
}

QString FormatStopTime(int startHHMM, int finishHHMM)
{
    // A start of 0 counts as none and prints no time, only the minutes in brackets.
    const QString printed = startHHMM > 0 ? ZELPrintTime(ConvertZELTimeToTime(startHHMM)) : QString();
    return QStringLiteral("%1 (%2mins)").arg(printed).arg(WindowMinutes(startHHMM, finishHHMM));
}

QString DisplayZELDate(int jobDay)
{
    const JobDayParts p = splitJobDay(jobDay);
    if (p.year == GetTimeNow().date().year())
        return __global_usa ? QStringLiteral("%1/%2").arg(p.month).arg(p.day)
                            : QStringLiteral("%1/%2").arg(p.day).arg(p.month);
    return dayMonthYear(p, QLatin1Char('/'));
}

QString DisplayZELXMLDate(int jobDay)
{
    return dayMonthYear(splitJobDay(jobDay), QLatin1Char('/'));
}

QString ExportZELDate(int jobDay)
{
    return dayMonthYear(splitJobDay(jobDay), QLatin1Char('-'));
}

QString ExportSQLDateFromZEL(int jobDay)
{
    const JobDayParts p = splitJobDay(jobDay);
    // Year first whatever the site's date order, and without leading zeros, unlike
    // ExportSQLDateFromTime.
    return QStringLiteral("%1-%2-%3").arg(p.year).arg(p.month).arg(p.day);
}

QString ExportSQLDateFromTime(const QDateTime &d)
{
    // A value that is not set is written as 1899-12-30, not as empty text.
    return dateOrZero(d).toString(QStringLiteral("yyyy-MM-dd"));
}

QString PrintDollar(Currency amount)
{
    return ShowAmount(amount);
}

Currency GetDollar(const QString &text)
{
    return ReadFigure(text).value_or(Currency());
}
