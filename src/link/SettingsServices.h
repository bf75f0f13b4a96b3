#pragma once

#include "platform/HookRecord.h"

#include <functional>

// What the console uses of the settings and reference-data editors, which
// come last in the build order; they fill these when they start. An empty
// service does nothing.
struct SettingsServices {
    // The preferences window's auto-query file, loaded when the window loads
    // the preferences and saved with them; true when the window is not open.
    std::function<bool()> LoadAutoQuery;
    std::function<bool()> SaveAutoQuery;
    // "Preferences" (modal); on OK the preferences are saved and the panels refreshed.
    std::function<void()> RunPreferences;
    // "Channel Selection" (modal); on OK the channels worked are saved and
    // the panels and available drivers refreshed.
    std::function<void()> RunChannelSelect;
    // Opens, or brings forward, the "Despatcher Check List" window.
    std::function<void()> ShowDespatchCheckList;
    std::function<void()> RunDespatchCalendar;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("LoadAutoQuery", LoadAutoQuery, HookFiller::Settings);
        fn("SaveAutoQuery", SaveAutoQuery, HookFiller::Settings);
        fn("RunPreferences", RunPreferences, HookFiller::Settings);
        fn("RunChannelSelect", RunChannelSelect, HookFiller::Settings);
        fn("ShowDespatchCheckList", ShowDespatchCheckList, HookFiller::Settings);
        fn("RunDespatchCalendar", RunDespatchCalendar, HookFiller::Settings);
    }
};

SettingsServices &settingsServices();
