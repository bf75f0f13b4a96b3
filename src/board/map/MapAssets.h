#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The files a map page loads from its bridge: the page scripts, kept among
// the program's resources, and Leaflet's own files from Debian's
// libjs-leaflet, read where the package puts them.
namespace mapassets {

// The stand-in map: plain drawing without any library (tests use it).
inline constexpr const char *StandInScript = "/gmap/standin.js";
// The Leaflet page's own script and Leaflet itself.
inline constexpr const char *LeafletPageScript = "/gmap/leaflet-page.js";
inline constexpr const char *LeafletScript = "/leaflet/leaflet.js";
inline constexpr const char *LeafletStyle = "/leaflet/leaflet.css";

struct File {
    QByteArray body;
    QByteArray contentType;
};

// The file served at path; nothing for any other path. Only these few names
// are served, so a path never reaches another file on the disk.
std::optional<File> Find(const QString &path);

// Leaflet's folder (set when the program is built) and whether its script is there.
QString LeafletDir();
bool LeafletInstalled();

}
