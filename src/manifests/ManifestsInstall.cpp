#include "manifests/ManifestsInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "manifests/ManifestBuilderHooks.h"
#include "manifests/ManifestOutputsInstall.h"
#include "manifests/Screens/TFManifestBilling.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "platform/StateReset.h"

void InstallManifests()
{
    HeadingHooks &heading = headingHooks();
    heading.RunManifestBilling = [] { RunManifestBilling(); };
    heading.RunManifestBuilder = [] { RunManifestBuilder(); };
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
