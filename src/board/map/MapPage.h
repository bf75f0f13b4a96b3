#pragma once

#include <QString>
#include <QStringList>

// The page every map window serves at "/zoomap.php", and the options each
// kind of window gives its createMap call.
namespace mappage {

// The scripts the page loads: the map provider's loader and map script when
// the site configures them (settings "MapLoaderUrl", "MapScriptUrl" under the
// machine key), else the stand-in script the bridge serves.
QStringList Scripts();
// The map key for the page address: __global_mappingkey, else the site's
// setting "DefaultMapKey" (kept in __global_mappingkey for the rest of the run).
QString MapKey();

// The page with createMap(options) run on load; lines end with a carriage return.
QString Page(const QString &createOptions, const QStringList &scripts);

QString DriverMapOptions(double lat, double lon, int zoom, int iconSize, const QString &channel);
QString GeofenceOptions(double lat, double lon, int zoom, const QString &token, const QString &control,
                        const QString &channel);
// The route maps and the driver trail, centred on Sydney; width and height
// "100%" or a size in pixels such as "640px".
QString RouteOptions(int zoom, const QString &token, const QString &control, bool usa, const QString &channel,
                     const QString &width = QStringLiteral("100%"), const QString &height = QStringLiteral("100%"));
QString ManifestOptions(double lat, double lon, int zoom, const QString &channel);

}
