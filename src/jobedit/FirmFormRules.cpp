/*
 * Works out what the firm forms show and change in a job, without touching widgets or sending
 * requests. Time helpers turn typed text into date-times and minutes, and text helpers format
 * quantities, margins and the change note. The firmlegs functions edit the stop list in place. The
 * two Fill functions take the typed boxes and return a normalised copy with its totals;
 * SetTimeLineQuantities can then write such totals into the job's time lines.
 */
#include "jobedit/FirmFormRules.h"

#include <cmath>
#include <cstdlib>

#include "jobedit/ChangeNote.h"
#include "jobs/TCustomer.h"
#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "link/Numbers.h"
#include "link/ZELTools.h"

namespace {

// A set lacking either time counts as 0 and its break is ignored. The span is taken without sign
// and cut to whole minutes: 08:00 to 16:30 is 510, less a break of 30 gives 480. A break longer
// than the span gives a negative result.
int setMinutes(const TimeSet &s)
{
    if (!s.start.isValid() || !s.finish.isValid())
        return 0;
    return int(std::llabs(s.start.secsTo(s.finish)) / 60) - s.breakMinutes;
}

}

int WorkedMinutes(const TimeSet &first, const TimeSet &second)
{
    return setMinutes(first) + setMinutes(second);
}

QDateTime ComposeJobTime(const QDate &day, const QString &hhnn, int second)
{
    const QString t = hhnn.trimmed();
    if (t.isEmpty() || !day.isValid())
        return QDateTime();
    // The edits hold what the time check wrote back ("8:00 am") or what was typed.
    const QTime time = ValidTimeFromString(t);
    if (!time.isValid())
        return QDateTime();
    // Only the hour and minute come from the text; the caller's second replaces whatever the text
    // held.
    return QDateTime(day, QTime(time.hour(), time.minute(), second));
}

QString BroxTimeText(const QDateTime &t)
{
    if (!t.isValid())
        return QStringLiteral("301218990000");
    return t.toString(QStringLiteral("ddMMyyyyHHmm"));
}

Currency WithGst(const Currency &charge, double gstValue)
{
    return charge + GstAt(charge, gstValue);
}

QString MarginText(const Currency &totalCharge, const Currency &totalPay)
{
    // A zero charge would be a division by zero below. A charge of 200 with pay of 150 gives 50 /
    // 200, shown as "25.00%"; pay above the charge gives a negative margin.
    if (totalPay.isZero() || totalCharge.isZero())
        return QString();
    const double margin = (totalCharge - totalPay).toDouble() / totalCharge.toDouble() * 100.0;
    return QString::asprintf("%.2f%%", margin);
}

bool DiffersNoCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) != 0;
}

namespace {

// A stop made by an insertion: the place and the goods stay, the record of
// the visit goes.
TStop newStopFrom(const TStop &from)
{
    TStop s = from;
    s.SAddress.clear();
    s.SPODName.clear();
    s.SPODTime = QDateTime();
    s.SSigId = 0;
    s.SArrive = s.SLeave = QDateTime();
    s.NArrive = s.NLeave = QDateTime();
    s.StopDone = QDateTime();
    // The id belongs to the stop copied from, and two stops must not share it.
    s.stopid = 0;
    return s;
}

// Later lines keep their amounts, and the first line keeps its code and quantity.
void clearFirstLineAmounts(TStop &s)
{
    if (s.SServices.empty())
        return;
    TService &l = s.SServices.front();
    l.charge = l.scharge = l.gst = l.dpay = l.levy = l.levygst = Currency();
}

// Whole minutes of a typed number; 0 when it is none.
int wholeNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

}

