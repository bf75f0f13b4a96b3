/*
 * Converts the settings editors' records to and from small XML files on the server, and puts the
 * despatcher's channel selection into effect. Each loader first resets its output to empty or
 * default values, then fetches the file with LoadServerFile, so a failed load returns false and
 * leaves those values. Each saver rebuilds the whole file from its argument; the query and
 * reminder savers report an unconfirmed save themselves, while the area and suburb savers only
 * return false. StoreChannelSelection stays local: it updates the shared global tables and writes
 * the same choices to the registry.
 */
#include "link/SettingsFiles.h"

#include "link/Globals.h"
#include "link/NumberList.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ServerFiles.h"

namespace {

// The message is replaced but the codes are appended, so services must come in empty. Any child
// element counts as a service, whatever its name.
void readQueryGroup(const pugi::xml_node &group, QString &msg, QStringList &services)
{
    msg = XMLGetNodeString(group, "msg");
    for (const pugi::xml_node &s : XMLChildElements(group))
        services.append(XMLGetNodeString(s, "code"));
}

// A pugi::xml_node is only a handle, so root passed by value still adds the group to the caller's
// document. The group is written even when it has no message and no services.
void writeQueryGroup(pugi::xml_node root, const char *name, const QString &msg, const QStringList &services)
{
    pugi::xml_node group = root.append_child(name);
    XMLSetAttribute(group, "msg", XMLGetString(msg));
    for (const QString &code : services)
        XMLSetAttribute(group.append_child("serv"), "code", XMLGetString(code));
}

} // namespace

bool LoadAutoQueryFile(TAutoQuery &query)
{
    query = {};
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("autoquery.xml"), file))
        return false;
    for (const pugi::xml_node &c : XMLChildElements(file.document_element())) {
        if (XMLNameIs(c, "pickup"))
            readQueryGroup(c, query.pickupMsg, query.pickupServices);
        else if (XMLNameIs(c, "drop"))
            readQueryGroup(c, query.dropMsg, query.dropServices);
    }
    return true;
}

bool SaveAutoQueryFile(const TAutoQuery &query)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("zel");
    writeQueryGroup(root, "pickup", query.pickupMsg, query.pickupServices);
    writeQueryGroup(root, "drop", query.dropMsg, query.dropServices);
    return SaveServerFileSaying(QStringLiteral("autoquery.xml"), root);
}

bool LoadReminderFile(QList<TReminderService> &rules)
{
    rules.clear();
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("driverReminders.xml"), file))
        return false;
    pugi::xml_node root = file.document_element();
    // The rules may sit under a zel root or be the root itself: a file holding one bare reminder
    // element gives a list of one. Any other root fails the name test in the loop and gives no
    // rules.
    const QList<pugi::xml_node> entries = XMLNameIs(root, "zel") ? XMLChildElements(root) : QList<pugi::xml_node>{root};
    for (const pugi::xml_node &e : entries) {
        if (!XMLNameIs(e, "reminder"))
            continue;
        TReminderService r;
        r.code = XMLGetNodeString(e, "code");
        r.table = XMLGetNodeInteger(e, "table");
        r.perc1 = XMLGetNodeInteger(e, "perc1");
        r.perc2 = XMLGetNodeInteger(e, "perc2");
        r.min1 = XMLGetNodeInteger(e, "min1");
        r.min2 = XMLGetNodeInteger(e, "min2");
        rules.append(r);
    }
    return true;
}

bool SaveReminderFile(const QList<TReminderService> &rules)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("zel");
    for (const TReminderService &r : rules) {
        pugi::xml_node e = root.append_child("reminder");
        XMLSetAttribute(e, "code", XMLGetString(r.code));
        XMLSetAttribute(e, "table", XMLGetString(r.table));
        XMLSetAttribute(e, "perc1", XMLGetString(r.perc1));
        XMLSetAttribute(e, "perc2", XMLGetString(r.perc2));
        XMLSetAttribute(e, "min1", XMLGetString(r.min1));
        XMLSetAttribute(e, "min2", XMLGetString(r.min2));
    }
    return SaveServerFileSaying(QStringLiteral("driverReminders.xml"), root);
}

bool LoadAreaRedirectFile(TAreaRedirects &map)
{
    for (int i = 0; i < int(map.size()); ++i)
        map[i] = i;
    pugi::xml_document file;
    if (!LoadServerFile(QStringLiteral("servarearedirect.xml"), file))
        return false;
    for (const pugi::xml_node &e : XMLChildElements(file.document_element())) {
        const int from = XMLGetNodeInteger(e, "from");
        // The range test keeps the index inside the array. A file whose only entry goes from 3 to
        // 7 gives map[3] = 7 while map[4] stays 4; of two entries for one area the later wins.
        if (XMLNameIs(e, "map") && from >= 1 && from <= 100)
            map[from] = XMLGetNodeInteger(e, "to");
    }
    return true;
}

bool SaveAreaRedirectFile(const TAreaRedirects &map, int areaCount)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("zel");
    // The cap keeps n inside the array: an areaCount of 120 writes areas 1 to 100 at most, and 0
    // writes an empty zel element.
    for (int n = 1; n <= std::min(areaCount, 100); ++n) {
        if (map[n] <= 0)
            continue;
        pugi::xml_node e = root.append_child("map");
        XMLSetAttribute(e, "from", XMLGetString(n));
        XMLSetAttribute(e, "to", XMLGetString(map[n]));
    }
    return SaveServerFile(QStringLiteral("servarearedirect.xml"), root);
}

