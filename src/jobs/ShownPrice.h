#pragma once

#include "link/Currency.h"

// A job's price as the despatcher is shown it, without and with GST: its
// charge with the fuel levy on it, or the charge alone where the site shows
// prices ex levy ("Show Prices Ex Fuel Levy"). The job details and the
// pricing summary read it here, so that one setting gives them one reading.
struct ShownPrice {
    Currency ex;
    Currency gst;
    Currency inc() const { return ex + gst; }
};
ShownPrice PriceShown(const Currency &charge, const Currency &gst, const Currency &levy, const Currency &levyGst);
// The same from a charge and its levy alone (a list job carries no GST):
// the GST is the site's on each.
ShownPrice PriceShown(const Currency &charge, const Currency &levy);
