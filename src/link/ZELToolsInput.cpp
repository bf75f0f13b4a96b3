/*
 * Reads dates and times as people type them, from bare digits to free text such as "FRIDAY 10:30".
 * ParseDate and ParseTime take one value each, the ValidTime pair checks a time box and rewrites
 * its text, and ValidateDateTime reads a date and time together. ValidateDateTime tries its
 * readings in a fixed order and stops at the first answer; its helpers edit one working string on
 * the way, so their order matters. Text that can't be read comes back as a null value. The order
 * of day and month follows __global_usa, except in ParseDate's separated forms.
 */
#include "link/ZELTools.h"

#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/RegionalDateTime.h"
#include "platform/Dialogs.h"

#include <QLineEdit>
#include <QLocale>

#include <optional>

namespace {

// Blanks around the number are allowed; other characters, or a number too big for int, give
// nothing. Callers that add value_or(0) treat unreadable text and zero alike.
std::optional<int> readInt(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// "930" is 09:30 and "45" is 00:45; only 3 or 4 characters without a colon.
std::optional<QTime> readCompactTime(const QString &s)
{
    if ((s.size() != 3 && s.size() != 4) || s.contains(QLatin1Char(':')))
        return std::nullopt;
    // As a number the text loses its leading zeros: "045" is 45 and becomes 00:45, "930" splits
    // into 9 and 30. "1075" gives nothing, because QTime refuses 75 minutes.
    const int n = readInt(s).value_or(0);
    QTime t;
    if (n > 0 && n < 100)
        t = QTime(0, n);
    else if (n >= 100)
        t = QTime(n / 100, n % 100);
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

std::optional<QTime> readTypedTime(const QString &s)
{
    if (auto t = readCompactTime(s))
        return t;
    if (auto t = ReadRegionalTime(s))
        return QTime(t->hour(), t->minute());
    return std::nullopt;
}

QString rewrittenTime(QTime t)
{
    return t.toString(Pref24hour ? QStringLiteral("HH:mm") : QStringLiteral("H:mm"));
}

QString typedDate(const QDate &d)
{
    return __global_usa ? QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year())
                        : QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// Midnight counts as no time found, so leadingDigits leaves such text to the later readers.
bool isNonZero(QTime t)
{
    return t.isValid() && t != QTime(0, 0);
}

QDate fail(const char *message)
{
    platform::Dialogs::error(QString::fromLatin1(message));
    return QDate();
}

// A year typed as a field: one or two digits take the century by the
// two-digit rule, three digits count from 1900 like the job day.
int fullYear(int year, int currentYear)
{
    if (year < 100)
        return ExpandTwoDigitYear(year, currentYear);
    // 121 becomes 2021.
    return year < 1000 ? year + 1900 : year;
}

// Splits by the size of the number, since its leading zeros are already lost. Without the US
// option 5 is the 5th of the default month, 105 is 1 May, 10721 is 1 July with year 21 still to
// expand, and 1072021 is 1 July 2021. Parts that make no real date give an invalid QDate, which
// ParseDate reports.
QDate dateFromNumber(int n, const QDate &defaults, int serverYear)
{
    int day = 0;
    int month = 0;
    int year = defaults.year();
    const auto split = [&](int first, int second) {
        if (__global_usa)
            std::swap(first, second);
        day = first;
        month = second;
    };
    if (!__global_usa && n < 100) {
        day = n;
        month = defaults.month();
    } else if (n <= 9999) {
        split(n / 100, n % 100);
    } else if (n > 999999) {
        split(n / 1000000, n / 10000 % 100);
        year = fullYear(n % 10000, serverYear);
    } else {
        split(n / 10000, n / 100 % 100);
        year = ExpandTwoDigitYear(n % 100, serverYear);
    }
    return QDate(year, month, day);
}

// ---- free text ------------------------------------------------------------

constexpr qsizetype kKeep = 99;

// Finds word; a word with two or more characters after it counts only when a
// blank follows it, and the blank goes with it. Away from the start the
// character after the word goes too.
bool removeWord(QString &s, const QString &word)
{
    qsizetype at = s.indexOf(word);
    if (at < 0)
        return false;
    qsizetype len = word.size();
    // This keeps MON from being taken out of MONTH: two letters follow it and neither is a blank.
    if (s.size() - (at + len) >= 2) {
        at = s.indexOf(word + QLatin1Char(' '));
        if (at < 0)
            return false;
        ++len;
    }
    s = at == 0 ? s.mid(len, kKeep) : s.left(at) + s.mid(at + len + 1, kKeep);
    return true;
}

void replaceWord(QString &s, const QString &word, const QString &with)
{
    const qsizetype at = s.indexOf(word);
    if (at < 0)
        return;
    const qsizetype len = word.size();
    s = at == 0 ? with + s.mid(len, kKeep) : s.left(at) + with + s.mid(at + len + 1, kKeep);
}

// Rewrites "1030" (at the start or after a blank) as a time and "130721" as a
// date, so the regional reader can take them.
QString rewriteDigitRuns(QString s)
{
    qsizetype i = 0;
    while (i < s.size()) {
        // A run is handled once, from its first digit; positions inside it are passed over, also
        // after a rewrite.
        if (!s[i].isDigit() || (i > 0 && s[i - 1].isDigit())) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < s.size() && s[end].isDigit())
            ++end;
        const QString run = s.mid(i, end - i);
        const QString before = s.left(i);
        const QString after = s.mid(end);
        // The blank protects the year of a date: in "13/7/2021" the run 2021 follows a slash, so
        // it does not turn into 20:21. Digits that make no valid time, such as 1399, stay as
        // typed.
        if (run.size() == 4 && (i == 0 || s[i - 1] == QLatin1Char(' '))) {
            const QTime t(run.left(2).toInt(), run.mid(2).toInt());
            if (t.isValid())
                s = before + rewrittenTime(t) + QLatin1Char(' ') + after;
        } else if (run.size() == 6) {
            int first = run.left(2).toInt();
            int second = run.mid(2, 2).toInt();
            if (__global_usa)
                std::swap(first, second);
            const QDate d(2000 + run.mid(4).toInt(), second, first);
            // The date moves to the front and the text before it goes behind: outside the US order
            // "10:30 130721" becomes 13/7/2021 followed by 10:30.
            if (d.isValid())
                s = typedDate(d) + QLatin1Char(' ') + after + (i > 0 ? QLatin1Char(' ') + before : QString());
        }
        ++i;
    }
    return s;
}

// "5 MINS", "2 HRS": true when the text named a non-zero amount; result is
// then now moved by it, or not set when that is a day or more.
bool relativeAmount(QString &s, std::initializer_list<const char *> words, int unitMinutes,
                    const QDateTime &now, QDateTime &result)
{
    bool found = false;
    // In "5 MINUTES" the word MIN is refused because UTES follows it; MINUTE is then removed
    // together with the S, which leaves the 5 for readInt.
    for (const char *w : words) {
        if (removeWord(s, QString::fromLatin1(w))) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    // The word is already gone from s here, so after a missing or zero amount the later steps read
    // the shortened text.
    const int n = readInt(s).value_or(0);
    if (n == 0)
        return false;
    const qint64 minutes = qint64(n) * unitMinutes;
    // 23 HRS is 1380 minutes and is applied; 24 HRS is 1440 and gives a null result, which still
    // ends the reading. A negative amount moves back in time.
    result = std::abs(minutes) < 1440 ? now.addSecs(minutes * 60) : QDateTime();
    return true;
}

// A date and time typed at the front: "07012021 10:30", "2359".
std::optional<QDateTime> leadingDigits(const QString &s, const QDate &today)
{
    const auto digits = [&s](int n) {
        if (s.size() < n)
            return false;
        for (int i = 0; i < n; ++i)
            if (!s[i].isDigit())
                return false;
        return true;
    };
    if (digits(6)) {
        // An eight-digit date arrives here untouched, since rewriteDigitRuns only takes runs of
        // four and six. Without a blank the whole text goes to both parsers.
        const qsizetype blank = s.indexOf(QLatin1Char(' '));
        const QDate date = ParseDate(blank < 0 ? s : s.left(blank + 1));
        const QTime time = ParseTime(blank < 0 ? s : s.mid(blank + 1).trimmed());
        // A null QDateTime is still an answer and stops ValidateDateTime; only nullopt lets it try
        // the next reading.
        if (isNonZero(time))
            return date.isValid() ? QDateTime(date, time) : QDateTime();
    } else if (digits(4)) {
        const QTime time = ParseTime(s);
        if (isNonZero(time))
            return QDateTime(today, time);
    }
    return std::nullopt;
}

struct DayWord {
    const char *word;
    int dayOfWeek; // Monday 1 .. Sunday 7
};

// Longer spellings stand before shorter ones: with TUE tried first, a lone "TUES" would leave an S
// behind.
constexpr DayWord kDayWords[] = {
    {"MONDAY", 1}, {"MON", 1},       {"SUNDAY", 7},   {"SUN", 7},      {"TUESDAY", 2},
    {"TUES", 2},   {"TUE", 2},       {"WEDNESDAY", 3}, {"WED", 3},     {"THURSDAY", 4},
    {"THUR", 4},   {"FRIDAY", 5},    {"FRI", 5},      {"SATURDAY", 6}, {"SAT", 6},
};

struct Period {
    // 0 when no weekday was named.
    int dayOfWeek = 0;
    bool last = false;
    bool week = false;
    bool month = false;
    bool year = false;
    bool fortnight = false;
};

Period takePeriodWords(QString &s)
{
    Period p;
    for (const DayWord &d : kDayWords)
        if (removeWord(s, QString::fromLatin1(d.word)))
            p.dayOfWeek = d.dayOfWeek;
    removeWord(s, QStringLiteral("NEXT")); // adds nothing itself
    p.last = removeWord(s, QStringLiteral("LAST"));
    p.week = removeWord(s, QStringLiteral("WEEK"));
    p.month = removeWord(s, QStringLiteral("MONTH"));
    p.year = removeWord(s, QStringLiteral("YEAR"));
    p.fortnight = removeWord(s, QStringLiteral("FORTNIGHT"));
    return p;
}

// Whole units are moved first and the weekday is looked for from there. The date must be valid: an
// invalid one has day of week 0 and stays invalid, so the search would never end.
QDate applyPeriod(QDate d, const Period &p)
{
    if (p.last) {
        if (p.week)
            d = d.addDays(-7);
        if (p.month)
            d = d.addMonths(-1);
        if (p.year)
            d = d.addMonths(-12);
        if (p.fortnight)
            d = d.addDays(-14);
        if (p.dayOfWeek) {
            // Steps back at least once, so LAST FRIDAY on Friday 16 July 2021 is 9 July.
            do
                d = d.addDays(-1);
            while (d.dayOfWeek() != p.dayOfWeek);
        }
    } else {
        if (p.fortnight)
            d = d.addDays(14);
        if (p.week)
            d = d.addDays(7);
        if (p.month)
            d = d.addMonths(1);
        if (p.year)
            d = d.addMonths(12);
        // A date already on the weekday stays: FRIDAY on Friday 16 July 2021 is that same day, and
        // with WEEK it is 23 July.
        if (p.dayOfWeek)
            while (d.dayOfWeek() != p.dayOfWeek)
                d = d.addDays(1);
    }
    return d;
}

}

QString UnknownTimeText()
{
    // A time as a box writes one, on the region's clock: a region that
    // keeps the 24-hour clock is shown "09:30" whatever the site's choice.
    const QTime example(9, 30);
    // Qt writes the AM/PM marker of a time format with an "a", so a format without that letter
    // runs on 24 hours.
    const bool twelveHour = QLocale().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive);
    const QString shown = Pref24hour || !twelveHour ? example.toString(QStringLiteral("HH:mm")) : TypedTimeText(example);
    return QStringLiteral("Unknown time format. Try ") + shown;
}

// Blank text is accepted and leaves t as the caller set it. Unreadable text clears t but stays in
// text; a time that was read is written back in the standard form.
bool ValidTime(QString &text, QTime &t, bool interactive)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return true;
    const std::optional<QTime> read = readTypedTime(s);
    if (!read) {
        if (interactive)
            platform::Dialogs::error(UnknownTimeText());
        t = QTime();
        return false;
    }
    t = *read;
    text = TypedTimeText(t);
    return true;
}

