#pragma once

// The site's service-area names, zones and zone-pair map, kept on the server
// as "areanames.xml", "zonenames.xml" and "areazonemap.xml".

#include "link/Records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One zone of "zonenames.xml".
struct TZoneDefinition {
    QString name;
    int advNotice = 0;
    QList<int> suburbs; // suburb numbers, in the order given
};

// The area of every ordered pair of zones, from zone major.
struct TZoneAreaMap {
    QStringList zones;
    QList<int> area; // zones × zones entries, 0 for none
    int &at(int from, int to) { return area[from * int(zones.size()) + to]; }
    int at(int from, int to) const { return area[from * int(zones.size()) + to]; }
};

// Each load is false, with the list empty, when the file could not be read.
bool LoadServAreaNames(QList<TServAreaName> &names);
bool SaveServAreaNames(const QList<TServAreaName> &names, QString *error = nullptr);

bool LoadZoneDefinitions(QList<TZoneDefinition> &zones);
// Suburbs written in ascending order as a number list; an empty zone has empty text.
bool SaveZoneDefinitions(const QList<TZoneDefinition> &zones, QString *error = nullptr);
// Which zone each suburb belongs to (a later zone takes a suburb from an
// earlier one); numbers at or above limit are dropped.
QHash<int, int> ZoneOfSuburbs(const QList<TZoneDefinition> &zones, int limit);

// Zones from "zonenames.xml", areas from "areazonemap.xml" (pairs naming no
// zone ignored). False when the zone file could not be read; mapRead tells
// whether the map file was read too.
bool LoadZoneAreaMap(TZoneAreaMap &map, bool *mapRead = nullptr);
bool SaveZoneAreaMap(const TZoneAreaMap &map, QString *error = nullptr);

// What the zone map's "Service Area Number :" takes: an area of the list
// beside it, 1 to areas, or 0 for none; the area read, or why the text is
// not one. A box left empty or blank is refused too: clearing a pair's area
// is typing 0.
struct ZoneMapArea {
    std::optional<int> area;
    QString error;
};
ZoneMapArea ReadZoneMapArea(const QString &text, int areas);

// The refusal given when a window would save over a file it could not read.
QString NotLoadedMessage(const QString &filename);
// A window's save of a server file: refused with NotLoadedMessage when it
// could not read the file, else save(&error) run and a failure shown as
// "Unable to save <file>: <error>". True when saved.
bool SaveReadServerFile(bool loaded, const QString &filename, const std::function<bool(QString *error)> &save);
