#pragma once

#include "link/Currency.h"

// A job's price in its parts, as the server gives them in the job's booking:
// the charge (fee) and its GST, the fuel levy and the levy's GST.
struct PriceParts {
    Currency fee;
    Currency gst;
    Currency levy;
    Currency levyGst;
};

// The parts of a job of the lists, which carry the charge and the levy but
// no GST: the site's GST on each, worked out here and nowhere else. A window
// that has the server's parts (the booking's) shows those instead.
PriceParts PricePartsOf(const Currency &charge, const Currency &levy);

// A job's price as the despatcher is shown it, without and with GST: its
// charge with the fuel levy on it, or the charge alone where the site shows
// prices ex levy ("Show Prices Ex Fuel Levy"). Every window that shows a
// job's GST or total sums the parts here, so that one setting and one sum
// give them one reading, to the cent.
struct ShownPrice {
    Currency ex;
    Currency gst;
    Currency inc() const { return ex + gst; }
};
ShownPrice PriceShown(const PriceParts &parts);
