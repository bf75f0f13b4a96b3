#pragma once

// Gives the heading bar's "Geofencing" items their windows: the report and the editor.
void InstallGeofenceWindows();
