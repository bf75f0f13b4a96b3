#pragma once

// What a map window keeps under its per-user key: the page's centre and zoom
// and the window's size and place.

#include <QByteArray>
#include <QString>

class QWidget;
class TMapBridge;
namespace platform {
class Registry;
}

namespace mapwindow {

// Centres are kept as binary values holding the 8-byte double.
QByteArray DoubleBytes(double v);
// False, leaving v, when the value is missing or not 8 bytes.
bool ReadDouble(const platform::Registry &key, const QString &name, double &v);

// The saved "lat" and "long" when both are there and are a position on the
// globe; false, leaving lat and lon, otherwise (a stored "nan" is no position).
bool ReadPosition(const platform::Registry &key, double &lat, double &lon);

// Gives the mapping key its built-in value when empty; the bridge's view
// takes the saved position (0, 0 when there is none) and zoom, the window
// its saved place ("width", "height", "left" and "top", RestoreWindowPlace).
void RestoreView(const platform::Registry &key, TMapBridge &bridge, QWidget &window);
// "lat", "long", "zoom" and the window's place, as the page's polls report them.
void SaveView(platform::Registry &key, const TMapBridge &bridge, const QWidget &window);

}
