/*
 * Connects the heading bar, the job actions and the job details to the pricing screens by filling
 * their hooks, so those panels can open them without including their headers.
 */
#include "timeprice/TimePriceInstall.h"

#include "board/Frames/HeadingHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "timeprice/FirmTimeForms.h"
#include "timeprice/PricingSummaryOnFile.h"
#include "timeprice/Screens/TFSetTime.h"
#include "timeprice/Screens/TFpricingSummaryPelko.h"

void InstallTimePrice()
{
    InstallFirmTimeForms();
    headingHooks().RunPricingSummaryPelko = [] { RunPricingSummaryPelko(); };
    // A grid edit cut by the console's end is read back at its next start.
    pricingsummary::RegisterEditLookUp();
    jobActionHooks().SetJobTime = [](const TListJob &job, QDateTime &start, QDateTime &finish, bool complete) {
        return SetJobTime(job, start, finish, complete);
    };
    // The two times are locals dropped on return, so this caller learns only the result, never the
    // times.
    jobDetailsHooks().SetJobTime = [](const TZELJob &job) {
        QDateTime start, finish;
        return SetJobTime(job, start, finish, false);
    };
}