QString FirmQuantityText(QChar basis, const Currency &qty, bool hoursAndMinutes)
{
    const double q = qty.toDouble();
    switch (basis.toUpper().unicode()) {
    case '$':
    case 'E':
        return QString::asprintf("%.2f", q);
    case 'D':
    case 'K':
        return QString::asprintf("%.2f km", q);
    case 'G':
        return QString::asprintf("%.2f gm", q);
    case 'H':
    case 'M':
    case 'T': {
        // The fraction is dropped, not rounded: 65.75 is 65 minutes, shown as "1:05" or "65 min".
        const int minutes = int(qty.raw() / Currency::Scale);
        if (hoursAndMinutes)
            return QString::asprintf("%d:%.2d", minutes / 60, minutes % 60);
        return QString::asprintf("%d min", minutes);
    }
    case 'P':
        // No pieces shows as blank, unlike the other bases, which show their zero.
        return q > 0 ? QString::asprintf("%.0f pcs", q) : QString();
    case 'W':
        return QString::asprintf("%.2f kg", q);
    default:
        return QString::asprintf("%.2f", q);
    }
}

// Stops and lines are compared by position, not by stop id. Inserting X into A, B, C to make A, X,
// B, C therefore reports one added leg and also compares B with X and C with B. Each entry ends in
// a carriage return.
QString FirmChangeNoteText(const TZELJob &oldJob, const TZELJob &newJob)
{
    QString t = QStringLiteral("Job modified from desmarin\r");
    const int oldStops = int(oldJob.Stops.size()), newStops = int(newJob.Stops.size());
    if (newStops > oldStops)
        t += QString::asprintf("Added %d legs\r", newStops - oldStops);
    else if (newStops < oldStops)
        t += QString::asprintf("Deleted %d legs\r", oldStops - newStops);
    if (newJob.reqTimeChanged.isValid())
        t += QStringLiteral("Changed the ready time of the job\r");
    // Only positions that both jobs have are compared; the surplus is covered by the added or
    // deleted count above.
    for (int i = 0; i < qMin(oldStops, newStops); ++i) {
        const TStop &o = oldJob.Stops[std::size_t(i)];
        const TStop &n = newJob.Stops[std::size_t(i)];
        // The boxes write every line back with its line feed; blank lines at
        // the end are no change.
        if (DiffersNoCase(StripTrailingReturns(o.SAddress), StripTrailingReturns(n.SAddress)))
            t += QString::asprintf("Changed address of stop %d\r", i + 1);
        if (DiffersNoCase(o.SSuburb, n.SSuburb))
            t += QString::asprintf("Changed suburb of stop %d\r", i + 1);
        const std::size_t lines = qMin(o.SServices.size(), n.SServices.size());
        for (std::size_t j = 0; j < lines; ++j) {
            const TService &os = o.SServices[j], &ns = n.SServices[j];
            // A changed code hides a changed quantity on the same line, since quantities of two
            // different services do not compare.
            if (DiffersNoCase(os.Code, ns.Code))
                t += QStringLiteral("Changed service on leg %1 from %2 to %3\r").arg(i + 1).arg(os.Code, ns.Code);
            else if (os.qty != ns.qty)
                t += QStringLiteral("Changed quantity on leg %1 rate %2 from %3 to %4\r")
                         .arg(i + 1)
                         .arg(ns.Code)
                         .arg(os.qty.toDouble(), 0, 'f', 2)
                         .arg(ns.qty.toDouble(), 0, 'f', 2);
        }
    }
    return t;
}

