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
// in it.
struct GstSplit {
    Currency charge;
    Currency gst;
};

// How a form splits an amount with GST; "the part" is amount / divisor to
// the fixed point.
enum class InclusiveRule {
    // GST is the part to the cent and the charge the rest, so the two add up
    // to the amount: 10.00 is 9.09 + 0.91 (Set Time and its firm forms, the
    // docket, the Brox form).
    GstToTheCent,
    // The charge is the amount less the part, cut to the cent and raised a
    // cent while it and its GST fall short of the amount; the GST is the
    // site's rate on that charge: 10.00 is 9.10 + 0.91, shown as 10.01 (the
    // job form).
    ChargeUpGstOnCharge,
    // The same charge; the GST is the part cut to the cent: 10.00 is
    // 9.10 + 0.90 (the DWE, OGU and Sollen forms).
    ChargeUpGstCut,
};

// The amount, taken to the cent, split by the rule at gstValue percent and
// gstDivisor; a credit splits as the negation of the same amount owed. With
// no divisor the amount holds no GST.
GstSplit SplitInclusive(const Currency &amount, InclusiveRule rule, double gstValue, double gstDivisor);
// At the site's PrefGSTValue and PrefGSTDivisor.
GstSplit SplitInclusive(const Currency &amount, InclusiveRule rule);
