#pragma once

#include <QString>

#include <functional>

// The site preferences, layout options and login values the job model reads,
// gathered here so the model does not care where each one is kept.
namespace jobsite {

double gstValue();   // PrefGSTValue: GST percentage (default 10)
double gstDivisor(); // PrefGSTDivisor: GST of an inclusive amount is amount / this (default 11)
bool timeModPays();  // PrefTimeModPays
bool use24Hour();    // Pref24hour
bool usa();          // the layout option usa
QString siteKey();   // the layout option specific
QString loginName(); // the despatcher's login name

// Overrides of the values above; an empty one reads the process-wide value
// (the login name, which has no home yet, then reads empty).
struct Sources {
    std::function<QString()> siteKey;
    std::function<QString()> loginName;
};
Sources &sources();

}
