#pragma once

// Puts the job action dialogs behind the hooks of the job details panel, the
// work panels and the despatch commands. Called once at start-up.
void InstallJobActionDialogs();
