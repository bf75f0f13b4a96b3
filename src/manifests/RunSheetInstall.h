#pragma once

// Puts the run sheet builder behind the heading bar and the driver and
// dangerous-goods manifests behind the work panels' print buttons. Called
// by InstallManifests().
void InstallRunSheets();
