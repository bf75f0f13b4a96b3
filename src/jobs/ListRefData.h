#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

struct THighlightService;
class TAsset;

// What the list caches read of the reference data, the site preferences and
// the login's globals, behind one small door: the caches never depend on how
// those tables are stored, and tests can set just the values a case needs.
//
// Each value comes from its owner's table unless a test override is set.
namespace listref {

// The service area that stands for sa in the site's redirection table
// (servarearedirect.xml: from -> to, areas 1..100); sa itself when it is not
// redirected, 0 when sa is outside 1..100.
int ServiceAreaRedirect(int sa);
// Latitude and longitude of a company's suburb, when the suburb table has it.
std::optional<std::pair<double, double>> SuburbPosition(int company, int subno);
QString SuburbAbbrev(int company, int subno);
// GetServicePickupTime of the service, in minutes (0 = no allowance).
int ServicePickupMinutes(const QString &service);
// The late-pickup allowance (wox.xml) of the upper-case service code.
std::optional<int> LatePickupMinutes(const QString &service);

// The preference store's highlight rule of a service code or vehicle type
// (any case), not a copy; null when there is none.
const THighlightService *HighlightService(const QString &code);
const THighlightService *HighlightVehicle(const QString &code);
// The global asset record with that id (GetAsset); null when none.
const TAsset *GetAsset(int id);

bool PrefETDFromAllocation();
bool PrefDespatcherCheckList();
bool PrefLogOffNonMobileDrivers();
bool PrefDriversByChannel();

int FirstJobNo();     // __global_first_jobno
int CompanyCount();   // __global_companycount
// __global_countcompanies, the first __global_countcompany_count of them
// (more than 10 entries means "count every company").
QList<int> CountCompanies();

// Driver zones (__global_sazones) and whether a channel this despatcher
// works has the zone among its driver zones.
int ZoneCount();
bool ZoneWorked(int zone);

// Vehicle type rules: PrefVehicleType[row 1..5][column 1..4],
// PrefVehicleMapColour[1..5], PrefVehicleColourType and PrefVehicleColour [1..10].
QString VehicleType(int row, int column);
QString VehicleMapColour(int row);
QString VehicleColourType(int i);
int VehicleColour(int i);

// Test values; an empty member leaves the owner's value.
struct Overrides {
    std::function<int(int)> serviceAreaRedirect;
    std::function<std::optional<std::pair<double, double>>(int, int)> suburbPosition;
    std::function<QString(int, int)> suburbAbbrev;
    std::function<int(const QString &)> servicePickupMinutes;
    std::function<std::optional<int>(const QString &)> latePickupMinutes;
    std::function<const THighlightService *(const QString &)> highlightService, highlightVehicle;
    std::function<const TAsset *(int)> asset;
    std::optional<bool> etdFromAllocation, despatcherCheckList, logOffNonMobileDrivers, driversByChannel;
    std::optional<int> firstJobNo, companyCount;
    std::optional<QList<int>> countCompanies;
    std::optional<int> zoneCount;
    std::function<bool(int)> zoneWorked;
    std::function<QString(int, int)> vehicleType;
    std::function<QString(int)> vehicleMapColour;
    std::function<QString(int)> vehicleColourType;
    std::function<int(int)> vehicleColour;
};
Overrides &overrides();
void ResetOverrides();

}
