// The manifests installed as the program installs them fill every hook they
// provide but those of windows not built yet.
#include "board/BoardInstall.h"
#include "drivers/DriversInstall.h"
#include "jobactions/JobActionsInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "link/LinkInstall.h"
#include "manifests/ManifestsInstall.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"
#include "timeprice/TimePriceInstall.h"
#include "worklists/WorkListsInstall.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(ManifestsWiring, EveryHookTheManifestsAndTheLibrariesBeforeThemProvideIsFilled)
{
    InstallLink();
    InstallJobs();
    InstallBoard();
    InstallJobEdit();
    InstallJobActions();
    InstallTimePrice();
    InstallDrivers();
    InstallWorkLists();
    InstallManifests();
    WiringCheck check(HookFiller::Manifests, corvane::test::UnbuiltHooks());
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
    corvane::test::CheckJobActionsRecords(check);
    corvane::test::CheckDriversRecords(check);
    corvane::test::CheckWorkListsRecords(check);
    corvane::test::CheckManifestsRecords(check);
    corvane::test::ExpectOnlyServicesWait(check, {"SettingsServices"});
}