bool ValidTime(QLineEdit *edit, QTime &t, bool interactive)
{
    QString text = edit->text();
    // Passing false silences the general dialog, so the error can be shown at the box itself.
    if (ValidTime(text, t, false)) {
        // setText moves the cursor and clears the undo history, so unchanged text is left alone.
        if (text != edit->text())
            edit->setText(text);
        return true;
    }
    // Kept to be typed over: the form does not finish while the box holds it.
    if (interactive)
        platform::Dialogs::errorIn(edit, UnknownTimeText());
    return false;
}

QTime ValidTimeFromString(const QString &text)
{
    const QString s = text.trimmed();
    return s.isEmpty() ? QTime() : readTypedTime(s).value_or(QTime());
}

QDate ParseDate(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QDate();
    const QDate defaults = LocalToday();
    const int serverYear = GetTimeNow().date().year();

    QChar sep;
    // The first separator found in this order splits the text, so "1/7-2021" is cut at the dash
    // and fails on "1/7" as a day.
    for (QChar c : {QLatin1Char('-'), QLatin1Char('/'), QLatin1Char('.')}) {
        if (s.contains(c)) {
            sep = c;
            break;
        }
    }
    QDate date;
    if (!sep.isNull()) {
        // Day first whatever the US option: these are the console's own d/m forms.
        const QStringList parts = s.split(sep);
        const std::optional<int> day = readInt(parts[0]);
        if (!day)
            return fail("Unknown date format");
        const std::optional<int> month = readInt(parts[1]);
        if (!month)
            return fail("Unknown Date format");
        int year = defaults.year();
        if (parts.size() > 2) {
            // Takes everything after the second separator, so a fourth field makes the year
            // unreadable: "1/7/21/3" fails on "21/3".
            const std::optional<int> typed = readInt(s.section(sep, 2));
            if (!typed)
                return fail("Unknown Date Format");
            year = fullYear(*typed, serverYear);
        }
        date = QDate(year, *month, *day);
    } else {
        const int n = readInt(s).value_or(0);
        // Unreadable digits and zero give a null date without a message, unlike a number that
        // makes no real date.
        if (n <= 0)
            return QDate();
        date = dateFromNumber(n, defaults, serverYear);
    }
    if (!date.isValid())
        return fail("Unknown date format");
    return date;
}

