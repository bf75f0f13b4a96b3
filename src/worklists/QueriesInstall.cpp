#include "worklists/QueriesInstall.h"

#include "board/TMainWindowHooks.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobs/DespatchCommandHooks.h"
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
    const auto notify = [](int x, int y, const TListJob &job) { return RunCreateNotifyForJob(x, y, job); };
    const auto queryJob = [](int x, int y, TZELJob *job, query::TQuery *) { return RunQueryJob(x, y, job); };
    workListsHooks().RunCreateNotify = notify;
    workListsHooks().RunQueryJob = queryJob;
    despatchCommandHooks().RunCreateNotify = notify;

    JobDetailsHooks &details = jobDetailsHooks();
    details.RunQueryJob = [](QPoint at, const TZELJob &job) { return RunQueryJob(at.x(), at.y(), &job); };
    details.ShowAllJobQueries = [](QPoint at, int book, const QDate &bday) { ShowAllJobQueries(at.x(), at.y(), book, bday); };

    // The list is subscribed again after a driver refresh only once a panel has made it.
    mainWindowHooks().QueriesHandler = []() -> TListCommsHandler * {
        return QueryListmessages ? QueriesHandler() : nullptr;
    };
}
