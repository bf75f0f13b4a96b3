#pragma once

#include "link/Currency.h"

// Money the console works out (GST, a price from an amount with GST, a levy,
// an hourly charge) is rounded once, to the cent, where it is worked out:
// the box shows those cents and the server gets them (it keeps whole cents).

// amount x percent / 100, to the cent (half a cent away from nothing).
Currency PercentToCents(const Currency &amount, const Currency &percent);
// GST at gstPercent of a charge that excludes it, to the cent.
Currency GstAt(const Currency &charge, double gstPercent);
// GST of a charge that excludes it at the site's PrefGSTValue, to the cent.
Currency GstOnCharge(const Currency &charge);

// An amount that includes GST, split into the charge without GST and the GST
// in it; the forms that take such amounts each have their own rule for it.
struct GstSplit {
    Currency charge;
    Currency gst;
};
