#pragma once

// Fills the job form's extensions with the cubic calculator and the firms'
// job-modify forms.
void InstallFirmFormHooks();
