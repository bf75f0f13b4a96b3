#pragma once

// Puts the Set Time entry, with the firms' own forms, behind the hooks of
// the panels that ask for a job's times and prices, and the pricing summary
// behind the heading bar.
void InstallTimePrice();
