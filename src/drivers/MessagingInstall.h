#pragma once

// Puts the driver messages panel in the board's panel register (layout
// element "messagelist"), gives the main window the handler of the list
// "drmsg", and opens the messaging windows wherever the board and the
// driver list ask for them: "Message Driver", "Message All Drivers" and
// "Send SMS". Called by InstallDrivers.
void InstallMessaging();

// The panels and the list handler back to the start; tests run it before
// each test.
void ResetMessagingState();
