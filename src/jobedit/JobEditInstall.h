#pragma once

// Fills the hooks the job form provides: its entries behind the board's
// buttons, and the cubic calculator and the firms' job-modify forms behind
// the job form's own extensions.
void InstallJobEdit();
