#pragma once

#include <QString>

// Compass point of a bearing in whole degrees: "North", "North East"...
QString GetHeading(int bearing);

double deg2rad(double degrees);

// Great-circle distance between two positions in degrees: kilometres, or
// miles with the US option.
double haversine_km(double lat1, double lon1, double lat2, double lon2);

// "label lat long" with six decimals; empty when either coordinate is 0.
QString ShowLatLong(const QString &label, double latitude, double longitude);
