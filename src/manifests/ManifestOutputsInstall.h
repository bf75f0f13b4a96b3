#pragma once

// Puts the manifest outputs (exports, the printed manifest, the closed
// manifests window and the job labels) behind the builder's buttons, the
// heading bar, the allocated panel's label button and the job details'
// label button. Called by InstallManifests().
void InstallManifestOutputs();
