/*
 * Answers a request path with a file's bytes and content type from a fixed table. Find compares
 * the path exactly, SourcePath locates the file, and the file is read anew on each call. The path
 * never becomes part of a file name, so only the table's entries can be served.
 */
#include "board/map/MapAssets.h"

#include <QFile>

#ifndef CORVANE_LEAFLET_DIR
// Used only when the build does not define the folder itself.
#define CORVANE_LEAFLET_DIR "/usr/share/javascript/leaflet"
#endif

namespace mapassets {

namespace {

struct Served {
    const char *path;
    const char *source; // ":" for a resource, else a name in Leaflet's folder
    const char *type;
};

constexpr Served kServed[] = {
    {StandInScript, ":/map/standin.js", "application/javascript; charset=utf-8"},
    {LeafletPageScript, ":/map/leaflet-page.js", "application/javascript; charset=utf-8"},
    {LeafletScript, "leaflet.js", "application/javascript; charset=utf-8"},
    {LeafletStyle, "leaflet.css", "text/css; charset=utf-8"},
    {"/leaflet/images/layers.png", "images/layers.png", "image/png"},
    {"/leaflet/images/layers-2x.png", "images/layers-2x.png", "image/png"},
    {"/leaflet/images/marker-icon.png", "images/marker-icon.png", "image/png"},
    {"/leaflet/images/marker-icon-2x.png", "images/marker-icon-2x.png", "image/png"},
    {"/leaflet/images/marker-shadow.png", "images/marker-shadow.png", "image/png"},
};

QString SourcePath(const char *source)
{
    const QString s = QString::fromLatin1(source);
    // With the default folder, "leaflet.js" becomes "/usr/share/javascript/leaflet/leaflet.js",
    // while ":/map/standin.js" stays as it is.
    return s.startsWith(u':') ? s : LeafletDir() + u'/' + s;
}

}

QString LeafletDir()
{
    return QStringLiteral(CORVANE_LEAFLET_DIR);
}

bool LeafletInstalled()
{
    // Looks for the script alone; the stylesheet and images are not checked.
    return QFile::exists(LeafletDir() + QStringLiteral("/leaflet.js"));
}

std::optional<File> Find(const QString &path)
{
    for (const Served &s : kServed) {
        if (path != QLatin1String(s.path))
            continue;
        QFile file(SourcePath(s.source));
        // A listed file that cannot be opened gives the same empty result as an unknown path.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return File{file.readAll(), QByteArray(s.type)};
    }
    return std::nullopt;
}

}
