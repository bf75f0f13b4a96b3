/*
 * Builds numbered area lists from the site's two name tables, which count differently: the
 * service-area table is indexed by the area number itself, the names file from 0.
 */
#include "jobs/ManifestAreas.h"

#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"

namespace manifestareas {

namespace {

constexpr int LastArea = 100;

QString AreaName(int number)
{
    if (!__global_servareas[size_t(number)].isEmpty())
        return __global_servareas[size_t(number)];
    // Area 7 is entry 7 in the table above but entry 6 here, so number must be at least 1.
    if (number <= __global_Winservareas.size() && !__global_Winservareas[number - 1].name.isEmpty())
        return __global_Winservareas[number - 1].name;
    return QStringLiteral("Area %1").arg(number);
}

}

std::vector<Area> NamedAreas()
{
    std::vector<Area> out;
    const int count = std::min(int(__global_Winservareas.size()), LastArea);
    for (int i = 0; i < count; ++i)
        out.push_back(Area{i + 1, __global_Winservareas[i].name});
    return out;
}

std::vector<Area> MonitoredAreas(const Flags &flags)
{
    std::vector<Area> out;
    for (int number = 1; number <= LastArea; ++number)
        if (flags[size_t(number)])
            out.push_back(Area{number, AreaName(number)});
    return out;
}

}
