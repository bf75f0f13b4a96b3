/*
 * Connects the messaging windows to the rest of the program by filling the shared driverServices
 * and driversHooks objects with forwarding lambdas, so callers need not include these screens.
 * InstallMessaging has to run before those entries are used.
 */
#include "drivers/MessagingInstall.h"

#include "board/DriverServices.h"
#include "drivers/DriverMessageRequests.h"
#include "drivers/DriverRequests.h"
#include "drivers/DriversHooks.h"
#include "drivers/Frames/DriverMessageList.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "drivers/Screens/TFMessageAllDrivers.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "drivers/Screens/TFSendSMS.h"
#include "platform/StateReset.h"

void InstallMessaging()
{
    TFrameMessageList::Install();

    DriverServices &services = driverServices();
    services.DriverMessageHandler = [] { return DriverMessageHandler(); };
    services.SendAnSMS = [](int drno, const QString &phone, const QString &message, const QString &description,
                            int book, int bday) { return SendAnSMS(drno, phone, message, description, book, bday); };

    DriversHooks &drivers = driversHooks();
    // This hook carries no text, so the message argument is passed as an empty string.
    drivers.SendMessageToDriver = [](int drno) { SendMessageToDriver(drno, QString()); };
    drivers.SendMessageToDrivers = [](QPoint at, bool all) { SendMessageToDrivers(at, all); };

    // What a console ended amid a direct driver's answer never sent is sent
    // at its next start, when the despatcher says so.
    RegisterDriverMessageSender();
    RegisterZoneMoveSender();
    RegisterZoneCommandSender();
}

void ResetMessagingState()
{
    ResetDriverMessageList();
}

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation,
// without waiting for InstallMessaging.
const bool messagingStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetMessagingState);
}
