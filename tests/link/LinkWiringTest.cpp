// The link library installed as the program installs it fills every hook it provides.
#include "app/InstallConsole.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(LinkWiring, EveryHookTheLinkProvidesIsFilled)
{
    InstallUpTo<HookFiller::Link>();
    WiringCheck check(HookFiller::Link);
    corvane::test::CheckLinkRecords(check);
    EXPECT_FALSE(check.waiting.empty()) << "the later libraries fill the rest";
}
