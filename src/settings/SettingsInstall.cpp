#include "settings/SettingsInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "jobs/ListCacheHooks.h"
#include "platform/StateReset.h"
#include "settings/Frames/TFDespatcherCheckList.h"
#include "settings/Screens/TFChannelSelect.h"
#include "settings/Screens/TFDespatchCalendar.h"
#include "settings/Screens/TFPreferences.h"

void InstallSettings()
{
    HeadingHooks &heading = headingHooks();
    heading.RunPreferences = [] { RunPreferences(); };
    heading.RunChannelSelect = [] { RunChannelSelect(); };
    heading.RunDespatchCalendar = [] { RunDespatchCalendar(); };
    heading.ShowDespatchCheckList = [] { ShowDespatchCheckList(); };
    listCacheHooks().ShowDespatchCheckList = [] { ShowDespatchCheckList(); };
}

namespace {

// The open settings windows go with the test that opened them.
void ResetSettingsState()
{
    CloseDespatchCheckList();
}

const bool settingsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetSettingsState);

}
