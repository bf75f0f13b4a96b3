#pragma once

// Fills what the board reaches of the allocated stops panel and the late
// jobs window: the panel kind "allocatedstops" (the layout's panel and the
// heading bar's floating "Driver Stop Sequence"), the heading bar's "Late
// Jobs" command and the split dialog the stops panel asks for. Called once
// at start-up.
void InstallStopsAndLateJobs();

// The stop sequences, the live stops panels, the late jobs window and the
// hooks back to the start; tests run it before each test.
void ResetStopsAndLateJobs();
