/*
 * Puts depot return time into the delivery's lines, prices them by the hour and writes their
 * hourly rates as XML. ReturnMinutes turns the chosen mode into minutes, ApplyReturn stores them
 * and rebuilds the quantities, and ApplyHourlyRates multiplies those quantities by the line's own
 * rates. The quantities are read as they stand, so a return applied after the pricing would not be
 * in the amounts. The steps that work on a job do nothing when it has no stop 1.
 */
#include "timeprice/VKRRules.h"

#include "jobs/Gst.h"
#include "jobs/TCustomer.h"
#include "jobs/TZELJob.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

namespace vkr {

namespace {

// a x b / divisor on raw ten-thousandths, to the cent, half a cent away from
// nothing: the cents a box shows are the cents the server gets.
Currency MulDivCents(std::int64_t a, std::int64_t b, std::int64_t divisor)
{
    // The product of two raw values can pass 64 bits, hence 128. For 90 minutes at $40.00, 900000
    // x 400000 / (600000 x 100) gives 6000 cents.
    const __int128 n = __int128(a) * b;
    const __int128 d = __int128(divisor) * 100;
    __int128 q = n / d;
    __int128 r = n % d;
    // The remainder takes the sign of n, so it is made positive for the half-cent test; the sign
    // of n then decides which way q steps.
    if (r < 0)
        r = -r;
    if (r * 2 >= d)
        q += n < 0 ? -1 : 1;
    return Currency::fromCents(std::int64_t(q));
}

QChar rateBasis(TService &line, const TCustomer *customer)
{
    // A blank basis is filled in from the customer's rate and stays on the line, so this lookup
    // changes the job. Without a customer or a matching rate it stays blank.
    if ((line.basis.isNull() || line.basis == QLatin1Char(' ')) && customer)
        if (const TRate *rate = customer->GetRate(line.Code); rate && !rate->base.isEmpty())
            line.basis = rate->base.at(0);
    return line.basis.toUpper();
}

}

int WholeMinutesBetween(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    return int(std::abs(a.secsTo(b)) / 60);
}

int ReturnMinutes(ReturnMode mode, const QDateTime &leaveDepot, const QDateTime &firstArrive,
                  const QDateTime &lastLeave, const QDateTime &arriveDepot)
{
    const int back = WholeMinutesBetween(lastLeave, arriveDepot);
    switch (mode) {
    // Each leg is cut to whole minutes before the sum: legs of 10:40 and 5:40 give 15 minutes, not
    // 16.
    case ReturnMode::DepotToDepot: return WholeMinutesBetween(leaveDepot, firstArrive) + back;
    case ReturnMode::ReturnDepot: return back;
    default: return 0;
    }
}

void ApplyReturn(TZELJob &job, const TCustomer *customer, int returnMinutes, bool driver)
{
    TStop *delivery = job.GetStopNo(1);
    if (!delivery)
        return;
    for (TService &line : delivery->SServices) {
        if (rateBasis(line, customer) != QLatin1Char('T'))
            continue;
        (driver ? line.dreturn : line.creturn) = returnMinutes;
        const QTime from = driver ? line.dstart : line.cstart;
        const QTime to = driver ? line.dfinish : line.cfinish;
        if (!from.isValid() || !to.isValid())
            continue;
        // Rebuilt from the times rather than added to the old quantity, so applying a return twice
        // does not count it twice. 08:00 to 10:00, a break of 15 and a return of 40 give 145.
        const int minutes = MyMinutesBetween(from, to) - (driver ? line.dbreak : line.cbreak) + returnMinutes;
        (driver ? line.dqty : line.qty) = Currency::fromUnits(minutes);
    }
}

Currency HourlyAmount(Currency minutes, Currency rate)
{
    return MulDivCents(minutes.raw(), rate.raw(), 60 * Currency::Scale);
}

Currency Gst(Currency amount)
{
    return GstOnCharge(amount);
}

void ApplyHourlyRates(TZELJob &job)
{
    TStop *delivery = job.GetStopNo(1);
    if (!delivery)
        return;
    for (TService &line : delivery->SServices) {
        if (line.overridePayRate > Currency() && line.f10)
            line.dpay = HourlyAmount(line.dqty, line.overridePayRate);
        if (line.overrideChargeRate > Currency()) {
            line.charge = HourlyAmount(line.qty, line.overrideChargeRate);
            // Taken from the new charge, so it has to follow the line above.
            line.gst = Gst(line.charge);
        }
    }
}

Currency FuelLevy(Currency price, Currency percent)
{
    return PercentToCents(price, percent);
}

int FuelLevyLine(const QStringList &codes, const QList<bool> &shown)
{
    for (int i = 0; i < codes.size() && i < shown.size(); ++i) {
        const QString code = codes[i].trimmed();
        if (shown[i] && (code.isEmpty() || code.compare(QLatin1String("FL"), Qt::CaseInsensitive) == 0))
            return i + 1;
    }
    return 0;
}

void WriteHourlyRates(pugi::xml_node zel, const TZELJob &job)
{
    const TStop *delivery = job.GetStopNo(1);
    if (!delivery)
        return;
    const auto add = [&](std::size_t seq, const char *key, Currency rate) {
        pugi::xml_node e = zel.append_child("stopaddinfo");
        XMLSetAttribute(e, "command", QStringLiteral("add"));
        XMLSetAttribute(e, "stopid", QString::number(delivery->stopid));
        XMLSetAttribute(e, "kind", QStringLiteral("long"));
        // The line's position from 0 among all the services, so lines without a rate leave gaps in
        // the sequence.
        XMLSetAttribute(e, "seq", QString::number(seq));
        XMLSetAttribute(e, "key", QString::fromLatin1(key));
        // Sent in cents with any fraction kept: 40.00 goes as "4000" and 12.345 as "1234.5".
        XMLSetAttribute(e, "value", QString::number(rate.toDouble() * 100, 'g', 15));
    };
    for (std::size_t j = 0; j < delivery->SServices.size(); ++j) {
        const TService &line = delivery->SServices[j];
        if (line.overrideChargeRate > Currency())
            add(j, "hourlyCharge", line.overrideChargeRate);
        if (line.overridePayRate > Currency())
            add(j, "hourlyPay", line.overridePayRate);
    }
}

}
