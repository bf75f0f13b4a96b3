#include "manifests/ManifestsInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "manifests/Screens/TFManifestBilling.h"
#include "platform/StateReset.h"

void InstallManifests()
{
    HeadingHooks &heading = headingHooks();
    heading.RunManifestBilling = [] { RunManifestBilling(); };
}

void ResetManifestsState()
{
}

namespace {
const bool manifestsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetManifestsState);
}
