#pragma once

// The geofence editor's rules without widgets: the page's fence reports, the
// script calls that draw fences, and the checks of the location dialog.

#include "link/Records.h"

#include <QString>
#include <QStringList>

#include <optional>

// A fence moved or resized on the page.
struct TFenceUpdate {
    int id = 0;
    double lat = 0;
    double lon = 0;
    int radius = 0; // whole metres, rounded up
};

// Reads "/updateFence"'s parameters (id=fence<n>, lat, lon, radius). A report
// with a value missing, "null" or not a number is refused, so a half-reported
// drag never moves a fence to 0,0 or shrinks it to nothing.
std::optional<TFenceUpdate> ReadFenceUpdate(const QStringList &params);

// The fence's texts go through the map's one guard for script strings
// (quotes, brackets, backslashes and line breaks become blanks).
QString PlotFenceCall(const TGeoFence &f);
QString UnplotFenceCall(int id);
QString RelocateFenceMapCall(double lat, double lon);

// The location dialog's checks in order: the message of the first that
// fails, or an empty text with the radius read.
QString CheckLocationEntry(const QString &code, const QString &description, const QString &radiusText,
                           int *radius);
