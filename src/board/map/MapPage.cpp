/*
 * Decides which map library a page loads and writes the page as one HTML text that calls createMap
 * once it has loaded. A window takes the scripts and styles from Assets and the text inside
 * createMap({...}) from one of the options functions, and Page joins both with the bridge's token.
 * Outside texts are cleaned for the script when they enter the options; Page then escapes the
 * finished options again for the HTML attribute they sit in.
 */
#include "board/map/MapPage.h"

#include "board/map/MapAssets.h"
#include "board/map/MapScript.h"
#include "board/map/TMapBridge.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"

#include <QUrl>

using mapscript::Decimal;
using mapscript::Value;

namespace mappage {

PageAssets Assets()
{
    const platform::Registry key = BrelvinKey();
    const QString script = key.readString(QStringLiteral("MapScriptUrl")).trimmed();
    // A configured script wins over everything below, CORVANE_MAP_STANDIN included, and a loader
    // configured without a script is not looked at. The tile address and attribution stay empty
    // here, so Page writes no meta tags for a provider.
    if (!script.isEmpty()) {
        PageAssets provider;
        const QString loader = key.readString(QStringLiteral("MapLoaderUrl")).trimmed();
        // The loader goes in first because the page runs its scripts in the order of this list.
        if (!loader.isEmpty())
            provider.scripts << loader;
        provider.scripts << script;
        return provider;
    }
    // The variable counts as soon as it is set, even to an empty value.
    if (qEnvironmentVariableIsSet("CORVANE_MAP_STANDIN") || !mapassets::LeafletInstalled())
        return {{}, {QString::fromLatin1(mapassets::StandInScript)}, {}, {}};
    PageAssets leaflet;
    leaflet.styles << QString::fromLatin1(mapassets::LeafletStyle);
    leaflet.scripts << QString::fromLatin1(mapassets::LeafletScript)
                    << QString::fromLatin1(mapassets::LeafletPageScript);
    const QString tiles = QString::fromLatin1(DefaultTileUrl);
    leaflet.tileUrl = key.readString(QStringLiteral("MapTileUrl"), tiles).trimmed();
    // The OpenStreetMap credit is the default only while the tiles are the default ones; with
    // another tile address and no attribution of its own the page names nobody.
    leaflet.attribution = key.readString(
        QStringLiteral("MapTileAttribution"),
        leaflet.tileUrl == tiles ? QStringLiteral("\u00a9 OpenStreetMap contributors") : QString());
    return leaflet;
}

QString MapKey()
{
    // As long as the setting is empty too, nothing is kept and the next call reads it again.
    if (__global_mappingkey.isEmpty())
        __global_mappingkey = BrelvinKey().readString(QStringLiteral("DefaultMapKey"));
    return __global_mappingkey;
}

QString Page(const QString &createOptions, const PageAssets &assets, const QString &token)
{
    // The bridge's own files carry its token; a provider's are left as given.
    const auto source = [&token](const QString &url) {
        // A single leading slash marks a file of the bridge: "/gmap/standin.js" gets "?token=..."
        // added. Two slashes name another host, which must not be sent the token.
        if (!url.startsWith(u'/') || url.startsWith(QLatin1String("//")))
            return url;
        return url + QStringLiteral("?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
    };
    QStringList lines;
    lines << QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">") << QStringLiteral("<head>")
          << QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />")
          << QStringLiteral("<title>Brelvin Systems Maps</title>");
    if (!assets.tileUrl.isEmpty())
        lines << QStringLiteral("<meta name=\"corvane-tiles\" content=\"%1\" />")
                     .arg(mapscript::HtmlAttribute(assets.tileUrl));
    if (!assets.attribution.isEmpty())
        lines << QStringLiteral("<meta name=\"corvane-attribution\" content=\"%1\" />")
                     .arg(mapscript::HtmlAttribute(assets.attribution));
    for (const QString &s : assets.styles)
        lines << QStringLiteral("<link rel=\"stylesheet\" href=\"%1\" />").arg(mapscript::HtmlAttribute(source(s)));
    // Plain script tags run in the order written, so leaflet.js is there before leaflet-page.js
    // starts.
    for (const QString &s : assets.scripts)
        lines << QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>")
                     .arg(mapscript::HtmlAttribute(source(s)));
    lines << QStringLiteral("</head>");
    // The browser undoes the HTML escaping before it runs the onload text, so this step only
    // protects the attribute. Quotes inside the script's own strings must already have been
    // removed by mapscript::Value.
    lines << QStringLiteral("<body style=\"overflow: hidden\" onload=\"%1\"><div id=\"mapview\" style=\"float: left; "
                            "width: 1px; height: 1px; position: relative; overflow: hidden; border: 0px solid "
                            "black;\"></div></body>")
                 .arg(mapscript::HtmlAttribute(QStringLiteral("javascript:createMap({") + createOptions +
                                               QStringLiteral("});")));
    lines << QStringLiteral("</html>");
    return lines.join(u'\r');
}

QString DriverMapOptions(double lat, double lon, int zoom, int iconSize, const QString &channel)
{
    // One arg call fills in all the values together, so a channel name that contains "%1" is left
    // as it is; chained calls would replace it. Decimal keeps two places: -33.8567 becomes -33.86.
    return QStringLiteral("height: '100%', width: '100%', locate: true, lat: %1, lon: %2, zoom: %3, control: "
                          "'normal', imageWidth: %4, channel: '%5', searchbox:true")
        .arg(Decimal(lat, 2), Decimal(lon, 2), QString::number(zoom), QString::number(iconSize),
             Value(channel));
}

QString GeofenceOptions(double lat, double lon, int zoom, const QString &token, const QString &control,
                        const QString &channel)
{
    return QStringLiteral("height: '100%', width: '100%', locate: true, nomouseover: true, lat: %1, lon: %2, "
                          "zoom: %3, token: '%4', control: '%5', channel: '%6', searchbox:true")
        .arg(Decimal(lat, 2), Decimal(lon, 2), QString::number(zoom), Value(token), Value(control),
             Value(channel));
}

QString RouteOptions(int zoom, const QString &token, const QString &control, bool usa, const QString &channel,
                     const QString &width, const QString &height)
{
    // The first placeholder is the height and the second the width, the reverse of the parameter
    // order.
    return QStringLiteral("height: '%1', width: '%2', locate: true, nomouseover: true, lat: -33.8600, lon: "
                          "151.2094, zoom: %3, token: '%4', control: '%5', speedunits: '%6', channel: '%7'")
        .arg(Value(height), Value(width), QString::number(zoom), Value(token), Value(control),
             usa ? QStringLiteral("mph") : QStringLiteral("kph"), Value(channel));
}

QString ManifestOptions(double lat, double lon, int zoom, const QString &channel)
{
    return QStringLiteral("height: '100%', width: '100%', locate: true, lat: %1, lon: %2, zoom: %3, channel: '%4'")
        .arg(Decimal(lat, 2), Decimal(lon, 2), QString::number(zoom), Value(channel));
}

}
