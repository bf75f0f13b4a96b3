#include "jobs/ListRefData.h"

namespace listref {

Overrides &overrides()
{
    static Overrides o;
    return o;
}

void ResetOverrides()
{
    overrides() = Overrides();
}

int ServiceAreaRedirect(int sa)
{
    if (sa < 1 || sa > 100)
        return 0;
    if (overrides().serviceAreaRedirect)
        return overrides().serviceAreaRedirect(sa);
    return sa;
}

std::optional<std::pair<double, double>> SuburbPosition(int company, int subno)
{
    if (overrides().suburbPosition)
        return overrides().suburbPosition(company, subno);
    return std::nullopt;
}

QString SuburbAbbrev(int company, int subno)
{
    if (overrides().suburbAbbrev)
        return overrides().suburbAbbrev(company, subno);
    return QString();
}

int ServicePickupMinutes(const QString &service)
{
    if (overrides().servicePickupMinutes)
        return overrides().servicePickupMinutes(service);
    return 0;
}

std::optional<int> LatePickupMinutes(const QString &service)
{
    if (overrides().latePickupMinutes)
        return overrides().latePickupMinutes(service);
    return std::nullopt;
}

const THighlightService *HighlightService(const QString &code)
{
    return overrides().highlightService ? overrides().highlightService(code) : nullptr;
}

const THighlightService *HighlightVehicle(const QString &code)
{
    return overrides().highlightVehicle ? overrides().highlightVehicle(code) : nullptr;
}

const TAsset *GetAsset(int id)
{
    return overrides().asset ? overrides().asset(id) : nullptr;
}

bool PrefETDFromAllocation() { return overrides().etdFromAllocation.value_or(false); }
bool PrefDespatcherCheckList() { return overrides().despatcherCheckList.value_or(false); }
bool PrefLogOffNonMobileDrivers() { return overrides().logOffNonMobileDrivers.value_or(false); }
bool PrefDriversByChannel() { return overrides().driversByChannel.value_or(false); }
int FirstJobNo() { return overrides().firstJobNo.value_or(2000); }
int CompanyCount() { return overrides().companyCount.value_or(0); }
QList<int> CountCompanies() { return overrides().countCompanies.value_or(QList<int>()); }
int ZoneCount() { return overrides().zoneCount.value_or(0); }

bool ZoneWorked(int zone)
{
    return overrides().zoneWorked ? overrides().zoneWorked(zone) : false;
}

QString VehicleType(int row, int column)
{
    return overrides().vehicleType ? overrides().vehicleType(row, column) : QString();
}

QString VehicleMapColour(int row)
{
    if (overrides().vehicleMapColour)
        return overrides().vehicleMapColour(row);
    return row >= 1 && row <= 4 ? QStringLiteral("Green") : QString();
}

QString VehicleColourType(int i)
{
    return overrides().vehicleColourType ? overrides().vehicleColourType(i) : QString();
}

int VehicleColour(int i)
{
    return overrides().vehicleColour ? overrides().vehicleColour(i) : 0;
}

}
