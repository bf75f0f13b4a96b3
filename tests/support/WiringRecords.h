#pragma once

// Every hook record of the program, library by library. A test of a library
// checks its own records and those of the libraries before it, since its
// install fills hooks of theirs.

#include "support/Wiring.h"

#include "board/DriverServices.h"
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/HeadingHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "board/Frames/UnallocatedHooks.h"
#include "board/JobFormHooks.h"
#include "board/ManifestServices.h"
#include "board/TMainWindowHooks.h"
#include "board/map/TFMapMain.h"
#include "drivers/DriversHooks.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/Screens/TFProjectInfo.h"
#include "jobedit/JobEditHooks.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/WorkListsServices.h"
#include "link/LayoutOptions.h"
#include "link/LoginLoad.h"
#include "link/Preferences.h"
#include "link/ProgramHooks.h"
#include "link/SettingsServices.h"
#include "link/TDListComms.h"
#include "link/TFSetup.h"
#include "link/TFZELP.h"
#include "manifests/ManifestBuilderHooks.h"
#include "worklists/QueryDriverHooks.h"

#include <string>
#include <vector>

namespace corvane::test {

inline void CheckLinkRecords(WiringCheck &check)
{
    check.record("ZELPHooks", zelpHooks());
    check.record("TListCommsHooks", ListCommsHooks());
    check.record("SetupHooks", setupHooks());
    check.record("ProgramHooks", programHooks());
    check.record("LoginHooks", loginHooks());
    check.record("LayoutOptionHooks", layoutOptionHooks());
    check.record("PreferenceHooks", preferenceHooks());
    check.record("SettingsServices", settingsServices());
}

}

namespace corvane::test {

inline void CheckJobsRecords(WiringCheck &check)
{
    check.record("DespatchCommandHooks", despatchCommandHooks());
    check.record("ListCacheHooks", listCacheHooks());
    check.record("WorkListServices", workListServices());
}

}

namespace corvane::test {

inline void CheckBoardRecords(WiringCheck &check)
{
    check.record("TMainWindowHooks", mainWindowHooks());
    check.record("TJobFormHooks", jobFormHooks());
    check.record("AllocatedHooks", allocatedHooks());
    check.record("UnallocatedHooks", unallocatedHooks());
    check.record("JobActionHooks", jobActionHooks());
    check.record("HeadingHooks", headingHooks());
    check.record("TMapHooks", mapHooks());
    check.record("DriverServices", driverServices());
    check.record("ManifestServices", manifestServices());
}

}

namespace corvane::test {

inline void CheckJobEditRecords(WiringCheck &check)
{
    check.record("TJobEditPickers", jobEditPickers());
    check.record("TJobFormExtensions", jobFormExtensions());
}

}

namespace corvane::test {

inline void CheckJobActionsRecords(WiringCheck &check)
{
    check.record("JobDetailsHooks", jobDetailsHooks());
    check.record("ProjectWindowHooks", projectWindowHooks());
}

}

namespace corvane::test {

inline void CheckDriversRecords(WiringCheck &check)
{
    check.record("DriversHooks", driversHooks());
}

}

namespace corvane::test {

inline void CheckWorkListsRecords(WiringCheck &check)
{
    check.record("QueryDriverHooks", queryDriverHooks());
}

}

namespace corvane::test {

inline void CheckManifestsRecords(WiringCheck &check)
{
    check.record("ManifestBuilderHooks", manifestBuilderHooks());
}

}

namespace corvane::test {

// The hooks whose windows are not built yet: each stays empty after every
// install (the manifest builder's buttons for them stay disabled). A hook
// that gets filled comes off this list; the wiring tests say which.
inline std::vector<std::string> UnbuiltHooks()
{
    return {};
}

}

namespace corvane::test {

// What waits after an install is only the services of the subsystems still
// to come, filled by their own installs: records is the service records'
// names.
inline void ExpectOnlyServicesWait(const WiringCheck &check, const std::vector<std::string> &records)
{
    for (const std::string &hook : check.waiting) {
        const bool aService = std::any_of(records.begin(), records.end(),
                                          [&](const std::string &r) { return hook.rfind(r + ".", 0) == 0; });
        EXPECT_TRUE(aService) << hook << " waits, yet is no service of a subsystem still to come";
    }
}

}
