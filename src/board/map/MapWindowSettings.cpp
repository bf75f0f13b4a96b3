/*
 * Carries a map window's centre, zoom and place between its settings key and the bridge's view.
 * RestoreView falls back value by value, so one unreadable entry does not spoil the others, except
 * that latitude and longitude count only as a pair.
 */
#include "board/map/MapWindowSettings.h"

#include "board/map/MapPage.h"
#include "board/map/MapScript.h"
#include "board/map/TMapBridge.h"
#include "board/WindowPlacement.h"
#include "platform/Registry.h"

#include <QWidget>

#include <cstring>

namespace mapwindow {

QByteArray DoubleBytes(double v)
{
    // The bytes are copied in the machine's own order, and ReadDouble copies them back the same
    // way.
    QByteArray b(int(sizeof v), '\0');
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

bool ReadDouble(const platform::Registry &key, const QString &name, double &v)
{
    const QByteArray b = key.readBinary(name);
    if (b.size() != int(sizeof v))
        return false;
    std::memcpy(&v, b.constData(), sizeof v);
    return true;
}

bool ReadPosition(const platform::Registry &key, double &lat, double &lon)
{
    // Read into locals first, so a good latitude with a bad longitude changes neither result.
    double a = 0, o = 0;
    if (!ReadDouble(key, QStringLiteral("lat"), a) || !ReadDouble(key, QStringLiteral("long"), o) ||
        !mapscript::IsPosition(a, o))
        return false;
    lat = a;
    lon = o;
    return true;
}

void RestoreView(const platform::Registry &key, TMapBridge &bridge, QWidget &window)
{
    // Called only for its effect of filling __global_mappingkey.
    mappage::MapKey();
    TMapBridge::View view = bridge.view();
    // ReadPosition leaves these zeros standing when it fails.
    view.lat = 0;
    view.lon = 0;
    ReadPosition(key, view.lat, view.lon);
    const int zoom = key.readInteger(QStringLiteral("zoom"), view.zoom);
    // A stored zoom of 31 is ignored and the view keeps the one it had.
    if (mapscript::IsZoom(zoom))
        view.zoom = zoom;
    bridge.setView(view);
    RestoreWindowPlace(key, window);
}

void SaveView(platform::Registry &key, const TMapBridge &bridge, const QWidget &window)
{
    const TMapBridge::View v = bridge.view();
    key.writeBinary(QStringLiteral("lat"), DoubleBytes(v.lat));
    key.writeBinary(QStringLiteral("long"), DoubleBytes(v.lon));
    key.writeInteger(QStringLiteral("zoom"), v.zoom);
    SaveWindowPlace(key, window);
}

}
