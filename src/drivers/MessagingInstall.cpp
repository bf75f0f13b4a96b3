#include "drivers/MessagingInstall.h"

#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/UnallocatedHooks.h"
#include "board/TMainWindowHooks.h"
#include "drivers/DriversHooks.h"
#include "drivers/Frames/DriverMessageList.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "drivers/Screens/TFMessageAllDrivers.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "drivers/Screens/TFSendSMS.h"
#include "jobactions/JobDetailsHooks.h"
#include "platform/StateReset.h"

void InstallMessaging()
{
    TFrameMessageList::Install();
    mainWindowHooks().DriverMessageHandler = [] { return DriverMessageHandler(); };

    DriversHooks &drivers = driversHooks();
    drivers.SendMessageToDriver = [](int drno) { SendMessageToDriver(drno, QString()); };
    drivers.SendMessageToDrivers = [](QPoint at, bool all) { SendMessageToDrivers(at, all); };

    allocatedHooks().SendAnSMS = [](int drno, const QString &phone, const QString &message, const QString &description,
                                    int book, int bday) { return SendAnSMS(drno, phone, message, description, book, bday); };
    unallocatedHooks().SendAnSMS = [](int drno, const QString &phone, const QString &message,
                                      const QString &description, int book, int bday) {
        SendAnSMS(drno, phone, message, description, book, bday);
    };
    jobDetailsHooks().SendAnSMS = [](const QString &message, const QString &description, int book, int bday) {
        return SendAnSMS(0, QString(), message, description, book, bday);
    };
}

void ResetMessagingState()
{
    ResetDriverMessageList();
}

namespace {
const bool messagingStateRegistered = platform::addStateReset(platform::StateLayer::Board, ResetMessagingState);
}
