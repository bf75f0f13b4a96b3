#pragma once

// Fills the hooks the job actions provide: the action dialogs behind the
// work panels, the job details and the despatch commands; the pickers
// behind the job form; the split, recommendation, permanents and advance
// time windows behind the board; the job details panel's kind; and what the
// job details and project windows open of the board and the job form.
void InstallJobActions();
