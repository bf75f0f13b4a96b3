/*
 * Holds the import's rules on plain values, with no database or screen: splitting a planner order
 * id into job and day, checking the window settings, and working out a delivery window.
 * WindowModeProblem and DeliveryWindow look at the modes in the same order, sized windows before
 * cut-off windows, and must keep doing so, since the second relies on bounds the first has
 * accepted.
 */
#include "manifests/PtvRules.h"

#include "link/JobDay.h"
#include "manifests/ManifestRecords.h"

#include <QRegularExpression>

#include <limits>

namespace PtvRules {

namespace {

// A sign is allowed so that "-5" counts as a number and is reported as naming no job, instead of
// the row being passed over in silence.
bool WholeNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(text).hasMatch();
}

bool IsTimeOfDay(int hhmm)
{
    // The last two digits are minutes: 1259 passes and 1260 does not.
    return hhmm >= 0 && hhmm <= 2359 && hhmm % 100 < 60;
}

QString Hhmm(int hhmm)
{
    return QStringLiteral("%1").arg(hhmm, 4, 10, QLatin1Char('0'));
}

QString BoundsProblem(const char *what, int start, int finish)
{
    if (!IsTimeOfDay(start) || !IsTimeOfDay(finish) || start >= finish)
        return QStringLiteral("the %1 %2 to %3 is no part of a day").arg(QLatin1String(what), Hhmm(start), Hhmm(finish));
    return QString();
}

}

// "X_1234_20240305" gives book 1234 and the date 2024, 3, 5. Text after a third "_" stays in the
// date part, which is then no whole number, so the result is none without a problem.
std::optional<OrderId> ParseOrderId(const QString &id, QString *problem)
{
    const qsizetype first = id.indexOf(QLatin1Char('_'));
    const qsizetype second = first < 0 ? -1 : id.indexOf(QLatin1Char('_'), first + 1);
    if (second < 0)
        return std::nullopt;
    const QString bookText = id.mid(first + 1, second - first - 1);
    const QString dateText = id.mid(second + 1);
    if (!WholeNumber(bookText) || !WholeNumber(dateText))
        return std::nullopt;
    bool bookOk = false, dateOk = false;
    const qlonglong book = bookText.toLongLong(&bookOk);
    const qlonglong date = dateText.toLongLong(&dateOk);
    // The date is bounded before it is narrowed to int, and a year of 0 makes the day invalid
    // below.
    const int year = dateOk && date > 0 && date <= 99991231 ? int(date / 10000) : 0;
    const QDate day = year > 1900 ? QDate(year, int(date / 100 % 100), int(date % 100)) : QDate();
    if (!bookOk || book < 1 || book > std::numeric_limits<int>::max() || !day.isValid()) {
        if (problem)
            *problem = QStringLiteral("the order id \"%1\" names no job and day").arg(id);
        return std::nullopt;
    }
    return OrderId{int(book), JobDayFromDate(day)};
}

QString WindowModeProblem(const WindowMode &m)
{
    if (m.mins > 0)
        return BoundsProblem("delivery day", m.opentime, m.closetime);
    if (m.st > 0 || m.ft > 0) {
        const QString before = BoundsProblem("window before the cut-off", m.st, m.ft);
        return before.isEmpty() ? BoundsProblem("window after the cut-off", m.opentime, m.closetime) : before;
    }
    return QString();
}

Window DeliveryWindow(const QDateTime &planned, const WindowMode &m)
{
    Window w;
    if (!WindowModeProblem(m).isEmpty())
        return w;
    const int t = HHMMOf(planned.time());
    if (m.mins > 0) {
        // In minutes from midnight, so a window planned late runs on past
        // midnight instead of wrapping round to the morning.
        const int open = GetMins(m.opentime), close = GetMins(m.closetime);
        // Cut to the length of the day, which is what lets both moves below keep the window inside
        // its bounds.
        const int mins = std::min(m.mins, close - open);
        int start = GetMins(t);
        int finish = start + mins;
        // With size 120 and rounding 30, a start at minute 620 gives 600 to 720. With size 20,
        // minute 605 rounds to 600 and 600, an empty window, so the finish becomes 620.
        if (m.roundTo > 0) {
            start -= start % m.roundTo;
            finish -= finish % m.roundTo;
            if (finish <= start)
                finish = start + mins;
        }
        if (start < open) {
            start = open;
            finish = open + mins;
        }
        // With a close of 1080 and size 120, a start at 1050 would finish at 1170 and is moved to
        // 960 to 1080.
        if (finish > close) {
            finish = close;
            start = close - mins;
        }
        w.dws = AddMinutes(start);
        w.dwf = AddMinutes(finish);
        w.set = true;
    } else if (m.st > 0 || m.ft > 0) {
        // In this mode roundTo is a time of day, not minutes. With 1200, a job planned at 1159
        // gets st to ft and one at 1200 the later window.
        if (t < m.roundTo) {
            w.dws = m.st;
            w.dwf = m.ft;
        } else {
            w.dws = m.opentime;
            w.dwf = m.closetime;
        }
        w.set = true;
    }
    return w;
}

bool Ignored(const QString &service, const QStringList &ignoreList)
{
    // Only the service is trimmed; the codes are compared as the list holds them.
    for (const QString &code : ignoreList)
        if (code.compare(service.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ImportName(const QString &tourName, const QString &driver)
{
    return tourName + QLatin1Char(' ') + driver;
}

}
