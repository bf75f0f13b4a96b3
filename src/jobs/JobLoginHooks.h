#pragma once

// Fills the login's hooks with the job subsystem's suburb store, driver
// load and distance grid, so that the load sequence reaches them.
void InstallJobLoginHooks();
