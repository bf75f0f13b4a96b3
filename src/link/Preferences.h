#pragma once

// The site preferences: the options one site's administrators set for every
// despatcher, kept on the server in "despatchPreferences.xml" and held here in
// process-wide variables named Pref…. The scalar ones are declared from the
// one table in PreferenceTable.inc; the structured ones below.

#include "link/XMLValues.h"
#include "platform/HookRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>
#include <memory>
#include <vector>

using PrefValue_Bool = bool;
using PrefValue_Int = int;
using PrefValue_Colour = int;
using PrefValue_Text = QString;
using PrefValue_Real = double;
using PrefValue_Time = QTime;

#define PREF_BOOL(var) extern bool var;
#define PREF(type, var, attr, def, flags) extern PrefValue_##type var;
#define PREF_SHARED(type, var, attr, def, flags) extern PrefValue_##type var;
#define PREF_FAMILY(type, var, size, first, last, name, def, flags) extern std::array<PrefValue_##type, size> var;
#include "link/PreferenceTable.inc"
#undef PREF_BOOL
#undef PREF
#undef PREF_SHARED
#undef PREF_FAMILY

// Read by the driver screens but never stored in the file: they stay false.
extern bool PrefDriversByChannel;
extern bool PrefShowVisibleChannels;

// A highlight rule for a service code, a vehicle type or a note code. Vehicle
// and note rules keep lineColour at ColourNone.
struct THighlightService {
    QString code;
    int grouping = 0;
    int color = ColourNone;
    int lineColour = ColourNone;
    bool Bold = false;
    bool Italic = false;
    int puminutes = 0; // allowed minutes to pick up
};

// The job lists keep the rule they were given; shared so that a reload never
// frees a rule a job still points at.
using THighlightList = std::vector<std::shared_ptr<const THighlightService>>;

// One despatch (radio) channel of the site. Flags are indexed by company
// (0..15) and by position in the service-area, zone and hub lists.
struct TRadioChannel {
    QString name;
    QString passwd;
    std::array<bool, 16> companies{};
    QList<bool> servarea;
    QList<bool> drzones;
    QList<bool> hubs;
    QStringList IncVehicle;
    QStringList ExVehicle;
};

extern QString PrefSMSFormat;
extern THighlightList PrefHighlightServices;
extern THighlightList PrefHighlightVehicles;
extern THighlightList PrefHighlightNotes;
extern QStringList PrefAdminUsers;
extern QStringList PrefIgnoreDrivers;  // sorted, without regard to case
extern QStringList prefIgnoreServices; // sorted, without regard to case
extern QList<TRadioChannel> PrefChannels;

// Derived at load time.
extern std::array<std::array<bool, 201>, 16> PrefChannelsSelected; // [company][service-area position]
extern std::array<bool, 102> PrefHubsSelected;
extern QStringList PrefExcludeServices;
extern QStringList PrefMixedFreightCustomerList;
extern QStringList PrefHideNoteCodeList;

// The built-in SMS template and quick replies.
QString DefaultSMSFormat();
QString BuiltInQR(int n);

struct PreferenceHooks {
    // Has the job list re-apply the highlight rules to every kept job.
    std::function<void()> reserviceJobs;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("reserviceJobs", reserviceJobs, HookFiller::Jobs);
    }
};
PreferenceHooks &preferenceHooks();

// Reads the server's file into every preference. False when the file cannot
// be read; then nothing changes, the lists included.
bool LoadPreferences();
// Writes every preference back to the server's file. Refused (false) until a
// load has succeeded, so that lists never read are not written over the
// server's; false too when the server does not confirm the save.
bool SavePreferences();
// Why the last load or save failed; empty after a save whose missing answer
// was said already (or that was not sent again): no failure to tell.
QString PreferencesError();
// True once a load has succeeded (the lists exist).
bool PreferencesLoaded();

// The file's stored root and the variables, both ways; no server involved.
void ReadPreferences(const pugi::xml_node &root);
void WritePreferences(pugi::xml_node root);

// Rebuilds PrefChannelsSelected and PrefHubsSelected from the channels this
// console works (__global_channels).
void RebuildChannelSelection();
// Whether this console works the company's service area (a job's sa, from 1).
// The selection is kept by position in the service-area list, where service
// area n sits at position n - 1; anything outside the table is not worked.
bool IsChannelSelected(int company, int sa);

// "a, b c" and "\"x y\",z" split as a comma text: at commas and blanks, a part
// in double quotes keeping its blanks.
QStringList SplitCommaText(const QString &text);

// Back to the state before the first load: every value empty, no lists.
void ResetPreferences();
