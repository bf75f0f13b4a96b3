#pragma once

#include <QString>

#include <functional>

// The windows of later subsystems that the heading bar's buttons and menus
// open; each is empty (the item does nothing) until its subsystem fills it.
struct HeadingHooks {
    std::function<void()> RunBookJob;
    std::function<void()> RunChannelSelect;
    std::function<void()> RunPreferences;
    std::function<void()> RunManifestBuilder;
    std::function<void()> RunManifestHistory;
    std::function<void()> RunManifestBilling;
    std::function<void()> RunrunSheetBuilder;
    std::function<void()> ShowDespatchCheckList;
    std::function<void()> RunGeneratePermanent;
    std::function<void()> RunGeneratePermanents;
    std::function<void()> RunCheckCompletedWork;
    std::function<void()> RunDriverModsScreen;
    std::function<void()> ShowDriverHoursGraph;
    std::function<void()> RunDriverDevices;
    std::function<void()> RunPricingSummaryPelko;
    std::function<void()> RunAddSignature;
    std::function<void()> ShowLastAllocated;
    std::function<void()> RunRecommendation;
    std::function<void()> ShowLateJobsWindow;
    std::function<void()> RunDespatchCalendar;
    std::function<void()> RunGeofenceReport;
    std::function<void()> RunGeofenceMaintenance;
    std::function<void()> CreateSetAdvanceTime;
};

HeadingHooks &headingHooks();
void ResetHeadingHooks();
