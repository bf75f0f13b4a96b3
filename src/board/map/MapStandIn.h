#pragma once

#include <QString>

// The map script the bridge serves when the site configures no map provider:
// it draws the queued calls (dots, drivers, fences, routes) on a plain SVG
// with a Mercator grid, polls for calls and reports clicks and fence moves
// like the provider's script does, so the map windows work and can be seen
// without reaching the outside.
QString MapStandInScript();
