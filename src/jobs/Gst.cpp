#include "jobs/Gst.h"

#include "link/Preferences.h"

Currency GstOnCharge(const Currency &charge)
{
    return charge.times(PrefGSTValue / 100.0);
}
