/*
 * Hands out the login name and company count from their process-wide homes, and company codes
 * through a replaceable function held in one shared object.
 */
#include "jobs/DespatchSiteValues.h"

#include "jobs/JobSiteValues.h"
#include "link/ReferenceData.h"

namespace despatchsite {

Sources &sources()
{
    static Sources s;
    return s;
}

QString loginName()
{
    return jobsite::loginName();
}

int companyCount()
{
    return __global_companycount;
}

QString companyCode(int company)
{
    if (company < 0 || company > 15 || !sources().companyCode)
        return QString();
    return sources().companyCode(company).trimmed();
}

}
