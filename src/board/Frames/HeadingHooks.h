#pragma once

#include "platform/HookRecord.h"

#include <QString>

#include <functional>

// The windows the heading bar's buttons and menus open that are not
// services of the drivers, work lists, manifests and settings subsystems
// (driverServices(), workListServices(), manifestServices(),
// settingsServices()); each is empty (the item does nothing) until its
// library fills it.
struct HeadingHooks {
    std::function<void()> RunBookJob;
    std::function<void()> RunGeneratePermanent;
    std::function<void()> RunGeneratePermanents;
    std::function<void()> RunPricingSummaryPelko;
    std::function<void()> RunRecommendation;
    std::function<void()> RunGeofenceReport;
    std::function<void()> RunGeofenceMaintenance;
    std::function<void()> CreateSetAdvanceTime;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("RunBookJob", RunBookJob, HookFiller::Board);
        fn("RunGeneratePermanent", RunGeneratePermanent, HookFiller::JobActions);
        fn("RunGeneratePermanents", RunGeneratePermanents, HookFiller::JobActions);
        fn("RunPricingSummaryPelko", RunPricingSummaryPelko, HookFiller::TimePrice);
        fn("RunRecommendation", RunRecommendation, HookFiller::JobActions);
        fn("RunGeofenceReport", RunGeofenceReport, HookFiller::Board);
        fn("RunGeofenceMaintenance", RunGeofenceMaintenance, HookFiller::Board);
        fn("CreateSetAdvanceTime", CreateSetAdvanceTime, HookFiller::JobActions);
    }
};

HeadingHooks &headingHooks();
void ResetHeadingHooks();
