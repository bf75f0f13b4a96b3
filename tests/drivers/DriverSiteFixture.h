#pragma once

// The whole development site with the console logged in and the driver
// windows installed: a suite's fixture for the driver side end to end.

#include "support/DevSiteFixture.h"

#include "drivers/DriverDetailsInstall.h"
#include "drivers/DriversInstall.h"
#include "drivers/Screens/TFDriverDetails.h"

#include <gtest/gtest.h>

class DriverSiteFixture : public ::testing::Test, protected DevSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startSite()) << siteError.toStdString();
        InstallDrivers();
        InstallDriverDetails();
    }
    void TearDown() override
    {
        ResetDriverDetails();
        stopSite();
    }
};
