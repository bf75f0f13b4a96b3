#pragma once

#include "platform/Registry.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

// Process-wide connection settings of the console, set at start-up and by the
// login and setup windows.

// Holder of one string, the object of string-list entries.
struct TString {
    QString str;
};

extern QString __global_server_address; // an IP address when it starts with a digit
extern QString __global_kavr_port;      // list-channel port, default "9010"
extern QString __global_zelp_port;      // request port, default "8990"
extern QString __global_regsetting;     // site suffix of the registry keys
extern platform::RegistryScope __global_reg_key;
extern qint64 __global_clock_skew_ms;   // server time minus local time
extern std::array<int, 201> __global_vehicle_order;
extern std::array<int, 201> __global_servarea_order;
extern QMap<QString, QString> __global_defaults; // the layout file's default entries
extern QStringList __global_servs;               // service codes excluded from counts
extern bool __global_applicationterminated;

// Fills the settings above from the registry and the command line (args
// without the program name).
void InitGlobals(const QStringList &args);
bool CheckSystemCapabilities();
bool CheckRegEntry(platform::RegistryScope root);

// "\Software\Brelvin" + the site suffix under the machine root.
platform::Registry BrelvinKey();
// The same key under the given root.
platform::Registry BrelvinKey(platform::RegistryScope root);
// "\Software\BrelvinSystems\Despatch" + the site suffix, per user.
platform::Registry DespatchUserKey();
// The same key for another site's suffix.
platform::Registry DespatchUserKey(const QString &setting);

int ReadDefaultInt(const QString &key, int value);
bool ReadDefaultBool(const QString &key, bool value);
// An option a window keeps under reg: the stored value; without one, the
// layout default named def, or current when def is null.
bool ReadStoredBool(const platform::Registry &reg, const char *name, const char *def, bool current);
int ReadStoredInt(const platform::Registry &reg, const char *name, const char *def, int current);

// Back to the state before InitGlobals; tests call it.
void ResetGlobals();
// Every family of the link library's process-wide state (globals, settings,
// preferences, reference data, hooks, clocks) back to the start.
void ResetLinkState();
