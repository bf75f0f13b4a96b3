/*
 * Moves the panel's options between the registry and a DriverMessageOptions. Two tables tie a
 * stored name and a layout default's name to a visibility box or a colour, and load and save both
 * walk them, so a row added there is read and written alike. The three single values, addToTop,
 * size and minutes, are named by hand in both methods and must be kept in step.
 */
#include "drivers/DriverMessageOptions.h"

#include "link/Globals.h"
#include "platform/Registry.h"

namespace {

using drivermessages::Box;

// The stored name and the layout default's name of each visibility box.
struct MessageBoxSetting {
    Box box;
    const char *value;
    const char *layoutDefault;
};
constexpr MessageBoxSetting kMessageBoxSettings[] = {
    {drivermessages::BoxAccept, "accept", "messagelist.accept"},
    {drivermessages::BoxPickup, "pickup", "messagelist.pickup"},
    {drivermessages::BoxLogOn, "logon", "messagelist.logon"},
    {drivermessages::BoxComplete, "complete", "messagelist.complete"},
    {drivermessages::BoxCompleteStop, "completestop", "messagelist.completestop"},
    {drivermessages::BoxLogOff, "logoff", "messagelist.logoff"},
    {drivermessages::BoxArrive, "arrive", "messagelist.arrive"},
    {drivermessages::BoxGoingTo, "goingto", "messagelist.goingto"},
    {drivermessages::BoxMessages, "message", "messagelist.message"},
    {drivermessages::BoxCurrentLocation, "current", "messagelist.current"},
};

struct MessageColourSetting {
    // A pointer to member, so that one loop can read or write whichever colour field the row
    // names.
    int drivermessages::Colours::*member;
    const char *value;
    const char *layoutDefault;
};
constexpr MessageColourSetting kMessageColourSettings[] = {
    {&drivermessages::Colours::pickup, "pucolour", "messagelist.pucolour"},
    {&drivermessages::Colours::drop, "dropcolour", "messagelist.dropcolour"},
    {&drivermessages::Colours::message, "msgcolour", "messagelist.msgcolour"},
    {&drivermessages::Colours::accept, "acceptcolour", "messagelist.acceptcolour"},
    {&drivermessages::Colours::clear, "clearcolour", "messagelist.clearcolour"},
};

}

void DriverMessageOptions::load(const platform::Registry &reg)
{
    // The field's present value goes in as the last fallback, so a freshly made object keeps its
    // design value where neither the registry nor the layout has one.
    for (const MessageBoxSetting &s : kMessageBoxSettings)
        boxes[size_t(s.box)] = ReadStoredBool(reg, s.value, s.layoutDefault, boxes[size_t(s.box)]);
    // No layout default is named for this value, nor for minutes below.
    addToTop = ReadStoredBool(reg, "addtotop", nullptr, addToTop);
    size = ReadStoredInt(reg, "size", "messagelist.size", size);
    for (const MessageColourSetting &s : kMessageColourSettings)
        colours.*s.member = ReadStoredInt(reg, s.value, s.layoutDefault, colours.*s.member);
    minutes = ReadStoredInt(reg, "minutes", nullptr, minutes);
}

void DriverMessageOptions::save(platform::Registry &reg) const
{
    // Values are written even when they equal the defaults; once stored, they win over a later
    // change of the layout default.
    for (const MessageBoxSetting &s : kMessageBoxSettings)
        reg.writeBool(QString::fromLatin1(s.value), boxes[size_t(s.box)]);
    reg.writeBool(QStringLiteral("addtotop"), addToTop);
    reg.writeInteger(QStringLiteral("size"), size);
    for (const MessageColourSetting &s : kMessageColourSettings)
        reg.writeInteger(QString::fromLatin1(s.value), colours.*s.member);
    reg.writeInteger(QStringLiteral("minutes"), minutes);
}
