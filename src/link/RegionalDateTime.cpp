/*
 * Reads typed dates and times, and writes times back as text. A cursor over the text feeds small
 * scan functions that each take a piece and report success; the public readers accept a result
 * only if the cursor then stands at the end. The writers either share one twelve-hour formatter,
 * differing in the am and pm words they pass, or use a 24-hour pattern.
 */
#include "link/RegionalDateTime.h"

#include "link/LayoutOptions.h"
#include "link/Preferences.h"

#include <QLocale>

namespace {

// A failed read leaves the position where it was, apart from skipped blanks, so another reading
// can be tried at the same spot. The text is only viewed and must outlive the scanner.
class Scanner {
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Digits only; the count of digits goes to digits.
    bool number(int &value, int *digits = nullptr)
    {
        skipBlanks();
        qsizetype end = m_pos;
        qint64 v = 0;
        while (end < m_text.size() && m_text[end].isDigit() && m_text[end].unicode() < 128) {
            v = v * 10 + (m_text[end].unicode() - '0');
            // Checked at each digit, so v cannot overflow and the result fits an int; m_pos and
            // value are still untouched here.
            if (v > 99999999)
                return false;
            ++end;
        }
        if (end == m_pos)
            return false;
        if (digits)
            *digits = int(end - m_pos);
        m_pos = end;
        value = int(v);
        return true;
    }
    bool ch(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool word(const QString &w)
    {
        skipBlanks();
        // An empty word would match everywhere, so a locale without am text would make any time a
        // morning one. Only a prefix is compared; what follows is left to the next read.
        if (w.isEmpty() || !m_text.mid(m_pos).startsWith(w, Qt::CaseInsensitive))
            return false;
        m_pos += w.size();
        return true;
    }
    qsizetype pos() const { return m_pos; }
    void setPos(qsizetype p) { m_pos = p; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// 0 for am, 12 for pm, -1 for neither.
int scanAmPm(Scanner &sc)
{
    const QLocale locale;
    if (sc.word(locale.amText()) || sc.word(QStringLiteral("AM")))
        return 0;
    if (sc.word(locale.pmText()) || sc.word(QStringLiteral("PM")))
        return 12;
    return -1;
}

bool scanTime(Scanner &sc, QTime &time)
{
    int base = scanAmPm(sc);
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!sc.number(hour))
        return false;
    if (sc.ch(QLatin1Char(':'))) {
        if (!sc.number(minute))
            return false;
        if (sc.ch(QLatin1Char(':')) && !sc.number(second))
            return false;
    }
    if (base < 0)
        base = scanAmPm(sc);
    if (base >= 0) {
        // With am or pm the hour must be 1 to 12: 12 AM gives 12 % 12 + 0 = 0, 12 PM gives 12 and
        // 9 PM gives 21.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + base;
    }
    time = QTime(hour, minute, second);
    return time.isValid();
}

bool scanDate(Scanner &sc, int currentYear, QDate &date)
{
    const QChar sep = QLatin1Char('/');
    int a = 0;
    int b = 0;
    if (!sc.number(a) || !sc.ch(sep) || !sc.number(b))
        return false;
    int year = currentYear;
    if (sc.ch(sep)) {
        int digits = 0;
        if (!sc.number(year, &digits))
            return false;
        // The count of digits decides, not the value: "021" has three and stays the year 21.
        if (digits <= 2)
            year = ExpandTwoDigitYear(year, currentYear);
    }
    date = __global_usa ? QDate(year, a, b) : QDate(year, b, a);
    return date.isValid();
}

}

// With currentYear 2024, 21 gives 2000 + 21 = 2021 and 85 gives 1900 + 85 = 1985.
int ExpandTwoDigitYear(int yy, int currentYear)
{
    const int century = currentYear / 100 * 100;
    return yy <= 30 ? century + yy : century - 100 + yy;
}

std::optional<QTime> ReadRegionalTime(QStringView text)
{
    Scanner sc(text);
    QTime time;
    if (scanTime(sc, time) && sc.atEnd())
        return time;
    return std::nullopt;
}

std::optional<RegionalDateTime> ReadRegionalDateTime(QStringView text, int currentYear)
{
    RegionalDateTime out{QDate(), QTime(0, 0)};
    Scanner sc(text);
    // "9:30" fails here for want of a slash and is left to the second try, which starts again from
    // position 0.
    if (scanDate(sc, currentYear, out.date) && (sc.atEnd() || (scanTime(sc, out.time) && sc.atEnd())))
        return out;

    out = RegionalDateTime{QDate(), QTime(0, 0)};
    sc.setPos(0);
    if (scanTime(sc, out.time) && (sc.atEnd() || (scanDate(sc, currentYear, out.date) && sc.atEnd())))
        return out;
    return std::nullopt;
}

namespace {

QString twelveHour(QTime t, bool padHour, const QString &am, const QString &pm)
{
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    // The am or pm text goes in last, so a percent sign in it cannot be taken for a marker.
    return QStringLiteral("%1:%2 %3")
        .arg(h12, padHour ? 2 : 1, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? am : pm);
}

}

QString TwelveHourText(QTime t, bool padHour)
{
    return twelveHour(t, padHour, QStringLiteral("am"), QStringLiteral("pm"));
}

QString RegionalClockText(QTime t, bool padHour)
{
    const QLocale region;
    if (region.language() == QLocale::C)
        return TwelveHourText(t, padHour);
    // An 'a' in Qt's time pattern belongs to its am/pm marker; without one the region keeps a
    // 24-hour clock.
    if (!region.timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive))
        return t.toString(padHour ? QStringLiteral("HH:mm") : QStringLiteral("H:mm"));
    const QString am = region.amText(), pm = region.pmText();
    if (am.isEmpty() || pm.isEmpty())
        return TwelveHourText(t, padHour);
    return twelveHour(t, padHour, am, pm);
}

QString TypedTimeText(QTime t)
{
    return Pref24hour ? t.toString(QStringLiteral("HH:mm")) : TwelveHourText(t, false);
}
