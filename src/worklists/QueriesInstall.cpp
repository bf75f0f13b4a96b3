#include "worklists/QueriesInstall.h"

#include "drivers/Screens/TFAcceptReject.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "drivers/Screens/TFMobileInfo.h"
#include "jobs/WorkListsServices.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/QueryDriverHooks.h"
#include "worklists/QueryFeed.h"
#include "worklists/QueryRequests.h"
#include "worklists/Screens/TFQueryHandleNotify.h"
#include "worklists/Screens/TFQueryJob.h"
#include "worklists/Screens/TFQueryList.h"

void InstallQueries()
{
    TFrameQueries::Install();
    // A query's text to the driver that a console's end cut off is sent at
    // the next start, when the despatcher says so.
    RegisterQueryTextSender();

    // One extra-charges dialog and one Query Job, whichever caller reaches them.
    WorkListServices &services = workListServices();
    services.RunCreateNotify = [](int x, int y, const TListJob &job) { return RunCreateNotifyForJob(x, y, job); };
    services.RunQueryJob = [](int x, int y, TZELJob *job, query::TQuery *) { return RunQueryJob(x, y, job); };
    services.ShowAllJobQueries = [](const QPoint &at, int book, const QDate &bday) {
        ShowAllJobQueries(at.x(), at.y(), book, bday);
    };
    // The list is subscribed again after a driver refresh only once a panel has made it.
    services.QueriesHandler = []() -> TListCommsHandler * { return QueryListmessages ? QueriesHandler() : nullptr; };

    // A driver's log-off request, unit status or message opens the drivers' window for it.
    QueryDriverHooks &drivers = queryDriverHooks();
    drivers.AcceptRejectDriverQuery = [](const query::TQuery &q, QPoint at, const QString &request) {
        bool answered = false;
        const bool accepted = AcceptRejectDriverQueryHandler(q, at, request, &answered);
        if (!answered)
            return DriverRequestAnswer::Unanswered;
        return accepted ? DriverRequestAnswer::Accepted : DriverRequestAnswer::Rejected;
    };
    drivers.ShowMobileInfo = [](int drno, const QString &report) { return ShowMobileInfo(drno, report); };
    drivers.SendMessageToDriver = [](int drno, const QString &answered) { return SendMessageToDriver(drno, answered); };
}
