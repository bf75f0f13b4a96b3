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

// Values whose owners fill them when they start; empty ones give "" .
struct Sources {
    std::function<QString()> siteKey;
    std::function<QString()> loginName;
};
Sources &sources();

}
