// The jobs library installed as the program installs it fills every hook it provides.
#include "app/InstallConsole.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(JobsWiring, EveryHookTheJobsLibraryAndTheLinkProvideIsFilled)
{
    InstallUpTo<HookFiller::Jobs>();
    WiringCheck check(HookFiller::Jobs);
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
}
