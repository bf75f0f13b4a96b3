/*
 * Stands between the geofence editor and the script of its map page. ReadFenceUpdate turns the
 * page's parameters into a checked update, the three call builders return script text without
 * running it, and CheckLocationEntry judges typed values. Fences are known to the page as "fence"
 * and their number, a form that the reader and the builders must keep alike.
 */
#include "board/geofence/GeofenceRules.h"

#include "board/map/MapScript.h"

#include <cmath>

namespace {

// The value after the prefix, or nullopt when it is missing, "null" or not a number.
std::optional<double> numberAfter(const QStringList &params, QLatin1String prefix)
{
    // The first parameter with the prefix decides: if its value is bad, a later one is not tried.
    for (const QString &p : params) {
        if (!p.startsWith(prefix))
            continue;
        const QString text = p.mid(prefix.size()).trimmed();
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return v;
    }
    return std::nullopt;
}

}

std::optional<TFenceUpdate> ReadFenceUpdate(const QStringList &params)
{
    std::optional<int> id;
    for (const QString &p : params)
        if (p.startsWith(QLatin1String("id=fence"))) {
            bool ok = false;
            // 8 is the length of "id=fence", so "id=fence12" leaves "12".
            const int n = p.mid(8).trimmed().toInt(&ok);
            if (ok)
                id = n;
            break;
        }
    const auto lat = numberAfter(params, QLatin1String("lat="));
    const auto lon = numberAfter(params, QLatin1String("lon="));
    const auto radius = numberAfter(params, QLatin1String("radius="));
    if (!id || !lat || !lon || !radius)
        return std::nullopt;
    // The upper limit on the radius also keeps it within an int for the conversion below.
    if (std::abs(*lat) > 90 || std::abs(*lon) > 180 || *radius <= 0 || *radius > 1e8)
        return std::nullopt;
    // Rounding up turns 150.2 into 151 and 0.3 into 1, so a radius above zero never becomes 0.
    return TFenceUpdate{*id, *lat, *lon, int(std::ceil(*radius))};
}

QString PlotFenceCall(const TGeoFence &f)
{
    const QString clno = mapscript::Value(f.clno);
    // All the values go into one arg call, which fills the places in a single pass, so a "%1"
    // inside a customer's text is not taken for a place.
    return QStringLiteral("plotFence('fence%1', {label: '%2', resizable: true, description: '%3:%4', lat: %5, "
                          "lon: %6, radius: %7});")
        .arg(QString::number(f.id), clno, clno, mapscript::Value(f.name), mapscript::Decimal(f.glat, 6),
             mapscript::Decimal(f.glong, 6), QString::number(f.gradius));
}

QString UnplotFenceCall(int id)
{
    // The name must match the one PlotFenceCall gave the fence.
    return QStringLiteral("unplotFence('fence%1');").arg(id);
}

QString RelocateFenceMapCall(double lat, double lon)
{
    return QStringLiteral("relocateMap({lat:%1,lon:%2});").arg(mapscript::Decimal(lat, 6), mapscript::Decimal(lon, 6));
}

QString CheckLocationEntry(const QString &code, const QString &description, const QString &radiusText,
                           int *radius)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral("You must specifiy a customer code");
    if (description.trimmed().isEmpty())
        return QStringLiteral("You must specifiy a description of the point");
    bool ok = false;
    // Whole numbers only: "200" passes, while "200.5", "0" and an empty text are refused.
    const int r = radiusText.trimmed().toInt(&ok);
    if (!ok || r <= 0)
        return QStringLiteral("You must specify a radius. 200 is a normal value");
    // Written only once every check has passed, so a refused entry leaves the caller's radius
    // alone; null is allowed.
    if (radius)
        *radius = r;
    return QString();
}
