#pragma once

// Fills the job form's picker hooks (rates, suburbs, customers, frequent
// addresses, notes) and the start-up suburb picker.
void InstallPickers();
