// The job actions installed as the program installs them fill every hook they provide.
#include "app/InstallConsole.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(JobActionsWiring, EveryHookTheJobActionsAndTheLibrariesBeforeThemProvideIsFilled)
{
    InstallUpTo<HookFiller::JobActions>();
    WiringCheck check(HookFiller::JobActions);
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
    corvane::test::CheckJobActionsRecords(check);
}
