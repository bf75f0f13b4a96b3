#include "jobs/Gst.h"

#include "jobs/JobSiteValues.h"

Currency GstOnCharge(const Currency &charge)
{
    return charge.times(jobsite::gstValue() / 100.0);
}
