#pragma once

#include "link/UnansweredSend.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace pugi {
class xml_node;
}

// The firm's mobile devices as the maker's device service lists them, and
// the despatch users of "despatchUsers.xml": reading the service's answers,
// sorting and showing the devices, the users file. No widgets here.

// One device as the service lists it.
class TDevice {
public:
    QString id;         // the device's key at the service
    QString t;          // the app: "BrelvinDespatch iOS", "BrelvinSales", ...
    int number = 0;     // driver number given to it, 0 for none
    QString name;       // name given to it
    QString deviceName; // the device's own name
    QString unitID;     // shown as "Device ID"
    QString config;     // configuration type's name (from the file name)
    QString status;     // "confirmed", "deleted" or "pending"
    QDateTime lastUsed; // invalid: never
    QString ver;
};

// One despatch user of "despatchUsers.xml"; the two lists are comma-separated.
class TUser {
public:
    QString user;
    QString password;
    QString customers;
    QString drivers;
};

// One change of a device, as the operator log lists it.
struct DeviceEvent {
    QString timestamp;
    QString op;
    QString driverNumber;
    QString driverName;
    QString configfile;
};

namespace deviceaccess {

// The window's tabs, in their order.
enum class Tab { Drivers, SalesReps, Despatch, Users };

// The three device lists of the tabs.
struct DeviceLists {
    std::vector<TDevice> devices;     // "Drivers"
    std::vector<TDevice> repdevices;  // "Sales Reps"
    std::vector<TDevice> despdevices; // "Despatch"
    const std::vector<TDevice> &of(Tab tab) const;
    std::vector<TDevice> &of(Tab tab);
};

// The service's answers carry a line before their XML: the text through its
// first ">" is dropped before parsing, unless the answer starts with an
// element at once (then nothing of it is lost).
QString ServiceXml(const QString &reply);

enum class ListOutcome {
    Listed,       // the devices were read
    Unreadable,   // the answer is not XML: "Failed to get devices list"
    Empty,        // no root or no devices: "Failed to load devices"
};

// Reads the list answer into the three lists: configuration names from the
// file names, deleted devices dropped unless shown.
ListOutcome ReadDeviceList(const QString &reply, bool showDeleted, DeviceLists &out);

// The configuration type's name of a device's file name, through the table
// of its app type.
QString ConfigNameOf(const QString &type, const QString &file);
// The tab a device of that type is listed on.
Tab TabOfType(const QString &type);

// The configuration names of a tab's table (the "Config :" box), and a
// name's file name through it (empty when none).
QStringList ConfigNames(Tab tab);
QString ConfigFileOf(Tab tab, const QString &name);

// "lastUsed" in the workstation's date and time style; invalid for
// "00/00/0000 00:00" or a text that does not read.
QDateTime ReadLastUsed(const QString &text);
QString LastUsedText(const QDateTime &lastUsed);

// The Drivers grid's sort by column 0..7, stable.
void SortDevices(std::vector<TDevice> &devices, int sortBy);

// Grid columns and cells of a device tab.
QStringList ColumnTitles(Tab tab);
QString CellText(Tab tab, const TDevice &d, int column);

// The spreadsheet of the Drivers tab: the heading row, then one row per
// device in displayed order.
QStringList ExportHeadings();
QStringList ExportRow(const TDevice &d);

// The operator log's answer: "success" in its text and the events; false
// when either is missing.
enum class HistoryOutcome { Listed, Refused, Unreadable };
HistoryOutcome ReadHistory(const QString &reply, std::vector<DeviceEvent> &events);

// The users of the file as it sits inside the `xml` reply element; empty
// when there is none.
std::vector<TUser> ReadUsers(const pugi::xml_node &xmlElement);
// The whole file: a `zel` root with one `user` element per user.
void WriteUsers(const std::vector<TUser> &users, pugi::xml_node zel);
// A user's name is his key: why name cannot be given to the user at row
// (-1 for a new user) while another user holds it, letter case aside;
// empty when no other user does.
QString UserNameProblem(const std::vector<TUser> &users, const QString &name, int row);
// What Delete asks before it removes a user from the file.
QString DeleteUserQuestion(const TUser &user);

// What a Save sends for a device: the driver number (Drivers tab), name,
// status and configuration's name.
struct DeviceMeant {
    int number = 0;
    QString name, status, config;
};
// The words of a device's Save that may go unanswered: the device as the
// grid names it ("the change to the device U-A106"), and in full with what
// was changed on it ("(driver 131, name \"Night van\")").
UnansweredSend::Send ChangeWords(Tab tab, const TDevice &listed, const DeviceMeant &meant);
// The list of despatch users saved, with who was added, changed or removed.
QString UsersChangeWords(const std::vector<TUser> &before, const std::vector<TUser> &after);

}
