/*
 * Turns the site's area names, zones and zone-pair map from server XML into lists and back, and
 * guards the saving of them. A load empties its output before it reads, and a save builds a whole
 * new document and hands its root to SaveServerFile. Zones are known by their position: the map's
 * pairs and the values of ZoneOfSuburbs are indexes into the zone list, so moving or removing a
 * zone changes what a saved map means. The result of a load is meant to reach SaveReadServerFile
 * as loaded, which decides whether the save runs at all.
 */
#include "jobs/ServAreaFiles.h"

#include "link/FieldRules.h"
#include "link/NumberList.h"
#include "link/ServerFiles.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

const QString AreaNamesFile = QStringLiteral("areanames.xml");
const QString ZoneNamesFile = QStringLiteral("zonenames.xml");
const QString ZoneMapFile = QStringLiteral("areazonemap.xml");

}

bool LoadServAreaNames(QList<TServAreaName> &names)
{
    names.clear();
    pugi::xml_document doc;
    if (!LoadServerFile(AreaNamesFile, doc))
        return false;
    int n = 0;
    for (const pugi::xml_node &e : XMLChildElements(doc.document_element())) {
        TServAreaName a;
        // The number is the element's place in the file, from 1. SaveServAreaNames does not write
        // it, so the order of the list is what keeps an area's number.
        a.servno = ++n;
        a.name = XMLGetNodeString(e, "name");
        a.sorted = XMLGetNodeBoolean(e, "coloursort");
        names.append(a);
    }
    return true;
}

bool SaveServAreaNames(const QList<TServAreaName> &names, QString *error)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("zel");
    for (const TServAreaName &a : names) {
        pugi::xml_node e = root.append_child("area");
        XMLSetAttribute(e, "name", a.name);
        XMLSetAttribute(e, "coloursort", XMLGetString(a.sorted));
    }
    return SaveServerFile(AreaNamesFile, root, error);
}

bool LoadZoneDefinitions(QList<TZoneDefinition> &zones)
{
    zones.clear();
    pugi::xml_document doc;
    if (!LoadServerFile(ZoneNamesFile, doc))
        return false;
    for (const pugi::xml_node &e : XMLChildElements(doc.document_element())) {
        TZoneDefinition z;
        z.name = XMLGetNodeString(e, "name");
        z.advNotice = XMLGetNodeInteger(e, "adv");
        // The suburbs are the element's own text, not an attribute.
        z.suburbs = BuildNumList(XMLToQString(e.child_value()).trimmed());
        zones.append(z);
    }
    return true;
}

bool SaveZoneDefinitions(const QList<TZoneDefinition> &zones, QString *error)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("zel");
    for (int i = 0; i < zones.size(); ++i) {
        pugi::xml_node e = root.append_child("area");
        // The load takes a zone's index from the order of the elements and does not read this code
        // back.
        XMLSetAttribute(e, "code", XMLGetString(i));
        XMLSetAttribute(e, "name", zones[i].name);
        XMLSetAttribute(e, "adv", XMLGetString(zones[i].advNotice));
        // A copy is sorted, so the caller's zones keep the order they were given in.
        QList<int> sorted = zones[i].suburbs;
        std::sort(sorted.begin(), sorted.end());
        const QString text = BuildStrFromList(sorted);
        // A zone without suburbs still has its element, or the zones after it would move down one
        // index at the next load.
        if (!text.isEmpty())
            e.text().set(text.toUtf8().constData());
    }
    return SaveServerFile(ZoneNamesFile, root, error);
}

QHash<int, int> ZoneOfSuburbs(const QList<TZoneDefinition> &zones, int limit)
{
    // QHash::insert replaces the value held, and zones are walked in ascending order: suburb 12
    // listed in zones 0 and 3 ends as 3.
    QHash<int, int> zoneOf;
    for (int z = 0; z < zones.size(); ++z)
        for (int s : zones[z].suburbs)
            if (s < limit)
                zoneOf.insert(s, z);
    return zoneOf;
}

