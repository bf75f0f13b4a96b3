// The job form installed as the program installs it fills every hook it provides.
#include "board/BoardInstall.h"
#include "jobedit/JobEditInstall.h"
#include "jobs/JobsInstall.h"
#include "link/LinkInstall.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(JobEditWiring, EveryHookTheJobFormAndTheLibrariesBeforeItProvideIsFilled)
{
    InstallLink();
    InstallJobs();
    InstallBoard();
    InstallJobEdit();
    WiringCheck check(HookFiller::JobEdit);
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
}
