#pragma once

// Fills the hooks the despatch board provides: the main window's (its
// making, its broadcasts, its selected job, whether it is closing), the
// driver map's, the panels' kinds under their layout elements, the heading
// bar's own windows and the job form's entry from its Book Job button.
void InstallBoard();
