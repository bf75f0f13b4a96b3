/*
 * Runs the installers of the separate job action parts, then fills the hooks that lead to windows
 * of the board, the map and the job form. The job details' hooks are filled partly by
 * InstallJobActionDialogs and partly here. Days cross the project window's hooks as dates and
 * become job day numbers for the calls behind them.
 */
#include "jobactions/JobActionsInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "board/TFZELDespatch.h"
#include "board/map/TFMapMain.h"
#include "jobactions/JobActionDialogs.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/JobDetailsPanel.h"
#include "jobactions/PickerHooks.h"
#include "jobactions/Screens/TFGeneratePermanents.h"
#include "jobactions/Screens/TFProjectInfo.h"
#include "jobactions/Screens/TFSetadvanceTime.h"
#include "jobactions/SplitRecommendHooks.h"
#include "jobactions/StopTimesOnFile.h"
#include "jobedit/JobMod.h"
#include "link/JobDay.h"

void InstallJobActions()
{
    InstallJobDetailsPanel();
    InstallPickers();
    InstallJobActionDialogs();
    InstallSplitAndRecommend();
    // A change of stop times cut by the console's end is read back at its next start.
    RegisterStopTimesLookUp();

    HeadingHooks &heading = headingHooks();
    heading.RunGeneratePermanent = RunGeneratePermanent;
    heading.RunGeneratePermanents = RunGeneratePermanents;
    heading.CreateSetAdvanceTime = CreateSetAdvanceTime;

    jobDetailsHooks().ShowJobOnMap = [](const TZELJob *job) {
        if (FMapMain)
            FMapMain->ShowJobOnMap(job);
    };

    ProjectWindowHooks &project = projectWindowHooks();
    project.RunAddJob = [](int book, const QDate &bday, int &newBook, QDate &newDay) {
        // RunAddJob works on copies, so when it answers false newBook and newDay keep their
        // values; the day number becomes a date again only on success.
        int b = book;
        int d = JobDayFromDate(bday);
        if (!RunAddJob(b, d))
            return false;
        newBook = b;
        newDay = DateFromJobDay(d);
        return true;
    };
    project.ShowJob = [](int book, const QDate &bday) {
        if (FZELDespatch)
            FZELDespatch->ShowJob(book, JobDayFromDate(bday), true, false);
    };
}
