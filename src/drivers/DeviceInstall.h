#pragma once

// Puts the device, hours, extra charges and signature upload windows behind
// the heading bar's and the job details' hooks. Called once at start-up.
void InstallDriverDevices();
