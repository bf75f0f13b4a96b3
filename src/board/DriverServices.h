#pragma once

#include "platform/HookRecord.h"

#include <QPoint>

#include <functional>

class QDate;
class QString;
class QWidget;
class TListCommsHandler;
class TdriverDetails;

// What the console uses of the drivers, devices and messaging windows,
// which come later in the build order; they fill these when they start. An
// empty service does nothing and answers false (or null).
struct DriverServices {
    // Brings the driver details window forward on the driver, making it first.
    std::function<void(int drno)> ShowDriverDetails;
    // The driver details window, null while it is not open, and its driver setter.
    std::function<QWidget *()> DriverDetailsWindow;
    std::function<void(int drno)> DriverDetailsSetDriver;
    // "Change Vehicle Info" for the driver at p; true on OK.
    std::function<bool(TdriverDetails &driver, QPoint p)> AlterDriverVehicle;
    // The "Send SMS" window filled in (driver 0 and no phone for none; job 0
    // for none); true when sent. Without an SMS account it says so and answers false.
    std::function<bool(int drno, const QString &phone, const QString &message, const QString &description, int book,
                       int bday)>
        SendAnSMS;
    // The handler of the list "drmsg".
    std::function<TListCommsHandler *()> DriverMessageHandler;
    // The driver modifications, driver hours, driver devices and add-signature windows.
    std::function<void()> RunDriverModsScreen;
    std::function<void()> ShowDriverHoursGraph;
    std::function<void()> RunDriverDevices;
    std::function<void()> RunAddSignature;
    // "Add Signature" for the job, its number and date locked.
    std::function<void(int book, const QDate &bday)> RunAddSignatureByJob;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("ShowDriverDetails", ShowDriverDetails, HookFiller::Drivers);
        fn("DriverDetailsWindow", DriverDetailsWindow, HookFiller::Drivers);
        fn("DriverDetailsSetDriver", DriverDetailsSetDriver, HookFiller::Drivers);
        fn("AlterDriverVehicle", AlterDriverVehicle, HookFiller::Drivers);
        fn("SendAnSMS", SendAnSMS, HookFiller::Drivers);
        fn("DriverMessageHandler", DriverMessageHandler, HookFiller::Drivers);
        fn("RunDriverModsScreen", RunDriverModsScreen, HookFiller::Drivers);
        fn("ShowDriverHoursGraph", ShowDriverHoursGraph, HookFiller::Drivers);
        fn("RunDriverDevices", RunDriverDevices, HookFiller::Drivers);
        fn("RunAddSignature", RunAddSignature, HookFiller::Drivers);
        fn("RunAddSignatureByJob", RunAddSignatureByJob, HookFiller::Drivers);
    }
};

DriverServices &driverServices();
