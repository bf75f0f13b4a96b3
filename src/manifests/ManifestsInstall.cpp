#include "manifests/ManifestsInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "platform/StateReset.h"

void InstallManifests()
{
}

void ResetManifestsState()
{
}

namespace {
const bool manifestsStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetManifestsState);
}
