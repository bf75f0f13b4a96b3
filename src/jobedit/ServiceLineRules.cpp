/*
 * Reads and shows the quantity on a service line, splits a typed amount into charge and GST, adds
 * up a job's lines and puts a newly picked rate on a line. The functions share no state: all but
 * ApplyRateToLine return their result by value, and that one changes the job passed in. The basis
 * letter it stores is of the kind that decides how a quantity is shown and read. SumJobTotals
 * gathers the raw sums that TotalsFor turns into displayed totals.
 */
#include "jobedit/ServiceLineRules.h"

#include "jobs/Gst.h"
#include "jobs/TCustomer.h"
#include "jobs/TZELJob.h"
#include "link/FieldRules.h"
#include "link/Figures.h"
#include "link/ZELTools.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {

QString twoDecimals(Currency qty, const char *unit)
{
    return ShowFigure(qty, 2) + QLatin1String(unit);
}

// Where '.' groups the digits ("1.500" in Germany), a time quantity with
// three digits after each point is a grouped number of minutes, not hours
// and minutes: hours and minutes have two digits of minutes at most.
std::optional<qint64> serviceQuantityGroupedMinutes(const QString &text)
{
    // Only the last group's length is checked here; ReadWholeFigure judges the text as a whole.
    // With no result, the caller reads the text as an ordinary time.
    if (QLocale().groupSeparator() != QLatin1String(".") || !text.contains(QLatin1Char('.')))
        return std::nullopt;
    if (text.section(QLatin1Char('.'), -1).size() != 3)
        return std::nullopt;
    const std::optional<qint64> minutes = ReadWholeFigure(text);
    if (!minutes || *minutes < 0)
        return std::nullopt;
    return minutes;
}

bool isTimeBasis(QChar basis)
{
    const QChar b = basis.toUpper();
    return b == QLatin1Char('T') || b == QLatin1Char('M') || b == QLatin1Char('H');
}

}

QuantityDisplay ServiceQuantityDisplay(QChar basis, Currency qty, bool usa)
{
    switch (basis.unicode()) {
    case '$':
    case 'E':
        return {QString(), false};
    case 'D':
    case 'K':
        return {twoDecimals(qty, usa ? " ml" : " km"), true};
    case 'G':
        return {twoDecimals(qty, usa ? " oz" : " gm"), true};
    case 'H':
    case 'M':
    case 'T':
        // Part minutes are dropped, not rounded: 90.75 shows as "90 min".
        return {QStringLiteral("%1 min").arg(qint64(std::floor(qty.toDouble()))), true};
    case 'P':
        return {twoDecimals(qty, " pcs"), true};
    case 'W':
        return {twoDecimals(qty, usa ? " lb" : " kg"), true};
    default:
        return {twoDecimals(qty, ""), true};
    }
}

QuantityEntry ParseServiceQuantity(const QString &text, QChar basis)
{
    QuantityEntry e;
    const QString trimmed = text.trimmed();
    // Empty input is no error: the entry goes back with its defaults.
    if (trimmed.isEmpty())
        return e;
    if (isTimeBasis(basis)) {
        // The minutes as the field shows them ("90 min"), or as typed: a
        // point here is always hours and minutes ("1.30" is 90).
        QString t = trimmed;
        // The grouped reading must come first. Where '.' groups digits, "1.500" becomes "1500"
        // here, so ReadMinutesAs no longer meets a point it would take for hours and minutes.
        if (const std::optional<qint64> grouped = serviceQuantityGroupedMinutes(trimmed))
            t = QString::number(*grouped);
        else if (t.endsWith(QLatin1String(" min"), Qt::CaseInsensitive))
            t.chop(4);
        const MinutesReading m =
            ReadMinutesAs(t, QStringLiteral("Quantity"), DurationBound::LineTime, DurationPoint::HoursAndMinutes);
        if (!m.ok()) {
            e.error = m.error;
            return e;
        }
        e.qty = Currency::fromUnits(*m.minutes);
        // The plain minutes are handed back only when the text differs from them: "1.30" gives
        // "90", while "90" leaves rewritten alone.
        if (trimmed != QString::number(*m.minutes))
            e.rewritten = QString::number(*m.minutes);
        return e;
    }
    // A unit may follow the figure: "2.5 kg".
    const FigureReading r = ReadFigureAs(trimmed.section(QLatin1Char(' '), 0, 0), QuantityRule(QStringLiteral("Quantity")));
    if (!r.ok())
        e.error = r.error;
    else
        e.qty = *r.value;
    return e;
}

