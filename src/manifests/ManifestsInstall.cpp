/*
 * Connects the manifests code to the rest of the console: InstallManifests fills in the shared
 * services and registers the look-ups and the SMS sender, while ResetManifestsState clears the
 * planning, builder and hook state when the platform resets its board layer.
 */
#include "manifests/ManifestsInstall.h"

#include "board/ManifestServices.h"
#include "manifests/DocketOnFile.h"
#include "manifests/ManifestAllocationOnFile.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestOutputsInstall.h"
#include "manifests/ManifestSmsRequests.h"
#include "manifests/RunSheetInstall.h"
#include "manifests/ManifestPlanningInstall.h"
#include "manifests/Screens/TFManifestBilling.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/StateReset.h"

void InstallManifests()
{
    ManifestServices &services = manifestServices();
    services.RunManifestBilling = [] { RunManifestBilling(); };
    services.RunManifestBuilder = [] { RunManifestBuilder(); };
    InstallManifestOutputs();
    InstallRunSheets();
    InstallManifestPlanning();
    // A console ended amid a manifest's SMS sends those never sent at its
    // next start, when the despatcher says so.
    RegisterSmsPartSender();
    RegisterDocketLookUp();
    RegisterManifestAllocationLookUp();
}

void ResetManifestsState()
{
    ResetManifestPlanning();
    DestroyManifestBuilder();
    ResetManifestBuilderHooks();
}

namespace {
// The constant is there for its initialiser, which registers the reset during static
// initialisation, without a call from InstallManifests.
const bool manifestsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetManifestsState);
}
