/*
 * Turns the device service's answers and the users file into plain structs, and those structs into
 * grid cells, export rows and messages. ReadDeviceList and ReadHistory both strip and parse the
 * answer through parseServiceXml; each listed device then gets its configuration name and its tab
 * from its app type. The Tab value selects the list, the configuration table and the columns, with
 * the Drivers choice as the fallback in most of these places. The functions keep no state of their
 * own, but the configuration tables are globals filled elsewhere. ReadUsers and WriteUsers are a
 * pair and must agree on element and attribute names.
 */
#include "drivers/DeviceAccessRules.h"

#include "link/IosTools.h"
#include "link/RegionalDateTime.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <pugixml.hpp>

#include <algorithm>
#include <limits>

namespace deviceaccess {

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isDespatchAppType(const QString &type)
{
    return sameText(type, QStringLiteral("BrelvinDespatch Android")) || sameText(type, QStringLiteral("BrelvinDespatch iOS"));
}

bool isSalesType(const QString &type)
{
    return sameText(type, QStringLiteral("BrelvinSales"));
}

// Returns a reference to the shared table, which may hold no value, so callers test it before use.
// Tab::Users has no table of its own and gets the drivers' one.
const std::optional<std::vector<TConfig>> &tableOf(Tab tab)
{
    switch (tab) {
    case Tab::SalesReps:
        return iosSTypes;
    case Tab::Despatch:
        return iosDTypes;
    default:
        return iosTypes;
    }
}

// The parser copies the buffer, so the local bytes may go once this returns. A reply that
// ServiceXml reduces to nothing fails to parse, which callers report as unreadable.
bool parseServiceXml(const QString &reply, pugi::xml_document &doc)
{
    const QByteArray utf8 = ServiceXml(reply).toUtf8();
    return bool(doc.load_buffer(utf8.constData(), size_t(utf8.size())));
}

int compareText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

int compareNumber(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Devices without a driver hold number 0 and so come before the numbered ones; devices sharing a
// number are ordered by device ID.
int byDriver(const TDevice &a, const TDevice &b)
{
    if (const int c = compareNumber(a.number, b.number))
        return c;
    return compareText(a.unitID, b.unitID);
}

// The sortBy values are the column positions of the Drivers tab in ColumnTitles, so a column moved
// there must be moved here too. Column 0 and any unknown value sort by device ID. Configuration
// and status repeat across many devices, so equal ones are ordered by driver and then device ID.
int compareDevices(const TDevice &a, const TDevice &b, int sortBy)
{
    switch (sortBy) {
    case 1:
        return byDriver(a, b);
    case 2:
        return compareText(a.name, b.name);
    case 3:
        return compareText(a.deviceName, b.deviceName);
    case 4:
        if (const int c = compareText(a.config, b.config))
            return c;
        return byDriver(a, b);
    case 5:
        if (const int c = compareText(a.status, b.status))
            return c;
        return byDriver(a, b);
    case 6: {
        // Never used sorts first, as the zero date did.
        const qint64 ta = a.lastUsed.isValid() ? a.lastUsed.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 tb = b.lastUsed.isValid() ? b.lastUsed.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        if (ta != tb)
            return ta < tb ? -1 : 1;
        return compareText(a.unitID, b.unitID);
    }
    case 7:
        return compareText(a.ver, b.ver);
    default:
        return compareText(a.unitID, b.unitID);
    }
}

}

const std::vector<TDevice> &DeviceLists::of(Tab tab) const
{
    return tab == Tab::SalesReps ? repdevices : (tab == Tab::Despatch ? despdevices : devices);
}

std::vector<TDevice> &DeviceLists::of(Tab tab)
{
    return tab == Tab::SalesReps ? repdevices : (tab == Tab::Despatch ? despdevices : devices);
}

// For example, "<?xml version="1.0"?><list/>" has "?" as its second character, so the text through
// the first ">" goes and "<list/>" remains. "<list/>" alone starts with a letter after "<" and is
// returned whole. The size test comes first because at(1) needs a second character. Without any
// ">" the result is empty.
QString ServiceXml(const QString &reply)
{
    const QString text = reply.trimmed();
    if (text.size() > 1 && text.at(0) == QLatin1Char('<') && text.at(1).isLetter())
        return text;
    const qsizetype end = text.indexOf(QLatin1Char('>'));
    return end < 0 ? QString() : text.mid(end + 1);
}

// The type must equal one of the known names, letter case aside; any other type is looked up in
// the drivers' table.
QString ConfigNameOf(const QString &type, const QString &file)
{
    if (isDespatchAppType(type))
        return GetConfigDTypeFromFile(file);
    if (isSalesType(type))
        return GetConfigSTypeFromFile(file);
    return GetConfigTypeFromFile(file);
}

// Looser than ConfigNameOf for despatch: the name may stand anywhere in the type. A type not
// recognised here is listed under Drivers, so no device is lost for having an unknown app.
Tab TabOfType(const QString &type)
{
    if (type.contains(QLatin1String("BrelvinDespatch"), Qt::CaseInsensitive))
        return Tab::Despatch;
    if (isSalesType(type))
        return Tab::SalesReps;
    return Tab::Drivers;
}

// Devices are appended to out, which is not cleared here, so a caller that wants this answer alone
// passes empty lists. On Unreadable or Empty, out is left as it was.
ListOutcome ReadDeviceList(const QString &reply, bool showDeleted, DeviceLists &out)
{
    pugi::xml_document doc;
    if (!parseServiceXml(reply, doc))
        return ListOutcome::Unreadable;
    const pugi::xml_node root = doc.document_element();
    // Empty means a root without child elements. A root whose devices are all deleted and not
    // shown still counts as Listed, with nothing added.
    if (!root || !XMLFirstElement(root))
        return ListOutcome::Empty;
    for (pugi::xml_node e = XMLFindChild(root, "device"); e; e = XMLNextSibling(e, "device")) {
        TDevice d;
        d.id = XMLGetNodeString(e, "id");
        d.t = XMLGetNodeString(e, "type");
        d.number = XMLGetNodeInteger(e, "driverNumber");
        d.name = XMLGetNodeString(e, "driverName");
        d.deviceName = XMLGetNodeString(e, "deviceName");
        d.unitID = XMLGetNodeString(e, "unitid");
        d.status = XMLGetNodeString(e, "status");
        d.ver = XMLGetNodeString(e, "version");
        d.lastUsed = ReadLastUsed(XMLGetNodeString(e, "lastUsed"));
        // The type must already be read at this point, because it decides which table turns the
        // file name into a configuration name.
        d.config = ConfigNameOf(d.t, XMLGetNodeString(e, "configfile"));
        if (!showDeleted && sameText(d.status, QStringLiteral("deleted")))
            continue;
        // The tab is worked out from d.t before push_back moves the device's strings away; d is
        // not used after this.
        out.of(TabOfType(d.t)).push_back(std::move(d));
    }
    return ListOutcome::Listed;
}

QStringList ConfigNames(Tab tab)
{
    QStringList names;
    // A table that holds no value gives an empty list of names.
    if (const auto &table = tableOf(tab))
        for (const TConfig &c : *table)
            names << c.name;
    return names;
}

QString ConfigFileOf(Tab tab, const QString &name)
{
    switch (tab) {
    case Tab::SalesReps:
        return GetConfigFileFromSType(name);
    case Tab::Despatch:
        return GetConfigFileFromDType(name);
    default:
        return GetConfigFileFromType(name);
    }
}

QDateTime ReadLastUsed(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("00/00/0000 00:00"))
        return QDateTime();
    // The current year is handed to the reader together with the text. A text that gives no valid
    // date ends as an invalid QDateTime, which the sort, the grid and the export treat as never
    // used.
    const auto read = ReadRegionalDateTime(t, GetTimeNow().date().year());
    if (!read || !read->date.isValid())
        return QDateTime();
    return QDateTime(read->date, read->time);
}