namespace firmlegs {

// The caller must pass an L for which stop L + 1 exists; this holds for the three insertions, and
// none of them checks it.
void AddStopBefore(TZELJob &job, int L, bool clearFirstAmounts)
{
    TStop made = newStopFrom(job.Stops[std::size_t(L + 1)]);
    // Done before the lines may move to the old pickup below, so the cleared amounts go along with
    // them.
    if (clearFirstAmounts && L == 0)
        clearFirstLineAmounts(made);
    job.Stops.insert(job.Stops.begin() + L, std::move(made));
    // Before the pickup: the old pickup becomes a drop and needs the lines.
    if (L == 0 && job.Stops[1].SServices.empty()) {
        // With pickup P and drop D, the list is now new, P, D, and the new stop holds a copy of
        // D's lines. They move to P, which leaves the new pickup without lines.
        job.Stops[1].SServices = std::move(job.Stops[0].SServices);
        // A moved-from vector may hold anything valid, so it is emptied explicitly.
        job.Stops[0].SServices.clear();
    }
}

// The new stop goes in front of stop L + 1 and takes a copy of all its lines, while the old stop
// keeps just its first. With three lines, the new stop has three and the old one.
void AddStopBetween(TZELJob &job, int L, bool clearFirstAmounts)
{
    TStop made = newStopFrom(job.Stops[std::size_t(L + 1)]);
    TStop &old = job.Stops[std::size_t(L + 1)];
    // Must come after the copy above, or the new stop would lose the extra lines too. The
    // reference `old` is no longer valid once the insert below has run.
    if (old.SServices.size() > 1)
        old.SServices.resize(1);
    if (clearFirstAmounts)
        clearFirstLineAmounts(made);
    job.Stops.insert(job.Stops.begin() + L + 1, std::move(made));
}

void AddStopAfter(TZELJob &job, int L, const TCustomer *customer, bool clearFirstAmounts)
{
    TStop made;
    made.AssignPrimaryServiceOnly(job.Stops[std::size_t(L + 1)], customer);
    // Runs after the assignment so that any visit record or stop id it brought over is cleared as
    // well.
    made = newStopFrom(made);
    if (clearFirstAmounts)
        clearFirstLineAmounts(made);
    // Stop L + 1 may be the last one; L + 2 is then the end of the list, which insert accepts.
    job.Stops.insert(job.Stops.begin() + L + 2, std::move(made));
}

}

// Checks the four time boxes first and changes nothing if one is refused. The driver's side is
// then worked out before the customer's, because driver times fill empty customer boxes. Driver
// times of 90 and 30 minutes with both customer boxes empty give 120 for each total.
OGUTimesOutcome FillOGUJobTimes(const OGUJobTimes &typed)
{
    OGUTimesOutcome out;
    out.shown = typed;
    const std::pair<QString OGUJobTimes::*, const char *> boxes[] = {
        {&OGUJobTimes::cTravel, "Customer Job Time"},
        {&OGUJobTimes::cReturn, "Customer Return Time"},
        {&OGUJobTimes::drTravel, "Driver Job Time"},
        {&OGUJobTimes::drReturn, "Driver Return Time"}};
    // Each time adds into the line's time: past a day it is asked about on
    // saving, past a week refused here.
    for (const auto &[box, name] : boxes)
        if (const MinutesReading m = ReadMinutesAs(typed.*box, QString::fromLatin1(name), DurationBound::LineTime); !m.ok()) {
            out.refused = box;
            out.error = m.error;
            return out;
        }
    // Every box reads: the typed ones were read above, the totals are the form's own.
    const auto minutes = [](const QString &t) { return SaturatedInt(ReadMinutes(t).value_or(0)); };
    OGUJobTimes &s = out.shown;
    // Taken from the typed copy, as the totals in `s` are overwritten below. A total that does not
    // read counts as 0.
    const int oldDriver = minutes(typed.drTotal), oldCustomer = minutes(typed.cTotal);

    int drTravel = 0, drReturn = 0;
    if (!typed.drTravel.isEmpty()) {
        drTravel = minutes(typed.drTravel);
        // Only an empty box is filled, so a typed zero for the customer stands. A driver time of
        // zero is not copied.
        if (s.cTravel.isEmpty() && drTravel > 0)
            s.cTravel = ShowHoursAndMinutes(drTravel);
        s.drTravel = ShowHoursAndMinutes(drTravel);
    }
    if (!typed.drReturn.isEmpty()) {
        drReturn = minutes(typed.drReturn);
        if (s.cReturn.isEmpty() && drReturn > 0)
            s.cReturn = ShowHoursAndMinutes(drReturn);
        s.drReturn = ShowHoursAndMinutes(drReturn);
    }
    out.driverTotal = drTravel + drReturn;
    s.drTotal = ShowHoursAndMinutes(out.driverTotal);

    int cTravel = 0, cReturn = 0;
    // Reads the shown copy, not the typed one, so that times filled in from the driver count in
    // the total.
    if (!s.cTravel.isEmpty()) {
        cTravel = minutes(s.cTravel);
        s.cTravel = ShowHoursAndMinutes(cTravel);
    }
    if (!s.cReturn.isEmpty()) {
        cReturn = minutes(s.cReturn);
        s.cReturn = ShowHoursAndMinutes(cReturn);
    }
    out.customerTotal = cTravel + cReturn;
    s.cTotal = ShowHoursAndMinutes(out.customerTotal);
    out.totalsChanged = out.customerTotal != oldCustomer || out.driverTotal != oldDriver;
    return out;
}

