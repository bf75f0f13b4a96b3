#pragma once

#include <QString>

#include <array>
#include <vector>

// The service areas the manifest screens work from. The site keeps one
// stored flag per service-area number (1 to 100; 0 is no area), and every
// console reads flag n as area n; the site's area names file names the
// areas from 1 in its order. Preferences and both builders list the areas
// through here, so a tick stands for the same area wherever it shows.
namespace manifestareas {

using Flags = std::array<bool, 101>; // by service-area number

struct Area {
    int number = 0; // 1 to 100
    QString name;
};

// Every area the site's names file lists, numbered from 1 in its order (the
// first 100).
std::vector<Area> NamedAreas();
// The areas 1 to 100 whose flag is set, in number order, each named by the
// site's service-area table (else its names file, else "Area n").
std::vector<Area> MonitoredAreas(const Flags &flags);

}