QString LastUsedText(const QDateTime &lastUsed)
{
    return lastUsed.isValid() ? ZELPrintDateTime(lastUsed, true) : QString();
}

// Devices that compare equal keep the order they had, so sorting by name after device ID leaves
// equal names in device ID order. The comparison must stay a strict "less than", as the standard
// sort requires.
void SortDevices(std::vector<TDevice> &devices, int sortBy)
{
    std::stable_sort(devices.begin(), devices.end(),
                     [sortBy](const TDevice &a, const TDevice &b) { return compareDevices(a, b, sortBy) < 0; });
}

// Titles and CellText share the same column positions for each tab, so change both together. The
// second Despatch column has no title, and CellText gives it no text.
QStringList ColumnTitles(Tab tab)
{
    switch (tab) {
    case Tab::SalesReps:
        return {QStringLiteral("Device ID"), QStringLiteral("Name"), QStringLiteral("Status")};
    case Tab::Despatch:
        return {QStringLiteral("Device ID"), QString(), QStringLiteral("Name"), QStringLiteral("Device Name"),
                QStringLiteral("Config"), QStringLiteral("Status")};
    case Tab::Users:
        return {};
    default:
        return {QStringLiteral("Device ID"), QStringLiteral("Driver"), QStringLiteral("Name"),
                QStringLiteral("Device Name"), QStringLiteral("Config"), QStringLiteral("Status"),
                QStringLiteral("Last Used"), QStringLiteral("Version")};
    }
}

