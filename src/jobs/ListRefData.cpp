/*
 * Answers the list caches' questions by looking them up in global reference tables, preference
 * arrays and lookup functions kept elsewhere. Row, column and area numbers are range-checked here
 * before a fixed table is indexed, and one outside the range gives 0 or an empty text. The login's
 * values are the one state held here: a single object that loginValues hands out by reference and
 * ResetLoginValues sets back to its defaults.
 */
#include "jobs/ListRefData.h"

#include "jobs/Suburbs.h"
#include "link/PreferenceLookups.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"

namespace listref {

int ServiceAreaRedirect(int sa)
{
    return sa >= 1 && sa <= 100 ? __global_samap[sa] : 0;
}

std::optional<std::pair<double, double>> SuburbPosition(int company, int subno)
{
    if (const TSuburb *s = GetSuburbByNumber(company, subno))
        return std::make_pair(s->slat, s->slong);
    return std::nullopt;
}

QString SuburbAbbrev(int company, int subno)
{
    return GetSuburbAbbrev(company, subno);
}

int ServicePickupMinutes(const QString &service)
{
    return int(GetServicePickupTime(service).count());
}

std::optional<int> LatePickupMinutes(const QString &service)
{
    const auto it = __global_latepu.constFind(service);
    if (it == __global_latepu.cend())
        return std::nullopt;
    return it->min;
}

std::shared_ptr<const THighlightService> HighlightService(QAnyStringView code)
{
    // Starts null, so a lookup that sets nothing leaves the answer "no rule".
    std::shared_ptr<const THighlightService> rule;
    ::HighlightService(code, rule);
    return rule;
}

std::shared_ptr<const THighlightService> HighlightVehicle(QAnyStringView code)
{
    std::shared_ptr<const THighlightService> rule;
    ::HighlightVehicle(code, rule);
    return rule;
}

std::shared_ptr<const TAsset> GetAsset(int id)
{
    // The leading :: matters: without it this function would call itself without end.
    return ::GetAsset(id);
}

int ZoneCount()
{
    return int(__global_sazones.size());
}

bool ZoneWorked(int zone)
{
    if (zone < 0)
        return false;
    // The two tables are read side by side, so the shorter one sets the limit.
    const int channels = std::min(int(PrefChannels.size()), int(__global_channels.size()));
    for (int i = 0; i < channels; ++i)
        if (__global_channels[i] && PrefChannels[i].drzones.value(zone, false))
            return true;
    return false;
}

QString VehicleType(int row, int column)
{
    if (row < 1 || row > 5 || column < 1 || column > 4)
        return QString();
    // Stored row by row, four to a row, from index 1: row 2, column 3 is entry 7.
    return PrefVehicleType[(row - 1) * 4 + column];
}

QString VehicleMapColour(int row)
{
    return row >= 1 && row <= 5 ? PrefVehicleMapColour[row] : QString();
}

QString VehicleColourType(int i)
{
    return i >= 1 && i <= 10 ? PrefVehicleColourType[i] : QString();
}

int VehicleColour(int i)
{
    return i >= 1 && i <= 10 ? PrefVehicleColour[i] : 0;
}

LoginValues &loginValues()
{
    static LoginValues values;
    return values;
}

int FirstJobNo()
{
    return loginValues().firstJobNo;
}

QList<int> CountCompanies()
{
    return loginValues().countCompanies;
}

void ResetLoginValues()
{
    loginValues() = LoginValues();
}

}
