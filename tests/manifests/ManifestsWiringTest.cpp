// The manifests installed as the program installs them fill every hook they
// provide but those of windows not built yet.
#include "app/InstallConsole.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(ManifestsWiring, EveryHookTheManifestsAndTheLibrariesBeforeThemProvideIsFilled)
{
    InstallUpTo<HookFiller::Manifests>();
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
