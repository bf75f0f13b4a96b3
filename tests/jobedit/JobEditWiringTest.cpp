// The job form installed as the program installs it fills every hook it provides.
#include "app/InstallConsole.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(JobEditWiring, EveryHookTheJobFormAndTheLibrariesBeforeItProvideIsFilled)
{
    InstallUpTo<HookFiller::JobEdit>();
    WiringCheck check(HookFiller::JobEdit);
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
}
