#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

struct THighlightService;
class TAsset;

// What the list caches read of the reference data, the site preferences and
// the login's values, in one place: the caches depend on these questions,
// not on how each table is kept.
namespace listref {

// The service area that stands for sa in the site's redirection table
// (from -> to over the areas 1..100); 0 when sa is outside 1..100 or not in
// the table.
int ServiceAreaRedirect(int sa);
// Latitude and longitude of a company's suburb, when the suburb table has it.
std::optional<std::pair<double, double>> SuburbPosition(int company, int subno);
QString SuburbAbbrev(int company, int subno);
// The service's pickup allowance in minutes (0 = none).
int ServicePickupMinutes(const QString &service);
// The late-pickup allowance of the upper-case service code, when listed.
std::optional<int> LatePickupMinutes(const QString &service);
// The preference store's highlight rule of a service code or vehicle type
// (any case); null when there is none.
std::shared_ptr<const THighlightService> HighlightService(QAnyStringView code);
std::shared_ptr<const THighlightService> HighlightVehicle(QAnyStringView code);
// The global asset record with that id; null when none.
std::shared_ptr<const TAsset> GetAsset(int id);

// Driver zones and whether a channel this despatcher works has the zone
// among its driver zones.
int ZoneCount();
bool ZoneWorked(int zone);

// Vehicle type rules: type [row 1..5][column 1..4], map colour [row 1..5],
// vacant colours by type [1..10].
QString VehicleType(int row, int column);
QString VehicleMapColour(int row);
QString VehicleColourType(int i);
int VehicleColour(int i);

// The login's job numbering and counted companies. The login sets them;
// until then numbering starts at 2000 and every company counts.
struct LoginValues {
    int firstJobNo = 2000;      // lower job numbers count as booked in advance
    QList<int> countCompanies;  // more than 10 entries: every company counts
};
LoginValues &loginValues();
int FirstJobNo();
QList<int> CountCompanies();
void ResetLoginValues();

}
