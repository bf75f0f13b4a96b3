// The drivers library installed as the program installs it fills every hook
// it provides but those of windows not built yet.
#include "app/InstallConsole.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(DriversWiring, EveryHookTheDriversAndTheLibrariesBeforeThemProvideIsFilled)
{
    InstallUpTo<HookFiller::Drivers>();
    WiringCheck check(HookFiller::Drivers, corvane::test::UnbuiltHooks());
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
    corvane::test::CheckJobActionsRecords(check);
    corvane::test::CheckDriversRecords(check);
    corvane::test::ExpectOnlyServicesWait(check, {"WorkListServices", "ManifestServices", "SettingsServices"});
}
