#pragma once

// Installs the job details panel as the layout's "jobdetails" element, for
// the main screen and the heading bar's floating window.
void InstallJobDetailsPanel();
