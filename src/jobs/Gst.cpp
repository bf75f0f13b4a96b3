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
