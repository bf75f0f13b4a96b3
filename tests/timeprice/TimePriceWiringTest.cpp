// The whole program installed as it installs itself: every hook is filled
// but the services of the subsystems still to come.
#include "app/InstallConsole.h"
#include "support/TestMain.h"
#include "support/WiringRecords.h"
#include "timeprice/SetTimeChoice.h"

#include <gtest/gtest.h>

using corvane::test::WiringCheck;

TEST(ProgramWiring, EveryHookIsFilledButTheServicesOfTheSubsystemsStillToCome)
{
    InstallUpTo<HookFiller::TimePrice>();
    WiringCheck check(HookFiller::TimePrice);
    corvane::test::CheckLinkRecords(check);
    corvane::test::CheckJobsRecords(check);
    corvane::test::CheckBoardRecords(check);
    corvane::test::CheckJobEditRecords(check);
    corvane::test::CheckJobActionsRecords(check);
    EXPECT_TRUE(setTimeVariantEntry()) << "the firms' time forms";

    // What waits is the drivers', work lists', manifests' and settings'
    // services, which those subsystems fill from their own installs, and the
    // few hooks of earlier screens that a later one fills in place.
    const std::vector<std::string> services = {"DriverServices.", "WorkListServices.", "ManifestServices.",
                                               "SettingsServices.", "TJobEditPickers.AttachAssetLookup"};
    EXPECT_FALSE(check.waiting.empty());
    for (const std::string &hook : check.waiting) {
        const bool aService = std::any_of(services.begin(), services.end(),
                                          [&](const std::string &record) { return hook.rfind(record, 0) == 0; });
        EXPECT_TRUE(aService) << hook << " waits, yet is no service of a subsystem still to come";
    }
}
