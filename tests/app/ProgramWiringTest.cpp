// The whole program installed as main() installs it: nothing waits for a
// later library, and every hook is filled but those of the windows not
// built yet, each named in UnbuiltHooks().
#include "app/InstallConsole.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"
#include "timeprice/SetTimeChoice.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(ProgramWiring, AfterEveryInstallOnlyTheHooksOfWindowsNotBuiltYetAreEmpty)
{
    InstallConsole();
    WiringCheck check(HookFiller::Settings, corvane::test::UnbuiltHooks());
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
    corvane::test::CheckJobActionsRecords(check);
    corvane::test::CheckDriversRecords(check);
    corvane::test::CheckWorkListsRecords(check);
    corvane::test::CheckManifestsRecords(check);
    EXPECT_TRUE(setTimeVariantEntry()) << "the firms' time forms";

    for (const std::string &hook : check.waiting)
        ADD_FAILURE() << hook << " waits for a library the program does not have";
    for (const std::string &name : check.unknownUnbuilt())
        ADD_FAILURE() << name << " is on the list of hooks not built yet, but no record has it";
}