bool LoadSuburbGroupFile(const QString &file, QList<TSuburbGroup> &groups)
{
    groups.clear();
    pugi::xml_document doc;
    if (!LoadServerFile(file, doc))
        return false;
    for (const pugi::xml_node &e : XMLChildElements(doc.document_element())) {
        if (!XMLNameIs(e, "area"))
            continue;
        TSuburbGroup g;
        g.name = XMLGetNodeString(e, "name");
        g.colour = XMLGetNodeInteger(e, "color");
        g.bcolour = XMLGetNodeInteger(e, "bcolor");
        g.suburbs = BuildNumList(XMLTrim(XMLGetNodeText(e)));
        groups.append(g);
    }
    return true;
}

bool SaveSuburbGroupFile(const QString &file, const QList<TSuburbGroup> &groups)
{
    // The file name alone decides whether colours are written, so the comparison ignores case.
    const bool withColours = file.compare(ZoneColourFile, Qt::CaseInsensitive) == 0;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("zel");
    for (qsizetype p = 0; p < groups.size(); ++p) {
        const TSuburbGroup &g = groups[p];
        pugi::xml_node e = root.append_child("area");
        // The code is the position in the list, counted from 0, so reordering the groups renumbers
        // them. LoadSuburbGroupFile does not read it and relies on file order.
        XMLSetAttribute(e, "code", XMLGetString(int(p)));
        XMLSetAttribute(e, "name", XMLGetString(g.name));
        if (withColours) {
            XMLSetAttribute(e, "color", XMLGetString(g.colour));
            XMLSetAttribute(e, "bcolor", XMLGetString(g.bcolour));
        }
        const QString numbers = BuildStrFromList(g.suburbs);
        if (!numbers.isEmpty())
            e.text().set(XMLFromQString(numbers).constData());
    }
    return SaveServerFile(file, root);
}

void StoreChannelSelection(const TChannelSelection &sel)
{
    // Bounded by the global table, so a longer selection cannot write past its end; the per-area
    // loop further down uses the same bound.
    const int areas = std::min(int(sel.areas.size()), int(__global_servarea_order.size()));
    for (int i = 0; i < areas; ++i)
        __global_servarea_order[i] = sel.areas[i].num;
    const int vehicles = std::min(int(sel.vehicles.size()), int(__global_vehicle_order.size()));
    for (int i = 0; i < vehicles; ++i)
        __global_vehicle_order[i] = sel.vehicles[i];

    QString channels;
    for (qsizetype p = 0; p < PrefChannels.size(); ++p) {
        // value() gives false past the end of ticked, so a short list turns the remaining channels
        // off: with three channels and ticked = {true, false} the string becomes "100".
        const bool on = sel.ticked.value(p);
        if (p < qsizetype(__global_channels.size()))
            __global_channels[p] = on;
        channels += on ? u'1' : u'0';
    }
    RebuildChannelSelection();

    platform::Registry key = BrelvinKey();
    // These three values are written only when the key already exists; the orders below do not
    // depend on that test.
    if (key.keyExists()) {
        key.writeString(QStringLiteral("Channels"), channels);
        key.writeInteger(QStringLiteral("vehicleCount"), int(sel.vehicles.size()));
        key.writeInteger(QStringLiteral("areaCount"), int(sel.areas.size()));
    }
    platform::Registry orders = key.subKey(QStringLiteral("orders"));
    for (int i = 0; i < vehicles; ++i) {
        orders.writeInteger(QStringLiteral("v%1").arg(i), __global_vehicle_order[i]);
        // __global_quick_vehicle is the inverse of the order table, from type number to display
        // position: the order {4, 0, 2} sets entry 4 to 0, entry 0 to 1 and entry 2 to 2. A type
        // listed twice keeps its last position.
        const int type = __global_vehicle_order[i];
        if (type >= 0 && type < int(__global_quick_vehicle.size()))
            __global_quick_vehicle[type] = i;
    }
    for (int j = 0; j < areas; ++j) {
        const TAreaOrder &a = sel.areas[j];
        // The order is keyed by position but the flags by a.num, so the flags stay with their area
        // when the order changes: num 4 in first place writes sa0 = 4, then colour4, sort4 and
        // addr4.
        orders.writeInteger(QStringLiteral("sa%1").arg(j), a.num);
        orders.writeBool(QStringLiteral("colour%1").arg(a.num), a.colourSuburb);
        orders.writeBool(QStringLiteral("sort%1").arg(a.num), a.sortByZone);
        orders.writeBool(QStringLiteral("addr%1").arg(a.num), a.showAddr);
        // The per-area tables are indexed by service-area number, as at start-up.
        const int area = a.num + 1;
        if (area >= 1 && area < int(__global_colourareas.size())) {
            __global_colourareas[area] = a.colourSuburb;
            __global_sortareas[area] = a.sortByZone;
            __global_showaddr[area] = a.showAddr;
        }
        // The inverse of __global_servarea_order, shifted by one: num 4 in first place sets entry
        // 5 to 0.
        if (area >= 1 && area < int(__global_quick_sa.size()))
            __global_quick_sa[area] = j;
    }
    key.flush();
    orders.flush();
}
