#pragma once

// Puts the Set Time entry behind the hooks of the panels that ask for a job's
// times and prices. Called once at start-up.
void InstallTimePrice();
