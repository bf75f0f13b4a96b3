#pragma once

// Puts the firms' own forms behind the time-setting entry, before any form
// registered there earlier. Called once at start-up, after the time forms.
void InstallFirmTimeForms();