QString CellText(Tab tab, const TDevice &d, int column)
{
    if (tab == Tab::SalesReps) {
        switch (column) {
        case 0: return d.unitID;
        case 1: return d.name;
        case 2: return d.status;
        default: return QString();
        }
    }
    if (tab == Tab::Despatch) {
        switch (column) {
        case 0: return d.unitID;
        case 2: return d.name;
        case 3: return d.deviceName;
        case 4: return d.config;
        case 5: return d.status;
        default: return QString();
        }
    }
    switch (column) {
    case 0: return d.unitID;
    // Number 0 stands for no driver and shows as a blank cell, not as "0".
    case 1: return d.number > 0 ? QString::number(d.number) : QString();
    case 2: return d.name;
    case 3: return d.deviceName;
    case 4: return d.config;
    case 5: return d.status;
    case 6: return LastUsedText(d.lastUsed);
    case 7: return d.ver;
    default: return QString();
    }
}

QStringList ExportHeadings()
{
    return {QStringLiteral("Device ID"), QStringLiteral("Driver"),  QStringLiteral("Name"),
            QStringLiteral("Device Name"), QStringLiteral("Config"), QStringLiteral("Status"),
            QStringLiteral("Last Used Date"), QStringLiteral("Last Used Time")};
}

// Gives eight cells to match ExportHeadings. The first six are the Drivers grid's own texts, which
// is why the loop stops before column 6: the last use is split there into a date cell and a time
// cell, both blank for a device never used. The version is not exported.
QStringList ExportRow(const TDevice &d)
{
    QStringList row;
    for (int c = 0; c < 6; ++c)
        row << CellText(Tab::Drivers, d, c);
    row << (d.lastUsed.isValid() ? ExportSQLDateFromTime(d.lastUsed) : QString())
        << (d.lastUsed.isValid() ? ZELPrintTime(d.lastUsed) : QString());
    return row;
}

HistoryOutcome ReadHistory(const QString &reply, std::vector<DeviceEvent> &events)
{
    events.clear();
    // Tested on the whole reply, before parseServiceXml drops the text through the first ">",
    // since the word may stand in the part that is dropped. Events were cleared already, so a
    // refused or unreadable answer leaves none from an earlier device.
    if (!reply.contains(QLatin1String("success")))
        return HistoryOutcome::Refused;
    pugi::xml_document doc;
    if (!parseServiceXml(reply, doc) || !doc.document_element())
        return HistoryOutcome::Unreadable;
    pugi::xml_node holder = doc.document_element();
    // Events may sit directly under the root or one level down in a list element; direct ones win
    // when both are there.
    if (!XMLFindChild(holder, "event") && XMLFindChild(holder, "list"))
        holder = XMLFindChild(holder, "list");
    for (pugi::xml_node e = XMLFindChild(holder, "event"); e; e = XMLNextSibling(e, "event"))
        events.push_back({XMLGetNodeString(e, "timestamp"), XMLGetNodeString(e, "operator"),
                          XMLGetNodeString(e, "driverNumber"), XMLGetNodeString(e, "driverName"),
                          XMLGetNodeString(e, "configfile")});
    return HistoryOutcome::Listed;
}

// Takes the first zel element inside the reply and reads each element under it as a user, whatever
// that element is called. The values are copied into strings, so the users outlive the XML
// document.
std::vector<TUser> ReadUsers(const pugi::xml_node &xmlElement)
{
    std::vector<TUser> users;
    pugi::xml_node zel;
    for (pugi::xml_node n = xmlElement.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && XMLNameIs(n, "zel")) {
            zel = n;
            break;
        }
    for (pugi::xml_node u = XMLFirstElement(zel); u; u = XMLNextElement(u))
        users.push_back({XMLGetNodeString(u, "user"), XMLGetNodeRawString(u, "password"),
                         XMLGetNodeString(u, "customers"), XMLGetNodeString(u, "drivers")});
    return users;
}