GstSplit ChargeFromAmountEx(Currency ex, double gstValue)
{
    // Rounding comes first so that the GST is worked out on the very charge returned: 12.344 is
    // taxed as 12.34.
    ex = ex.rounded(2);
    return {ex, GstAt(ex, gstValue)};
}

// legStop is an index into job.Stops; if no stop has it, the leg sums gain nothing. Levies are
// summed for the whole job only.
JobTotals SumJobTotals(const TZELJob &job, int legStop)
{
    JobTotals t;
    for (std::size_t i = 0; i < job.Stops.size(); ++i) {
        for (const TService &line : job.Stops[i].SServices) {
            t.jobEx += line.charge;
            t.jobGst += line.gst;
            t.levy += line.levy;
            t.levyGst += line.levygst;
            if (int(i) == legStop) {
                t.legEx += line.charge;
                t.legGst += line.gst;
            }
        }
    }
    return t;
}

// The levy flag affects only the two totals. With charges of 100 plus 10 GST, a levy of 5 plus
// 0.50 and a leg of 60 plus 6, the totals are 105 and 115.50 with levy or 100 and 110 without, and
// the other legs come to 40 and 44 either way.
TotalsText TotalsFor(const JobTotals &t, bool includeFuelLevy)
{
    TotalsText s;
    s.totalEx = includeFuelLevy ? t.jobEx + t.levy : t.jobEx;
    s.totalInc = includeFuelLevy ? t.jobEx + t.jobGst + t.levy + t.levyGst : t.jobEx + t.jobGst;
    s.otherEx = t.jobEx - t.legEx;
    s.otherInc = t.jobEx + t.jobGst - t.legEx - t.legGst;
    s.fuelEx = t.levy;
    s.fuelInc = t.levy + t.levyGst;
    return s;
}

// Returns false when the stop is missing or the line already has this code, ignoring case; true
// means the line was rewritten.
bool ApplyRateToLine(TZELJob &job, int stopIndex, int row, const TCustomer &customer, const TRate &rate,
                     bool clearExtras, bool carryAddedDrop)
{
    TStop *stop = job.GetStopNo(stopIndex);
    if (!stop)
        return false;
    TService *line = stop->GetServNumber(row, true);
    if (line->Code.compare(rate.code, Qt::CaseInsensitive) == 0)
        return false;
    const QString oldCode = line->Code;
    // Looked up before the code is overwritten, since the old rate names the extra lines tied to
    // it. If the customer has no such rate, both clean-up steps below are skipped.
    const TRate *oldRate = customer.GetRate(oldCode);

    if (clearExtras && row == 0 && oldRate && !oldRate->nextchg.trimmed().isEmpty()) {
        const QString next = oldRate->nextchg.trimmed();
        // Starts at 1 so the main line is never removed, and stops after the first match, so a
        // second line with the same code stays.
        for (std::size_t j = 1; j < stop->SServices.size(); ++j) {
            if (stop->SServices[j].Code.trimmed().compare(next, Qt::CaseInsensitive) == 0) {
                stop->SServices.erase(stop->SServices.begin() + std::ptrdiff_t(j));
                break;
            }
        }
        // Erasing shifts the vector's elements, so the line is fetched again before it is written
        // to.
        line = stop->GetServNumber(row, true);
    }

    // Only the first line of each stop after stop 0 is considered, and only if it carries the old
    // added-drop code. It takes the new code with its amounts, quantities and overrides zeroed, as
    // they belonged to the old one. A blank old code matches blank first lines.
    if (carryAddedDrop && oldRate && oldRate->addrop.trimmed().compare(rate.addrop.trimmed(), Qt::CaseInsensitive) != 0) {
        const QString oldDrop = oldRate->addrop.trimmed();
        for (std::size_t s = 1; s < job.Stops.size(); ++s) {
            std::vector<TService> &lines = job.Stops[s].SServices;
            if (lines.empty() || lines.front().Code.trimmed().compare(oldDrop, Qt::CaseInsensitive) != 0)
                continue;
            TService &first = lines.front();
            first.Code = rate.addrop.left(10);
            first.desc.clear();
            first.charge = first.scharge = first.gst = first.dpay = Currency();
            first.qty = first.dqty = Currency();
            first.overridePayRate = first.overrideChargeRate = Currency();
        }
        line = stop->GetServNumber(row, true);
    }

    line->rateno = rate.rateno;
    line->f10 = false;
    line->Code = rate.code.left(10);
    line->desc = rate.desc.left(20);
    // A rate without a base gives a null basis, which avoids reading the first character of an
    // empty string; such a quantity is shown without a unit.
    line->basis = rate.base.isEmpty() ? QChar() : rate.base.at(0);
    return true;
}
