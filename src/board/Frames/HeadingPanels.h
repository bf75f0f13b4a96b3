#pragma once

// Installs the heading bar, the driver location, driver earnings and chat
// panels, and the job search window behind the unallocated panel's key.
void InstallHeadingPanels();