// Works like FillOGUJobTimes, but on four columns, and the typed boxes keep their text while the
// totals are written as plain minutes. Driver times 10, 20, 15, 30 with only a customer travel of
// 25 give totals of 75 and 80.
SollenOutcome FillSollenTimes(const SollenRow &driver, const SollenRow &customer)
{
    SollenOutcome out;
    out.driver = driver;
    out.customer = customer;
    const int oldDriver = wholeNumber(driver.total), oldCustomer = wholeNumber(customer.total);
    const std::pair<QString SollenRow::*, const char *> columns[] = {{&SollenRow::loading, "Loading Time"},
                                                                     {&SollenRow::travel, "Travel Time"},
                                                                     {&SollenRow::unloading, "Unloading Time"},
                                                                     {&SollenRow::ret, "Return Time"}};
    // The whole driver's row is checked before the customer's, which decides the box that is
    // reported when several are wrong.
    for (const bool isDriver : {true, false})
        for (const auto &[c, name] : columns) {
            const QString box =
                (isDriver ? QStringLiteral("Driver ") : QStringLiteral("Customer ")) + QLatin1String(name);
            if (const MinutesReading m = ReadMinutesAs((isDriver ? driver : customer).*c, box, DurationBound::LineTime); !m.ok()) {
                out.refused = c;
                out.refusedDriver = isDriver;
                out.error = m.error;
                return out;
            }
        }
    // Every typed box reads now.
    const auto minutes = [](const QString &t) { return SaturatedInt(ReadMinutes(t).value_or(0)); };
    for (const auto &[c, name] : columns) {
        const int d = minutes(out.driver.*c);
        // A box holding only spaces counts as empty here.
        if ((out.customer.*c).trimmed().isEmpty() && d > 0)
            out.customer.*c = QString::number(d);
    }
    for (const auto &[c, name] : columns) {
        out.driverTotal += minutes(out.driver.*c);
        out.customerTotal += minutes(out.customer.*c);
    }
    out.driver.total = QString::number(out.driverTotal);
    out.customer.total = QString::number(out.customerTotal);
    out.totalsChanged = out.driverTotal != oldDriver || out.customerTotal != oldCustomer;
    return out;
}

// The customer's minutes become the charged quantity and the driver's the `dqty`. True means that
// the stop has lines, even if none of them is a time line.
bool SetTimeLineQuantities(TZELJob &job, int customerMinutes, int driverMinutes)
{
    TStop *drop = job.GetStopNo(1);
    if (!drop || drop->SServices.empty())
        return false;
    for (TService &line : drop->SServices) {
        if (line.basis.toUpper() != QLatin1Char('T'))
            continue;
        line.qty = Currency::fromUnits(customerMinutes);
        line.dqty = Currency::fromUnits(driverMinutes);
    }
    return true;
}

// The order of the candidates is their priority, and only the date of the chosen one is used. With
// an invalid first and 3 May 09:00 second, a typed 14:20 becomes 3 May 14:20.
QDateTime StopTimeOnDay(const QTime &time, std::initializer_list<QDateTime> candidates)
{
    for (const QDateTime &c : candidates)
        if (c.isValid())
            return QDateTime(c.date(), time);
    return QDateTime(LocalToday(), time);
}
