// The drivers library installed as the program installs it fills every hook
// it provides but those of windows not built yet.
#include "board/BoardInstall.h"
#include "drivers/DriversInstall.h"
#include "jobactions/JobActionsInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "link/LinkInstall.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"
#include "timeprice/TimePriceInstall.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(DriversWiring, EveryHookTheDriversAndTheLibrariesBeforeThemProvideIsFilled)
{
    InstallLink();
    InstallJobs();
    InstallBoard();
    InstallJobEdit();
    InstallJobActions();
    InstallTimePrice();
    InstallDrivers();
    WiringCheck check(HookFiller::Drivers, corvane::test::UnbuiltHooks());
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
    corvane::test::CheckJobActionsRecords(check);
    corvane::test::CheckDriversRecords(check);
    corvane::test::ExpectOnlyServicesWait(check, {"WorkListServices", "ManifestServices", "SettingsServices"});
}
