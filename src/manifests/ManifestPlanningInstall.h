#pragma once

// Puts manifest planning behind the builder's buttons: optimisation, address
// checks and pay estimates, the manifest SMS, the job filter and the maps.
// Called by InstallManifests.
void InstallManifestPlanning();

// Closes the planning maps (the library's reset).
void ResetManifestPlanning();
