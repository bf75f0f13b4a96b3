/*
 * Stores two functions in the hooks object that headingHooks() returns by reference; calling it
 * again sets the same values.
 */
#include "board/geofence/GeofenceInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "board/geofence/TFGeofence.h"
#include "board/geofence/TFGeofenceReport.h"

void InstallGeofenceWindows()
{
    HeadingHooks &h = headingHooks();
    h.RunGeofenceReport = RunGeofenceReport;
    h.RunGeofenceMaintenance = RunGeofenceMaintenance;
}
