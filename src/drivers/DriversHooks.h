#pragma once

#include <QPoint>

#include <functional>

// The windows of this subsystem that the driver list opens but that are not
// built yet; each is empty (does nothing) until its window fills it.
struct DriversHooks {
    // The driver details window for the driver.
    std::function<void(int drno)> ShowDriverDetails;
    // "Message Driver" for one driver, and "Message All Drivers" at a point.
    std::function<void(int drno)> SendMessageToDriver;
    std::function<void(QPoint at, bool loggedOnOnly)> SendMessageToDrivers;
};

DriversHooks &driversHooks();
