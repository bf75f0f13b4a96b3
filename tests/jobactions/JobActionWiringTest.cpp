// The job action dialogs stand behind the hooks through which the work
// panels and the job details panel open them.
#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "jobactions/JobActionDialogs.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobedit/JobEditHooks.h"
#include "jobs/DespatchCommandHooks.h"
#include "jobs/TListJob.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>

namespace {

// The hook structs are process-wide and reached through accessor functions, so they are emptied
// before and after each test. A hook left filled by an earlier test would otherwise pass the check
// below without the install having filled it.
class JobActionWiringTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        ResetJobDetailsHooks();
        allocatedHooks() = AllocatedHooks{};
        jobActionHooks() = JobActionHooks{};
        // These two structs lose just the one member the tests below look at; their other members
        // keep what they hold.
        despatchCommandHooks().SetCompletedTime = nullptr;
        jobEditPickers().ChangeReadyTime = nullptr;
    }
};

TEST_F(JobActionWiringTest, EveryPanelActionWithADialogHasItsDialog)
{
    InstallJobActionDialogs();
    const JobActionHooks &panels = jobActionHooks();
    const AllocatedHooks &allocated = allocatedHooks();
    const JobDetailsHooks &details = jobDetailsHooks();
    struct Case {
        const char *hook;
        bool filled;
    };
    // Each hook is turned into a bool as the array is built, so the install has to come before
    // this table. A row added here also needs its hook emptied in Reset(), or it could pass on a
    // leftover.
    const Case cases[] = {
        {"work panels: vehicle", bool(panels.ChangeVehicle)},
        {"work panels: despatch note", bool(panels.ChangeDespatchNote)},
        {"allocated: clear suburb", bool(allocated.SetDriverClearSuburb)},
        {"allocated: hold suburb", bool(allocated.SetDriverHoldSuburb)},
        {"allocated: proof of delivery", bool(allocated.SetPODInfo)},
        {"allocated: customer reference", bool(allocated.SetReferenceInfo)},
        {"allocated: proof of delivery query", bool(allocated.SendPODQuery)},
        {"allocated: futile", bool(allocated.SetFutile)},
        {"allocated: change fees", bool(allocated.RunModifyJob)},
        {"details: delay", bool(details.SetJobDelay)},
        {"details: ETD", bool(details.SetJobETD)},
        {"details: cancel", bool(details.CancelJobDetails)},
        {"details: despatch note", bool(details.ChangeDespatchNote)},
        {"details: event code", bool(details.SetEventCode)},
        {"details: stop times", bool(details.CreateModifyStopTimes)},
        {"details: project", bool(details.ShowProjectWindow)},
        {"details: note", bool(details.AddNote)},
        {"details: modify", bool(details.RunModifyJob)},
        {"completion time", bool(despatchCommandHooks().SetCompletedTime)},
        {"job form: ready time", bool(jobEditPickers().ChangeReadyTime)},
    };
    // EXPECT and not ASSERT, so that one run names all the empty hooks.
    for (const Case &c : cases)
        EXPECT_TRUE(c.filled) << c.hook;
}

TEST_F(JobActionWiringTest, TheProofOfDeliveryHookAsksNothingForAJobWithoutItsStop)
{
    InstallJobActionDialogs();
    TListJob job; // no stops: nothing to set, and no dialog
    QDateTime t;
    QString name;
    // Position 0 is already past the end of an empty stop list. The false tells the caller that t
    // and name were not set, and the empty dialog record below shows that the check came before
    // any question.
    EXPECT_FALSE(allocatedHooks().SetPODInfo(job, 0, t, name));
    EXPECT_FALSE(allocatedHooks().SetReferenceInfo(job, 0, t, name));
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
}

}
