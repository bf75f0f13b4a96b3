#include "worklists/QueriesInstall.h"

#include "jobs/WorkListsServices.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/QueryFeed.h"
#include "worklists/Screens/TFQueryHandleNotify.h"
#include "worklists/Screens/TFQueryJob.h"
#include "worklists/Screens/TFQueryList.h"

void InstallQueries()
{
    TFrameQueries::Install();

    // One extra-charges dialog and one Query Job, whichever caller reaches them.
    WorkListServices &services = workListServices();
    services.RunCreateNotify = [](int x, int y, const TListJob &job) { return RunCreateNotifyForJob(x, y, job); };
    services.RunQueryJob = [](int x, int y, TZELJob *job, query::TQuery *) { return RunQueryJob(x, y, job); };
    services.ShowAllJobQueries = [](const QPoint &at, int book, const QDate &bday) {
        ShowAllJobQueries(at.x(), at.y(), book, bday);
    };
    // The list is subscribed again after a driver refresh only once a panel has made it.
    services.QueriesHandler = []() -> TListCommsHandler * { return QueryListmessages ? QueriesHandler() : nullptr; };
}
