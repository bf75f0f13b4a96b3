// The job actions installed as the program installs them fill every hook they provide.
#include "board/BoardInstall.h"
#include "jobactions/JobActionsInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "link/LinkInstall.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(JobActionsWiring, EveryHookTheJobActionsAndTheLibrariesBeforeThemProvideIsFilled)
{
    InstallLink();
    InstallJobs();
    InstallBoard();
    InstallJobEdit();
    InstallJobActions();
    WiringCheck check(HookFiller::JobActions);
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
    corvane::test::CheckJobActionsRecords(check);
}
