#pragma once

// Fills the hooks the jobs library provides: the job cache made at
// start-up, the login's suburb store, driver load and distance grid, and the
// re-servicing of held jobs after new preferences.
void InstallJobs();
