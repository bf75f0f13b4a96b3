#pragma once

// Fills what the board reaches of the allocated stops panel and the late
// jobs window: the panel kind "allocatedstops" (the layout's panel and the
// heading bar's floating "Driver Stop Sequence") and the work-list service
// behind the heading bar's "Late Jobs". Called once at start-up.
void InstallStopsAndLateJobs();

// The stop sequences, the live stops panels and the late jobs window back
// to the start; tests run it before each test.
void ResetStopsAndLateJobs();
