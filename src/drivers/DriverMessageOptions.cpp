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

bool MessageOptionBool(const platform::Registry &reg, const char *name, const char *def, bool current)
{
    const QString n = QString::fromLatin1(name);
    if (reg.valueExists(n))
        return reg.readBool(n);
    return def ? ReadDefaultBool(QString::fromLatin1(def), current) : current;
}

int MessageOptionInt(const platform::Registry &reg, const char *name, const char *def, int current)
{
    const QString n = QString::fromLatin1(name);
    if (reg.valueExists(n))
        return reg.readInteger(n);
    return def ? ReadDefaultInt(QString::fromLatin1(def), current) : current;
}

}

void DriverMessageOptions::load(const platform::Registry &reg)
{
    for (const MessageBoxSetting &s : kMessageBoxSettings)
        boxes[size_t(s.box)] = MessageOptionBool(reg, s.value, s.layoutDefault, boxes[size_t(s.box)]);
    addToTop = MessageOptionBool(reg, "addtotop", nullptr, addToTop);
    size = MessageOptionInt(reg, "size", "messagelist.size", size);
    for (const MessageColourSetting &s : kMessageColourSettings)
        colours.*s.member = MessageOptionInt(reg, s.value, s.layoutDefault, colours.*s.member);
    minutes = MessageOptionInt(reg, "minutes", nullptr, minutes);
}

void DriverMessageOptions::save(platform::Registry &reg) const
{
    for (const MessageBoxSetting &s : kMessageBoxSettings)
        reg.writeBool(QString::fromLatin1(s.value), boxes[size_t(s.box)]);
    reg.writeBool(QStringLiteral("addtotop"), addToTop);
    reg.writeInteger(QStringLiteral("size"), size);
    for (const MessageColourSetting &s : kMessageColourSettings)
        reg.writeInteger(QString::fromLatin1(s.value), colours.*s.member);
    reg.writeInteger(QStringLiteral("minutes"), minutes);
}
