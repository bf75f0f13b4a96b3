#pragma once

// Puts the all allocated and completed work panels in the board's panel
// register (layout elements "allallocated" and "completed") and the heading
// bar's "Check Driver Times" and "Last Allocated Jobs" behind their items.
// Called once at start-up.
void InstallAllocatedLists();

// Every process-wide value of these lists and windows back to the start;
// tests run it before each test.
void ResetAllocatedListsState();
