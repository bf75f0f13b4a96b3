#pragma once

// Puts the driver list panel in the board's panel register (layout element
// "driverlist"). Called once at start-up.
void InstallDrivers();

// Every process-wide value of the drivers library back to the start; tests
// run it before each test.
void ResetDriversState();
