#include "manifests/ManifestsInstall.h"

#include "board/ManifestServices.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestOutputsInstall.h"
#include "manifests/Screens/TFManifestBilling.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/StateReset.h"

void InstallManifests()
{
    ManifestServices &services = manifestServices();
    services.RunManifestBilling = [] { RunManifestBilling(); };
    services.RunManifestBuilder = [] { RunManifestBuilder(); };
    InstallManifestOutputs();
}

void ResetManifestsState()
{
    DestroyManifestBuilder();
    ResetManifestBuilderHooks();
}

namespace {
const bool manifestsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetManifestsState);
}
