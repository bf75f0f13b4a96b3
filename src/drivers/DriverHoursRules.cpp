/*
 * Holds the calculations behind the driver hours page: minutes, pay, totals, chart placement,
 * stops, and the checking and planning of typed entries. ReadHoursBatch turns server records into
 * entries with their pay already worked out, which HoursCell shows and ComputeTotals adds up.
 * Jobs, shifts and stops share the ChartItem type, so one set of functions sorts, compares and
 * labels them. For typed times, CheckAdd finds a reason to refuse and PlanAdd builds the elements
 * to send; both place times through HoursAfterStart, so they agree on shifts past midnight.
 */
#include "drivers/DriverHoursRules.h"

#include "drivers/CompletedWorkRules.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QStringList>

#include <pugixml.hpp>

#include <algorithm>

namespace driverhours {

Currency HourlyPay(int minutes, const QString &basis, int hourlyCents)
{
    // Only the basis "H" is paid by the hour; any other leaves the pay at its default.
    if (basis.trimmed().compare(u"H", Qt::CaseInsensitive) != 0)
        return {};
    // Multiplies before dividing so that part hours count, and in 64 bits so that the product
    // cannot overflow an int. 90 minutes at 2550 cents is 229500, divided by 60 is 3825 cents.
    return Currency::fromCents(std::int64_t(minutes) * hourlyCents).dividedBy(60);
}

QString CarriedWords(const QString &fault, int signature)
{
    const QString report = fault.trimmed();
    // Each part is added only when present, so an entry with neither gives an empty string, and
    // the joining "and" appears only between two.
    QStringList carried;
    if (!report.isEmpty())
        carried << QStringLiteral("a fault report (\"%1\")").arg(report);
    if (signature > 0)
        carried << QStringLiteral("a signature");
    return carried.join(QStringLiteral(" and "));
}

QString CarriedWords(const TDrHours &h)
{
    return CarriedWords(h.fault, h.dhSig);
}

HoursBatch ReadHoursBatch(const pugi::xml_node &drhours, const QString &basis, int hourlyCents)
{
    HoursBatch batch;
    // A missing element or another status leaves success false with no records, which ends the
    // search in SearchHours.
    if (!drhours || XMLGetNodeString(drhours, u"status").compare(u"Success", Qt::CaseInsensitive) != 0)
        return batch;
    batch.success = true;
    for (pugi::xml_node r = XMLFirstElement(drhours); r; r = XMLNextElement(r)) {
        if (!XMLNameIs(r, u"record"))
            continue;
        // SearchHours compares this count with the batch size it asked for, so it covers every
        // record, including those later dropped as repeats.
        ++batch.records;
        TDrHours h;
        h.start = XMLGetNodeDateTime(r, u"start");
        h.finish = XMLGetNodeDateTime(r, u"finish");
        h.rego = XMLGetNodeString(r, u"rego");
        h.dhBreak = XMLGetNodeInteger(r, u"break");
        h.dhSig = XMLGetNodeInteger(r, u"signo");
        h.fault = XMLGetNodeString(r, u"faults");
        // An entry without a valid start and finish has no length, so its pay keeps the default.
        if (const std::optional<int> m = EntryMinutes(h.start, h.finish))
            h.pay = HourlyPay(*m, basis, hourlyCents);
        batch.entries.push_back(std::move(h));
    }
    return batch;
}

std::optional<int> EntryMinutes(const QDateTime &start, const QDateTime &finish)
{
    if (!start.isValid() || !finish.isValid())
        return std::nullopt;
    const QTime s = start.time(), f = finish.time();
    // Works on whole clock minutes and ignores seconds. A shift from 22:00 to 02:30 filed under
    // one date gives 150 - 1320 = -1170, and adding a day below makes it 270. When the finish
    // carries the next date, the day difference already adds the 1440.
    int minutes = int(start.date().daysTo(finish.date())) * 1440 + (f.hour() * 60 + f.minute()) - (s.hour() * 60 + s.minute());
    // The server files a shift past midnight under its start's day.
    while (minutes < 0)
        minutes += 1440;
    return minutes;
}

QString MinutesText(int minutes)
{
    // The hour form starts at 61, so 60 stays "60" while 61 becomes "1:01" and 90 becomes "1:30".
    if (minutes >= 61)
        return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return QString::number(minutes);
}

QString BreakText(int minutes)
{
    // No break shows as a blank cell, where MinutesText alone would print "0".
    return minutes <= 0 ? QString() : MinutesText(minutes);
}

QString HoursHeading(int column)
{
    static const char *const headings[HoursColumnCount] = {"Start Time", "End Time", "Rego", "Minutes", "Break",
                                                           "Hourly Pay"};
    return column >= 0 && column < HoursColumnCount ? QString::fromLatin1(headings[column]) : QString();
}

QString HoursCell(const TDrHours &h, int column, const QString &basis)
{
    switch (column) {
    case HColStart: return h.start.isValid() ? h.start.toString(QStringLiteral("HH:mm")) : QString();
    case HColEnd: return h.finish.isValid() ? h.finish.toString(QStringLiteral("HH:mm")) : QString();
    case HColRego: return h.rego;
    case HColMinutes: {
        const std::optional<int> m = EntryMinutes(h.start, h.finish);
        return m ? MinutesText(*m) : QString();
    }
    case HColBreak: return BreakText(h.dhBreak);
    case HColPay:
        // The cell stays blank, rather than showing a zero amount, for other pay bases and for
        // shifts not yet finished.
        return basis.trimmed().compare(u"H", Qt::CaseInsensitive) == 0 && h.finish.isValid() ? PrintDollar(h.pay)
                                                                                             : QString();
    default: return QString();
    }
}

ChartItem HoursChartItem(const TDrHours &h)
{
    ChartItem item;
    item.kind = ChartKind::Hours;
    item.job.time = h.start;
    // The start is also stored as time_p because SortChart compares that field and ChartFrom
    // prefers it.
    item.job.time_p = h.start;
    item.job.time_c = h.finish;
    return item;
}

ChartItem StopChartItem(const QDateTime &first, const QDateTime &last)
{
    ChartItem item;
    item.kind = ChartKind::Stop;
    item.job.time = first;
    item.job.time_p = first;
    item.job.time_c = last;
    return item;
}

QDateTime ChartFrom(const ChartItem &item)
{
    // The pickup time wins, and the job's general time stands in when there is none; ChartTo falls
    // back in the same way from time_c to time_pod.
    return item.job.time_p.isValid() ? item.job.time_p : item.job.time;
}

QDateTime ChartTo(const ChartItem &item)
{
    return item.job.time_c.isValid() ? item.job.time_c : item.job.time_pod;
}

void SortChart(std::vector<ChartItem> &items)
{
    // Orders by pickup, then by completion. The stable sort keeps items with equal times in the
    // order they were given.
    std::stable_sort(items.begin(), items.end(), [](const ChartItem &a, const ChartItem &b) {
        if (a.job.time_p != b.job.time_p)
            return a.job.time_p < b.job.time_p;
        return a.job.time_c < b.job.time_c;
    });
}

bool SameChart(const std::vector<ChartItem> &a, const std::vector<ChartItem> &b)
{
    const auto same = [](const ChartItem &x, const ChartItem &y) {
        if (x.kind != y.kind || x.job.book != y.job.book || x.job.bday != y.job.bday || x.speed != y.speed
            || ChartFrom(x) != ChartFrom(y) || ChartTo(x) != ChartTo(y) || x.job.chg != y.job.chg || x.job.pay != y.job.pay)
            return false;
        // Compares the fixed columns by their shown text, which also catches changes in client,
        // places and rate. The hour columns need no check here, as the start and end times are
        // compared above.
        for (int c = 0; c < CColFirstHour; ++c)
            if (ChartCell(x, c) != ChartCell(y, c))
                return false;
        return true;
    };
    // With both end iterators given, lists of different length compare as unequal without a
    // separate size check.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

QString ChartHeading(int column)
{
    static const char *const fixed[CColFirstHour] = {"Client", "From", "To", "Rate", "Speed"};
    if (column >= 0 && column < CColFirstHour)
        return QString::fromLatin1(fixed[column]);
    // Each hour column is headed by its distance from the first one, so the third hour column
    // reads two hours after ChartFirstHour.
    if (column >= CColFirstHour && column < ChartColumnCount)
        return QStringLiteral("%1:00").arg(ChartFirstHour + column - CColFirstHour);
    return QString();
}

QString ChartCell(const ChartItem &item, int column)
{
    // Shift and stop rows carry a label in the client column and nothing in the other fixed
    // columns.
    if (item.kind != ChartKind::Job)
        return column == CColClient ? QString::fromLatin1(item.kind == ChartKind::Hours ? " Dr Hrs" : " Stop") : QString();
    switch (column) {
    case CColClient: return item.job.client;
    case CColFrom: return item.job.fromsub;
    case CColTo: return item.job.tosub;
    case CColRate: return completedwork::RateText(item.job.rate, item.job.bflags);
    case CColSpeed: return item.speed > 0 ? QString::number(item.speed) : QString();
    default: return QString();
    }
}

int ChartOffset(const QTime &t, int hourWidth)
{
    // Earlier hours fall in the first column, later ones as the hour after the last.
    const int hour = std::clamp(t.hour(), ChartFirstHour, ChartLastHour + 1);
    // Multiplies before dividing to keep the fraction: with a width of 40, 45 minutes give 1800 /
    // 60 = 30, whereas 45 / 60 would be 0. Only the hour is clamped, so the minutes still count
    // for a time outside the range.
    return (hour - ChartFirstHour) * hourWidth + t.minute() * hourWidth / 60;
}

ChartLabels ChartLabelPlaces(int x1, int x2, int fromWidth, int toWidth)
{
    constexpr int inset = 2, gap = 2;
    const int from = x1 + inset;
    const int afterFrom = from + fromWidth + gap;
    const int insideEnd = x2 - inset - toWidth;
    // The second label goes inside the bar's end if it clears the first, else beyond it. For a bar
    // from 100 to 200 with widths 30 and 40, the first starts at 102 and the second at 158. If the
    // bar ends at 150, the inside place 108 would overlap the first label, which needs room up to
    // 134, so the second moves to 152.
    return {from, insideEnd >= afterFrom ? insideEnd : std::max(x2 + inset, afterFrom)};
}

int MinutesBetween(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    // The order of the two times does not matter, and part minutes are dropped: 119 seconds count
    // as 1.
    return int(qAbs(a.secsTo(b)) / 60);
}

std::vector<std::pair<QDateTime, QDateTime>> StopRuns(const std::vector<ChartPosition> &positions, int minMinutes)
{
    std::vector<std::pair<QDateTime, QDateTime>> runs;
    size_t i = 0;
    while (i < positions.size()) {
        if (!positions[i].stop) {
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < positions.size() && positions[last + 1].stop)
            ++last;
        // A run is measured from its first to its last stopped position, not to the next moving
        // one. Stops at 9:00, 9:05 and 9:12 last 12 minutes and pass a minimum of 10; a lone stop
        // counts as 0. The positions are expected in time order, since the pair is taken as they
        // stand.
        if (MinutesBetween(positions[last].t, positions[i].t) >= minMinutes)
            runs.emplace_back(positions[i].t, positions[last].t);
        i = last + 1;
    }
    return runs;
}

int AverageSpeed(const std::vector<ChartPosition> &positions, const QDateTime &pickup, const QDateTime &completion)
{
    long long total = 0;
    int count = 0;
    for (const ChartPosition &p : positions) {
        // Standing positions are left out so they don't pull the average down, and both end times
        // are included. Speeds 40, 0 and 55 give 95 / 2, cut to 47.
        if (p.speed > 0 && p.t >= pickup && p.t <= completion) {
            total += p.speed;
            ++count;
        }
    }
    return count > 0 ? int(total / count) : 0;
}

HoursTotals ComputeTotals(const std::vector<const TListJob *> &chartJobs, const std::vector<TDrHours> &entries)
{
    HoursTotals t;
    const auto widen = [&t](const QDateTime &d) {
        if (!d.isValid())
            return;
        if (!t.earliest.isValid() || d < t.earliest)
            t.earliest = d;
        if (!t.latest.isValid() || d > t.latest)
            t.latest = d;
    };
    for (const TListJob *j : chartJobs) {
        if (!j)
            continue;
        t.charge += j->chg;
        t.pay += j->pay;
        // Every listed job adds its charge and pay, but only one with a positive number is
        // counted.
        if (j->book > 0)
            ++t.jobs;
        widen(j->time_p);
        widen(j->time_c);
    }
    for (const TDrHours &h : entries) {
        // An unfinished entry adds neither time nor pay.
        if (!h.finish.isValid())
            continue;
        t.totalTime += MinutesBetween(h.finish, h.start);
        t.totalHourly += h.pay;
    }
    // This is the span from the first to the last job time, gaps included; the hours entries do
    // not widen it. With no valid job times it is 0.
    t.totalMins = MinutesBetween(t.latest, t.earliest);
    return t;
}

namespace {

bool HoursTimeSet(const QTime &t)
{
    // Midnight counts as not filled in, the same as an invalid time.
    return t.isValid() && t != QTime(0, 0);
}

// A time typed on the page as a moment of the shift: one before the start
// belongs to the next day, the shift running past midnight.
QDateTime HoursAfterStart(const QDateTime &start, const QTime &t)
{
    QDateTime d(start.date(), t);
    // With a start of 22:00, a typed 02:30 moves to the next day and 23:00 stays. A time equal to
    // the start stays on the same day.
    if (d < start)
        d = d.addDays(1);
    return d;
}

}

AddPlan PlanAdd(const QDate &day, const AddTimes &typed, bool finishTyped)
{
    const auto set = HoursTimeSet;
    const QDateTime start(day, typed.start.isValid() ? typed.start : QTime(0, 0));
    const auto after = [&start](const QTime &t) { return HoursAfterStart(start, t); };
    AddPlan plan;
    const bool breakStartSet = set(typed.breakStart), breakFinishSet = set(typed.breakFinish);
    const bool noBreakTimes = !typed.breakStart.isValid() && !typed.breakFinish.isValid();
    // With neither break time given, the plan also asks for the entry at this start to be deleted
    // before the new one is added.
    if (noBreakTimes) {
        plan.deleteFirst = true;
        plan.deleteStart = start;
    }
    // Stays invalid when no finish was typed, and AddHours then leaves the attribute out.
    const QDateTime finish = finishTyped && typed.finish.isValid() ? after(typed.finish) : QDateTime();
    // A full break splits the shift in two: 08:00 to 16:00 with a break from 12:00 to 12:30
    // becomes 08:00 to 12:00 and 12:30 to 16:00, without break text. Otherwise one element carries
    // the break as text.
    if (breakStartSet && breakFinishSet) {
        plan.elements.push_back({start, after(typed.breakStart), typed.rego, QString(), false});
        plan.elements.push_back({after(typed.breakFinish), finish, typed.rego, QString(), false});
    } else {
        plan.elements.push_back({start, finish, typed.rego, typed.breakText, true});
    }
    return plan;
}

bool FinishBeforeStart(const AddTimes &typed, bool finishTyped)
{
    // Compares clock times only, so 22:00 to 02:30 is true: the case HoursAfterStart moves to the
    // next day. Equal times give false.
    return finishTyped && typed.start.isValid() && typed.finish.isValid() && typed.finish < typed.start;
}

AddRefusal CheckAdd(const QDate &day, const AddTimes &typed, bool finishTyped, qint64 breakMinutes)
{
    if (!typed.start.isValid())
        return {AddField::Start, QStringLiteral("Enter the time the driver started.")};
    const QDateTime start(day, typed.start);
    const QDateTime finish = finishTyped && typed.finish.isValid() ? HoursAfterStart(start, typed.finish) : QDateTime();
    if (finish.isValid() && breakMinutes > 0) {
        const qint64 shift = start.secsTo(finish) / 60;
        // A break as long as the shift still passes; only a longer one is refused.
        if (breakMinutes > shift)
            return {AddField::Break, QStringLiteral("The break of %1 minutes is longer than the shift of %2 minutes.")
                                         .arg(breakMinutes)
                                         .arg(shift)};
    }
    if (HoursTimeSet(typed.breakStart) && HoursTimeSet(typed.breakFinish)) {
        // Both ends are placed relative to the start before they are compared, so a break from
        // 23:30 to 00:15 in a shift from 22:00 is in order, although its clock times run
        // backwards.
        const QDateTime from = HoursAfterStart(start, typed.breakStart);
        const QDateTime to = HoursAfterStart(start, typed.breakFinish);
        if (to <= from)
            return {AddField::BreakFinish, QStringLiteral("The break must finish after it starts.")};
        if (finish.isValid() && to > finish)
            return {AddField::BreakFinish, QStringLiteral("The break must finish by the end of the shift.")};
    }
    return {};
}

int RosteredStartValue(const QTime &t)
{
    // Packs the time as hours and minutes in decimal digits: 7:05 becomes 705. An invalid time
    // gives 0, the same value as midnight.
    return t.isValid() ? t.hour() * 100 + t.minute() : 0;
}

}
