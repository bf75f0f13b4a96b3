/*
 * Holds process-wide connection settings and defaults, fills them from the registry and puts the
 * link library's state back to its start. InitGlobals first settles which registry root to use,
 * then reads the server address and ports under it. The key paths end in __global_regsetting, so
 * that must be set before InitGlobals runs. ReadStoredBool and ReadStoredInt look in the registry,
 * then in __global_defaults, then fall back on the caller's value.
 */
#include "link/Globals.h"

#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "link/IosTools.h"
#include "link/LayoutOptions.h"
#include "link/LinkWatch.h"
#include "link/LoginGlobals.h"
#include "link/LoginLoad.h"
#include "link/OwnJobChanges.h"
#include "link/Preferences.h"
#include "link/ProgramHooks.h"
#include "link/ReferenceData.h"
#include "link/SettingsServices.h"
#include "link/TDListComms.h"
#include "link/TFConnectionClosed.h"
#include "link/TFSetup.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"
#include "platform/StateReset.h"

QString __global_server_address;
QString __global_kavr_port;
QString __global_zelp_port;
QString __global_regsetting;
platform::RegistryScope __global_reg_key = platform::RegistryScope::Machine;
qint64 __global_clock_skew_ms = 0;
std::array<int, 201> __global_vehicle_order{};
std::array<int, 201> __global_servarea_order{};
QMap<QString, QString> __global_defaults;
QStringList __global_servs;
bool __global_applicationterminated = false;

namespace {
const QString kBrelvin = QStringLiteral("\\Software\\Brelvin");
const QString kDespatch = QStringLiteral("\\Software\\BrelvinSystems\\Despatch");
}

platform::Registry BrelvinKey()
{
    return BrelvinKey(__global_reg_key);
}

// The setting is joined on with no separator, so it must bring its own backslash to name a subkey:
// "\X" gives "\Software\Brelvin\X", while "X" gives "\Software\BrelvinX".
platform::Registry BrelvinKey(platform::RegistryScope root)
{
    return platform::Registry(root, kBrelvin + __global_regsetting);
}

platform::Registry DespatchUserKey()
{
    return DespatchUserKey(__global_regsetting);
}

// Stays in the user's scope whatever root __global_reg_key holds.
platform::Registry DespatchUserKey(const QString &setting)
{
    return platform::Registry(platform::RegistryScope::User, kDespatch + setting);
}

// Tests a root by writing a value, flushing, reloading and reading it back; a failed flush counts
// as no access. The "test" value stays in the key afterwards.
bool CheckRegEntry(platform::RegistryScope root)
{
    platform::Registry key = BrelvinKey(root);
    key.writeString(QStringLiteral("test"), QStringLiteral("test"));
    if (!key.flush())
        return false;
    platform::Registry::reload();
    return BrelvinKey(root)
               .readString(QStringLiteral("test"))
               .compare(QStringLiteral("test"), Qt::CaseInsensitive) == 0;
}

// Falls back to the user root without testing it; the result says only whether the machine root
// passed.
bool CheckSystemCapabilities()
{
    const bool machine = CheckRegEntry(platform::RegistryScope::Machine);
    __global_reg_key = machine ? platform::RegistryScope::Machine : platform::RegistryScope::User;
    return machine;
}

void InitGlobals(const QStringList &args)
{
    __global_defaults.clear();
    for (int i = 0; i <= 100; ++i) {
        __global_vehicle_order[i] = i;
        __global_servarea_order[i] = i;
    }
    // Must come before BrelvinKey() below, which opens the key under the root chosen here.
    CheckSystemCapabilities();
    __global_clock_skew_ms = 0;

    const platform::Registry key = BrelvinKey();
    __global_server_address = key.readString(QStringLiteral("ServerAddress"));
    __global_kavr_port = key.readString(QStringLiteral("KAVRPort"));
    __global_zelp_port = key.readString(QStringLiteral("ZELPPort"));
    if (__global_kavr_port.isEmpty())
        __global_kavr_port = QStringLiteral("9010");
    if (__global_zelp_port.isEmpty())
        __global_zelp_port = QStringLiteral("8990");
    // The first of two or more arguments overrides the registry's address; a lone argument changes
    // nothing.
    if (args.size() >= 2)
        __global_server_address = args.first();
    __global_servs.clear();
}

int ReadDefaultInt(const QString &key, int value)
{
    const auto it = __global_defaults.constFind(key);
    if (it == __global_defaults.constEnd())
        return value;
    bool ok = false;
    // Spaces around the number are allowed, so " 12 " reads as 12; "12.5" or an empty entry gives
    // the caller's value.
    const int n = it->trimmed().toInt(&ok);
    return ok ? n : value;
}

bool ReadDefaultBool(const QString &key, bool value)
{
    const auto it = __global_defaults.constFind(key);
    if (it == __global_defaults.constEnd())
        return value;
    // The caller's value serves only for a missing key. An entry that is there but is not "true",
    // such as "1" or "yes", reads as false.
    return it->compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

bool ReadStoredBool(const platform::Registry &reg, const char *name, const char *def, bool current)
{
    const QString n = QString::fromLatin1(name);
    // Being present is what counts, so a stored false still wins over a default of true.
    if (reg.valueExists(n))
        return reg.readBool(n);
    return def ? ReadDefaultBool(QString::fromLatin1(def), current) : current;
}

int ReadStoredInt(const platform::Registry &reg, const char *name, const char *def, int current)
{
    const QString n = QString::fromLatin1(name);
    if (reg.valueExists(n))
        return reg.readInteger(n);
    return def ? ReadDefaultInt(QString::fromLatin1(def), current) : current;
}

// Leaves both order tables all zero and the ports empty; InitGlobals has to run again to restore
// the index order and the port fallbacks.
void ResetGlobals()
{
    __global_server_address.clear();
    __global_kavr_port.clear();
    __global_zelp_port.clear();
    __global_regsetting.clear();
    __global_reg_key = platform::RegistryScope::Machine;
    __global_clock_skew_ms = 0;
    __global_vehicle_order.fill(0);
    __global_servarea_order.fill(0);
    __global_defaults.clear();
    __global_servs.clear();
    __global_applicationterminated = false;
}

// The link library's process-wide state, all of it, back to the start.
void ResetLinkState()
{
    ResetGlobals();
    ResetDespatchCommands();
    ResetOwnJobChanges();
    ResetLoginGlobals();
    ResetLayoutOptions();
    ResetPreferences();
    ResetReferenceData();
    ResetIOSTypes();
    ResetListCommsHooks();
    ResetLoginHooks();
    // Assigning a newly built object replaces the whole set of hooks at once.
    zelpHooks() = ZELPHooks();
    setupHooks() = SetupHooks();
    programHooks() = ProgramHooks();
    layoutOptionHooks() = LayoutOptionHooks();
    preferenceHooks() = PreferenceHooks();
    settingsServices() = SettingsServices();
    TFConnectionClosed::terminate() = nullptr;
    LinkWatch::instance().reset();
    SetClockSkew(0);
    SetLocalClockForTest(QDateTime());
}

namespace {
// Initialising this constant makes the registration call, so no start-up code has to name
// ResetLinkState.
const bool linkStateRegistered = platform::addStateReset(platform::StateLayer::Link, ResetLinkState);
}
