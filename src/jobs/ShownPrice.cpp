#include "jobs/ShownPrice.h"

#include "jobs/Gst.h"
#include "link/Preferences.h"

ShownPrice PriceShown(const Currency &charge, const Currency &gst, const Currency &levy, const Currency &levyGst)
{
    if (PrefPricesExcludeLevy)
        return {charge, gst};
    return {charge + levy, gst + levyGst};
}

ShownPrice PriceShown(const Currency &charge, const Currency &levy)
{
    return PriceShown(charge, GstOnCharge(charge), levy, GstOnCharge(levy));
}
