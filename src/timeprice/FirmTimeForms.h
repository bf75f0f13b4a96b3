#pragma once

// Puts the firms' own forms behind the time-setting entry, before any form
// registered there earlier. InstallTimePrice calls it.
void InstallFirmTimeForms();
