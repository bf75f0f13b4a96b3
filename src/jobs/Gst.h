#pragma once

#include "link/Currency.h"

// GST of a charge that excludes it: charge x PrefGSTValue / 100, to four decimals.
Currency GstOnCharge(const Currency &charge);
