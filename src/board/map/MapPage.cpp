#include "board/map/MapPage.h"

#include "board/map/MapScript.h"
#include "board/map/TMapBridge.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"

using mapscript::Decimal;
using mapscript::PageString;

namespace mappage {

QStringList Scripts()
{
    const platform::Registry key = BrelvinKey();
    const QString script = key.readString(QStringLiteral("MapScriptUrl")).trimmed();
    if (script.isEmpty())
        return {QString::fromLatin1(TMapBridge::StandInScriptPath)};
    QStringList out;
    const QString loader = key.readString(QStringLiteral("MapLoaderUrl")).trimmed();
    if (!loader.isEmpty())
        out << loader;
    out << script;
    return out;
}

QString MapKey()
{
    if (__global_mappingkey.isEmpty())
        __global_mappingkey = BrelvinKey().readString(QStringLiteral("DefaultMapKey"));
    return __global_mappingkey;
}

QString Page(const QString &createOptions, const QStringList &scripts)
{
    QStringList lines;
    lines << QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">") << QStringLiteral("<head>")
          << QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />")
          << QStringLiteral("<title>Brelvin Systems Maps</title>");
    for (const QString &s : scripts)
        lines << QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>")
                     .arg(mapscript::HtmlAttribute(s));
    lines << QStringLiteral("</head>");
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
    return QStringLiteral("height: '100%', width: '100%', locate: true, lat: %1, lon: %2, zoom: %3, control: "
                          "'normal', imageWidth: %4, channel: '%5', searchbox:true")
        .arg(Decimal(lat, 2), Decimal(lon, 2), QString::number(zoom), QString::number(iconSize),
             PageString(channel));
}

QString GeofenceOptions(double lat, double lon, int zoom, const QString &token, const QString &control,
                        const QString &channel)
{
    return QStringLiteral("height: '100%', width: '100%', locate: true, nomouseover: true, lat: %1, lon: %2, "
                          "zoom: %3, token: '%4', control: '%5', channel: '%6', searchbox:true")
        .arg(Decimal(lat, 2), Decimal(lon, 2), QString::number(zoom), PageString(token), PageString(control),
             PageString(channel));
}

QString RouteOptions(int zoom, const QString &token, const QString &control, bool usa, const QString &channel,
                     const QString &width, const QString &height)
{
    return QStringLiteral("height: '%1', width: '%2', locate: true, nomouseover: true, lat: -33.8600, lon: "
                          "151.2094, zoom: %3, token: '%4', control: '%5', speedunits: '%6', channel: '%7'")
        .arg(PageString(height), PageString(width), QString::number(zoom), PageString(token), PageString(control),
             usa ? QStringLiteral("mph") : QStringLiteral("kph"), PageString(channel));
}

QString ManifestOptions(double lat, double lon, int zoom, const QString &channel)
{
    return QStringLiteral("height: '100%', width: '100%', locate: true, lat: %1, lon: %2, zoom: %3, channel: '%4'")
        .arg(Decimal(lat, 2), Decimal(lon, 2), QString::number(zoom), PageString(channel));
}

}