bool LoadZoneAreaMap(TZoneAreaMap &map, bool *mapRead)
{
    map = {};
    // Set before the zones are read, so that the early return below reports the map as unread too.
    if (mapRead)
        *mapRead = false;
    QList<TZoneDefinition> zones;
    if (!LoadZoneDefinitions(zones))
        return false;
    for (const TZoneDefinition &z : std::as_const(zones))
        map.zones << z.name;
    const int n = int(map.zones.size());
    // Sized once the zones are known, as at() counts on zones × zones entries: with 3 zones there
    // are 9, and pair (1, 2) is entry 1 * 3 + 2 = 5.
    map.area = QList<int>(n * n, 0);
    pugi::xml_document doc;
    // An unread map is not a failure of the load: every pair stays 0 and the result is true, so a
    // caller about to save must look at mapRead.
    const bool read = LoadServerFile(ZoneMapFile, doc);
    if (mapRead)
        *mapRead = read;
    if (read)
        for (const pugi::xml_node &e : XMLChildElements(doc.document_element())) {
            const int from = XMLGetNodeInteger(e, "frm");
            const int to = XMLGetNodeInteger(e, "to");
            // Both ends are checked, since a wrong one could land on another pair: with 3 zones,
            // (0, 4) would be entry 4, which is pair (1, 1). Of two elements for one pair the
            // later holds.
            if (from >= 0 && from < n && to >= 0 && to < n)
                map.at(from, to) = XMLGetNodeInteger(e, "sa");
        }
    return true;
}

bool SaveZoneAreaMap(const TZoneAreaMap &map, QString *error)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("zel");
    const int n = int(map.zones.size());
    for (int f = 0; f < n; ++f)
        for (int t = 0; t < n; ++t) {
            pugi::xml_node e = root.append_child("zm");
            XMLSetAttribute(e, "frm", XMLGetString(f));
            XMLSetAttribute(e, "to", XMLGetString(t));
            // Pairs without an area are written too, as 0, and so is a negative area.
            XMLSetAttribute(e, "sa", XMLGetString(std::max(map.at(f, t), 0)));
        }
    return SaveServerFile(ZoneMapFile, root, error);
}

QString NotLoadedMessage(const QString &filename)
{
    return QStringLiteral("%1 could not be read from the server, so it is not saved over.").arg(filename);
}

bool SaveReadServerFile(bool loaded, const QString &filename, const std::function<bool(QString *error)> &save)
{
    if (!loaded) {
        platform::Dialogs::error(NotLoadedMessage(filename));
        return false;
    }
    QString error;
    if (!save(&error)) {
        // Without a reason its missing answer was said already: not as failed too.
        if (!error.isEmpty())
            platform::Dialogs::error(QStringLiteral("Unable to save %1: %2").arg(filename, error));
        return false;
    }
    return true;
}

ZoneMapArea ReadZoneMapArea(const QString &text, int areas)
{
    const QString name = QStringLiteral("Service Area Number");
    const QString choice = areas > 0 ? QStringLiteral("Please enter an area from 1 to %1 of Available Areas, or 0 for none.").arg(areas)
                                     : QStringLiteral("Available Areas lists none: please enter 0 for none.");
    if (text.trimmed().isEmpty())
        return {std::nullopt, QStringLiteral("%1 must be filled in. %2").arg(name, choice)};
    // The limit given is the largest int and not areas, so that a number too high for the list
    // gets the message below, which names the choice.
    FigureRule rule = WholeNumberRule(name, std::numeric_limits<int>::max());
    rule.noun = QStringLiteral("service area number");
    rule.example = QStringLiteral("1");
    const FigureReading read = ReadFigureAs(text, rule);
    if (!read.ok())
        return {std::nullopt, read.error};
    const qint64 area = *WholeOf(read);
    // Compared as qint64 and narrowed only afterwards, when it is known to be no larger than an
    // int. With 5 areas, 5 passes and 6 is refused.
    if (area > areas)
        return {std::nullopt, QStringLiteral("%1: %2 is not an area of the list. %3").arg(name).arg(area).arg(choice)};
    return {int(area), QString()};
}
