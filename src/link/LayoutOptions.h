#pragma once

#include <QString>

// Options the site's layout file sets (the main window turns its `options`
// into these); declared here because the link and job code read them too.
extern bool __global_usa; // US date order and miles
extern QString __global_companyimage; // server file of the company picture

void ResetLayoutOptions();
