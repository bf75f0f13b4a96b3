/*
 * Turns a bearing in degrees into a compass name, two positions into a distance and one position
 * into a line of text. The distance's unit follows __global_usa, and the text's digits and point
 * follow the default locale.
 */
#include "link/GeoTools.h"

#include "link/LayoutOptions.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

QString GetHeading(int bearing)
{
    // Upper bounds are inclusive and searched in order: 22 is North, 23 is North East. Bearings
    // from 337 up match no row and, like negative ones, come out as North.
    static const struct { int upTo; const char *name; } points[] = {
        {22, "North"}, {67, "North East"}, {112, "East"}, {157, "South East"},
        {202, "South"}, {247, "South West"}, {292, "West"}, {336, "North West"},
    };
    if (bearing >= 0)
        for (const auto &p : points)
            if (bearing <= p.upTo)
                return QLatin1String(p.name);
    return QStringLiteral("North");
}

double deg2rad(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double haversine_km(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = deg2rad(lat1);
    const double p2 = deg2rad(lat2);
    const double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(deg2rad(lon1) - deg2rad(lon2));
    // Rounding can push the cosine just past 1 for equal or very close points.
    const double km = std::acos(std::clamp(c, -1.0, 1.0)) * 6371.0;
    return __global_usa ? km * 0.621 : km;
}

QString ShowLatLong(const QString &label, double latitude, double longitude)
{
    if (latitude == 0 || longitude == 0)
        return QString();
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return label + QLatin1Char(' ') + locale.toString(latitude, 'f', 6) + QLatin1Char(' ') + locale.toString(longitude, 'f', 6);
}
