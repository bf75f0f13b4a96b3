/*
 * Answers the job model's questions about the site from fixed figures, process-wide globals and,
 * for the site key and login name, functions set in sources().
 */
#include "jobs/JobSiteValues.h"

#include "link/LayoutOptions.h"
#include "link/ZELTools.h"

namespace jobsite {

Sources &sources()
{
    static Sources s;
    return s;
}

double gstValue() { return 10.0; }
double gstDivisor() { return 11.0; }
bool timeModPays() { return false; }
bool use24Hour() { return Pref24hour; }
bool usa() { return __global_usa; }

QString siteKey()
{
    return sources().siteKey ? sources().siteKey() : __global_specific;
}

QString loginName()
{
    return sources().loginName ? sources().loginName() : QString();
}

}
