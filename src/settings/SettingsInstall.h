#pragma once

// Puts the settings windows behind the hooks of the heading bar and the job
// cache: Preferences, channel selection, the calendar and the despatcher
// check list. Called once at start-up.
void InstallSettings();
