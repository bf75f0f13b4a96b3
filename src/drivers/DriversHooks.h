#pragma once

#include "platform/HookRecord.h"

#include <QPoint>

#include <functional>

// The messaging windows the driver list opens; the messaging install fills
// them, and tests put their own in place. The driver details window is the
// drivers' service (driverServices().ShowDriverDetails).
struct DriversHooks {
    // "Message Driver" for one driver, and "Message All Drivers" at a point.
    std::function<void(int drno)> SendMessageToDriver;
    std::function<void(QPoint at, bool loggedOnOnly)> SendMessageToDrivers;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("SendMessageToDriver", SendMessageToDriver, HookFiller::Drivers);
        fn("SendMessageToDrivers", SendMessageToDrivers, HookFiller::Drivers);
    }
};

DriversHooks &driversHooks();
