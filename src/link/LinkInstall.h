#pragma once

// Fills the hooks the link library provides itself: the connection-lost
// window, the layout file's device-type and bike-rate handlers and the
// restart of the list channel after a new server setup. The program calls
// each library's install once, in build order, before it runs.
void InstallLink();
