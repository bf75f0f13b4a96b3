#pragma once

#include <QString>
#include <QStringList>

// The page every map window serves at "/zoomap.php", and the options each
// kind of window gives its createMap call.
namespace mappage {

// What the page loads and where its tiles come from.
struct PageAssets {
    QStringList styles;  // style sheets, in order
    QStringList scripts; // scripts, in order
    QString tileUrl;     // the tile template of a Leaflet page; empty: no tiles
    QString attribution; // shown with the tiles
};

// OpenStreetMap's standard tiles, the default of the setting "MapTileUrl".
inline constexpr const char *DefaultTileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

// The map provider's loader and script when the site configures them
// ("MapLoaderUrl", "MapScriptUrl" under the machine key); else Leaflet from
// the package with tiles from "MapTileUrl" (a template with {z}, {x}, {y}
// and, for a tile server that needs the map key, {apikey}; empty for none)
// and "MapTileAttribution"; the stand-in map when Leaflet is not installed
// or CORVANE_MAP_STANDIN is set (the tests set it, so no test reaches a tile server).
PageAssets Assets();
// The map key for the page address: __global_mappingkey, else the site's
// setting "DefaultMapKey" (kept in __global_mappingkey for the rest of the run).
QString MapKey();

// The page with createMap(options) run on load; lines end with a carriage
// return. The bridge's own files are asked for with its token.
QString Page(const QString &createOptions, const PageAssets &assets, const QString &token);

QString DriverMapOptions(double lat, double lon, int zoom, int iconSize, const QString &channel);
QString GeofenceOptions(double lat, double lon, int zoom, const QString &token, const QString &control,
                        const QString &channel);
// The route maps and the driver trail, centred on Sydney; width and height
// "100%" or a size in pixels such as "640px".
QString RouteOptions(int zoom, const QString &token, const QString &control, bool usa, const QString &channel,
                     const QString &width = QStringLiteral("100%"), const QString &height = QStringLiteral("100%"));
QString ManifestOptions(double lat, double lon, int zoom, const QString &channel);

}
