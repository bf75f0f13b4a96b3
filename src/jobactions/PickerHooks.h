#pragma once

// Fills the job form's picker hooks (rates, suburbs, customers, frequent
// addresses, notes), the job search's suburb pop-up and the start-up suburb
// picker.
void InstallPickers();
