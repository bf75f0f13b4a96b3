#pragma once

// Fills what the board and the driver panels reach of the driver details
// window: ShowDriverDetails from the driver list, the allocated panel and
// the hours board, and the main window's hold on the open window (its
// driver follows the main window's selection).
void InstallDriverDetails();
