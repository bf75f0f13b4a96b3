#include "jobs/Gst.h"

#include "link/Preferences.h"

#include <cstdlib>

Currency PercentToCents(const Currency &amount, const Currency &percent)
{
    // Both are in ten-thousandths: the product over 100 (the percent), the
    // percent's scale and the 100 ten-thousandths of a cent is whole cents.
    const __int128 n = __int128(amount.raw()) * percent.raw();
    const __int128 d = __int128(100) * Currency::Scale * 100;
    __int128 cents = n / d;
    const __int128 r = n % d;
    if (2 * (r < 0 ? -r : r) >= d)
        cents += n < 0 ? -1 : 1;
    return Currency::fromCents(std::int64_t(cents));
}

Currency GstAt(const Currency &charge, double gstPercent)
{
    return PercentToCents(charge, Currency::fromDouble(gstPercent));
}

Currency GstOnCharge(const Currency &charge)
{
    return GstAt(charge, PrefGSTValue);
}

namespace {

// Toward nothing, to whole cents.
Currency cutToCents(const Currency &c)
{
    return Currency::fromRaw(c.raw() / 100 * 100);
}

}

GstSplit SplitInclusive(const Currency &amount, InclusiveRule rule, double gstValue, double gstDivisor)
{
    const Currency whole = amount.rounded(2);
    if (whole < Currency()) {
        const GstSplit owed = SplitInclusive(-whole, rule, gstValue, gstDivisor);
        return {-owed.charge, -owed.gst};
    }
    if (gstDivisor == 0)
        return {whole, Currency()};
    const Currency part = Currency::fromDouble(whole.toDouble() / gstDivisor);
    if (rule == InclusiveRule::GstToTheCent) {
        const Currency gst = part.rounded(2);
        return {whole - gst, gst};
    }
    Currency charge = cutToCents(whole - part);
    // The amount against charge x (1 + rate / 100), exactly: both sides in
    // ten-thousandths of a cent.
    const __int128 rate = Currency::fromDouble(gstValue).raw();
    if (__int128(whole.raw()) * 100 * Currency::Scale > __int128(charge.raw()) * (100 * Currency::Scale + rate))
        charge += Currency::fromCents(1);
    return {charge, rule == InclusiveRule::ChargeUpGstOnCharge ? GstAt(charge, gstValue) : cutToCents(part)};
}

GstSplit SplitInclusive(const Currency &amount, InclusiveRule rule)
{
    return SplitInclusive(amount, rule, PrefGSTValue, PrefGSTDivisor);
}
