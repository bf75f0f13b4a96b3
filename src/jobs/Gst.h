#pragma once

#include "link/Currency.h"

// GST of a charge that excludes it: charge x PrefGSTValue / 100, to four decimals.
Currency GstOnCharge(const Currency &charge);

// An amount that includes GST, split into the charge without GST and the GST
// in it; the forms that take such amounts each have their own rule for it.
struct GstSplit {
    Currency charge;
    Currency gst;
};
