#pragma once

// Puts the manifest windows behind the heading bar's hooks. Called once at
// start-up.
void InstallManifests();

// The manifest windows and the library's process-wide state back to the
// start (tests).
void ResetManifestsState();
