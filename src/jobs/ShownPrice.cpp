/*
 * Works out GST on charge and levy separately, so PriceShown can leave out the levy together with
 * its GST.
 */
#include "jobs/ShownPrice.h"

#include "jobs/Gst.h"
#include "link/Preferences.h"

PriceParts PricePartsOf(const Currency &charge, const Currency &levy)
{
    return {charge, GstOnCharge(charge), levy, GstOnCharge(levy)};
}

ShownPrice PriceShown(const PriceParts &parts)
{
    if (PrefPricesExcludeLevy)
        return {parts.fee, parts.gst};
    return {parts.fee + parts.levy, parts.gst + parts.levyGst};
}