QTime ParseTime(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) {
        platform::Dialogs::error(QStringLiteral("Date is required"));
        return QTime();
    }
    const auto unknown = [](const char *message) {
        platform::Dialogs::error(QString::fromLatin1(message));
        return QTime();
    };
    if (!s.contains(QLatin1Char('.'))) {
        // Text of another length goes to the regional reader and fails without a message; four
        // characters must be digits, as in "1030".
        if (s.size() != 4) {
            const auto t = ReadRegionalTime(s);
            return t ? QTime(t->hour(), t->minute()) : QTime();
        }
        const int n = readInt(s).value_or(0);
        if (n <= 0)
            return QTime();
        const QTime t(n / 100, n % 100);
        return t.isValid() ? t : unknown("Unknown time format");
    }
    const std::optional<int> hours = readInt(s.section(QLatin1Char('.'), 0, 0));
    if (!hours)
        return unknown("Unknown time format");
    // The part after the dot is a count of minutes, not a fraction: "10.5" is 10:05. Fields after
    // the second are ignored.
    const std::optional<int> minutes = readInt(s.section(QLatin1Char('.'), 1, 1));
    if (!minutes)
        return unknown("Unknown Time format");
    const QTime t(*hours, *minutes);
    return t.isValid() ? t : unknown("Unknown time format");
}