// Appends to zel without removing what it holds, so the caller passes a fresh node. The attribute
// names must stay those that ReadUsers asks for, or saved values would come back empty.
void WriteUsers(const std::vector<TUser> &users, pugi::xml_node zel)
{
    for (const TUser &u : users) {
        pugi::xml_node e = zel.append_child("user");
        XMLSetAttribute(e, "user", u.user);
        XMLSetAttribute(e, "password", u.password);
        XMLSetAttribute(e, "customers", u.customers);
        XMLSetAttribute(e, "drivers", u.drivers);
    }
}

QString UserNameProblem(const std::vector<TUser> &users, const QString &name, int row)
{
    const QString wanted = name.trimmed();
    // The user's own row is skipped so that a name can be kept or change its letter case. With
    // "Anna" at row 0 and "Bob" at row 1, " anna " is refused for row 1 but accepted for row 0.
    // Row -1 matches no index, so a new user is checked against everyone.
    for (size_t i = 0; i < users.size(); ++i)
        if (int(i) != row && users[i].user.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Username: \"%1\" is already a despatch user. Please enter a name no other user has.")
                .arg(wanted);
    return QString();
}

QString DeleteUserQuestion(const TUser &user)
{
    return QStringLiteral("Delete the despatch user \"%1\"?").arg(user.user);
}

UnansweredSend::Send ChangeWords(Tab tab, const TDevice &listed, const DeviceMeant &meant)
{
    // Picks the first of device ID, quoted name and service key that can identify the device, so
    // one without an ID or a name can still be told apart.
    const QString device = !listed.unitID.trimmed().isEmpty() ? listed.unitID.trimmed()
                           : !listed.name.trimmed().isEmpty() ? QStringLiteral("\"%1\"").arg(listed.name.trimmed())
                                                              : listed.id;
    const QString what = QStringLiteral("the change to the device %1").arg(device);
    const auto quoted = [](const QString &text, const char *none) {
        return text.trimmed().isEmpty() ? QString::fromLatin1(none) : QStringLiteral("\"%1\"").arg(text.trimmed());
    };
    QStringList changed;
    // The number is compared on the Drivers tab alone, as a Save from another tab sends no driver.
    // Going from 104 to 131 gives "driver 131", and going to 0 gives "no driver".
    if (tab == Tab::Drivers && meant.number != listed.number)
        changed << (meant.number > 0 ? QStringLiteral("driver %1").arg(meant.number) : QStringLiteral("no driver"));
    if (meant.name != listed.name)
        changed << QStringLiteral("name ") + quoted(meant.name, "left empty");
    if (meant.status != listed.status)
        changed << QStringLiteral("status ") + quoted(meant.status, "left empty");
    // Configuration names are compared with letter case aside, unlike name and status, where a
    // change of case counts as a change.
    if (meant.config.compare(listed.config, Qt::CaseInsensitive) != 0)
        changed << QStringLiteral("configuration ") + quoted(meant.config, "left empty");
    // With no difference found, the full wording falls back to the short one, so no empty brackets
    // appear.
    return {.what = what,
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Save"),
            .inFull = changed.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, changed.join(QStringLiteral(", ")))};
}

// Users are matched by name with letter case aside, so a renamed user shows as two changes: "Ann"
// becoming "Beth" gives "Beth" added and "Ann" removed. A name that differs in case alone is not
// reported. A new password shows as "changed", and the password itself stays out of the text.
QString UsersChangeWords(const std::vector<TUser> &before, const std::vector<TUser> &after)
{
    const auto find = [](const std::vector<TUser> &users, const QString &name) {
        return std::find_if(users.begin(), users.end(),
                            [&](const TUser &u) { return u.user.compare(name, Qt::CaseInsensitive) == 0; });
    };
    QStringList changes;
    for (const TUser &u : after) {
        const auto was = find(before, u.user);
        if (was == before.end())
            changes << QStringLiteral("\"%1\" added").arg(u.user);
        else if (was->password != u.password || was->customers != u.customers || was->drivers != u.drivers)
            changes << QStringLiteral("\"%1\" changed").arg(u.user);
    }
    for (const TUser &u : before)
        if (find(after, u.user) == after.end())
            changes << QStringLiteral("\"%1\" removed").arg(u.user);
    const QString what = QStringLiteral("the list of despatch users");
    return changes.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, changes.join(QStringLiteral(", ")));
}

}
