#include "settings/SettingsInstall.h"

#include "link/SettingsServices.h"
#include "platform/StateReset.h"
#include "settings/Frames/TFDespatcherCheckList.h"
#include "settings/Screens/TFChannelSelect.h"
#include "settings/Screens/TFDespatchCalendar.h"
#include "settings/Screens/TFPreferences.h"

void InstallSettings()
{
    SettingsServices &services = settingsServices();
    // The auto-query file goes with the preferences while their window is open.
    services.LoadAutoQuery = [] { return FPreferences ? FPreferences->LoadAutoQuery() : true; };
    services.SaveAutoQuery = [] { return FPreferences ? FPreferences->SaveAutoQuery() : true; };
    services.RunPreferences = [] { RunPreferences(); };
    services.RunChannelSelect = [] { RunChannelSelect(); };
    services.RunDespatchCalendar = [] { RunDespatchCalendar(); };
    services.ShowDespatchCheckList = [] { ShowDespatchCheckList(); };
}

namespace {

// The open settings windows go with the test that opened them.
void ResetSettingsState()
{
    CloseDespatchCheckList();
}

const bool settingsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetSettingsState);

}