QDateTime ValidateDateTime(const QString &text, bool defaultToNow)
{
    // Read once, so that amounts, keywords and the default date all start from the same moment.
    const QDateTime now = GetTimeNow();
    const QDate today = now.date();
    if (text.trimmed().isEmpty())
        return defaultToNow ? now : QDateTime();

    // The word lists are in capitals and are searched with case, hence toUpper.
    QString s = rewriteDigitRuns(text.toUpper());

    QDateTime result;
    if (relativeAmount(s, {"MINS", "MIN", "MINUTE", "MINUTES"}, 1, now, result))
        return result;
    if (relativeAmount(s, {"HOURS", "HR", "HOUR", "HRS"}, 60, now, result))
        return result;
    if (const auto typed = leadingDigits(s, today))
        return *typed;

    const auto onDate = [&today](const RegionalDateTime &r) {
        return QDateTime(r.date.isValid() ? r.date : today, r.time);
    };
    // A bare midnight without a date is not taken as an answer yet; the keyword and period words
    // get their turn first.
    if (const auto r = ReadRegionalDateTime(s, today.year()); r && (r->date.isValid() || r->time != QTime(0, 0)))
        return onDate(*r);

    const QString time = rewrittenTime(now.time());
    // The replacements are plain dates and times for the regional reader: "MIDDAY TOMORROW" turns
    // into 12:00 and tomorrow's date. NOW carries no seconds, unlike the default for blank text.
    const std::pair<const char *, QString> keywords[] = {
        {"TOMORROW", typedDate(today.addDays(1))},
        {"TODAY", typedDate(today)},
        {"YESTERDAY", typedDate(today.addDays(-1))},
        {"MIDDAY", QStringLiteral("12:00")},
        {"NOON", QStringLiteral("12:00")},
        {"LUNCH TIME", QStringLiteral("12:00")},
        {"LUNCHTIME", QStringLiteral("12:00")},
        {"MORNING", QStringLiteral("8:00")},
        {"NOW", time},
    };
    for (const auto &[word, with] : keywords)
        replaceWord(s, QString::fromLatin1(word), with);

    const Period period = takePeriodWords(s);
    const auto r = ReadRegionalDateTime(s, today.year());
    if (!r)
        return QDateTime();
    const QDateTime base = onDate(*r);
    // Only the date moves; the time stays as read.
    return QDateTime(applyPeriod(base.date(), period), base.time());
}
