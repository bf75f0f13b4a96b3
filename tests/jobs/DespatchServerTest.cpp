// The commands against the development server's job lists: each command
// changes the server's list, the list channel pushes the change, and the job
// cache follows.
#include "DespatchFixture.h"

#include "devserver/DespatchCommandServer.h"
#include "devserver/ListServer.h"
#include "link/Globals.h"

namespace {

using corvane::test::waitFor;

// Joins the two channels. A command goes out on the request port, `despatch` applies it to
// `lists`, and `comms` receives the pushed change and hands it to the job cache. The reply and the
// push travel separately, so a test must wait for the cache with waitFor after a command succeeds.
class DespatchServerTest : public DespatchTest {
protected:
    void SetUp() override
    {
        DespatchTest::SetUp();
        // Listening comes first because the port put into the global below is read from the
        // running list server.
        ASSERT_TRUE(lists.listen());
        despatch.install(server);
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());

        // Records the list actions for the test's own job, in order of arrival, so a test can
        // compare the whole sequence.
        listenerId = jlHandler->AddJobListHandler([this](int action, int book, int, TListJob *) {
            if (book == kBook)
                actions << action;
        }, false);
        comms.RegisterList(QStringLiteral("joblist"), &active, true);
        comms.RegisterList(QStringLiteral("complete"), &completed, true);
        comms.StartComms();
        // Holds the test back until the list registered last has its subscriber, so that jobs are
        // not added while the list channel is still being set up.
        ASSERT_TRUE(waitFor([&] { return lists.subscriberCount(QStringLiteral("complete")) == 1; }));
    }
    void TearDown() override
    {
        // Communication must end before the members go. `active` and `completed` are declared
        // after `comms`, so they are destroyed before it, and it was given pointers to both.
        comms.FinishComms();
        ResetGlobals();
        DespatchTest::TearDown();
    }

    // The cache's current copy of job 1234.
    std::optional<TListJob> cached() const { return jlHandler->CopyJob(kBook, kDay); }

    devserver::ListServer lists;
    // Built from `lists`, which must therefore stay declared above it.
    devserver::DespatchCommandServer despatch{lists};
    TDListComms comms;
    TListCommsFunction active{[](int f, const pugi::xml_node &item, int id) { jlHandler->JobListHandler(f, item, id); }};
    TListCommsFunction completed{[](int f, const pugi::xml_node &item, int id) { jlHandler->CompletedJobListHandler(f, item, id); }};
    TJobListHandler::ListenerId listenerId = 0;
    QList<int> actions;
};

// Follows one job from unallocated to completed. Each step waits for its push and then takes a new
// copy from the cache, since an earlier copy does not follow later changes.
TEST_F(DespatchServerTest, AllocationMovesTheJobThroughTheCache)
{
    addDriver(12, QStringLiteral("12"));
    despatch.addJob(QStringLiteral("book=\"1234\" bday=\"1210107\" client=\"ACME\" sa=\"5\" froms=\"NEWTOWN\""));
    ASSERT_TRUE(waitFor([&] { return cached().has_value(); }));
    EXPECT_EQ(cached()->drno, 0);

    ASSERT_TRUE(DCPreallocate(12, *cached()));
    // Preallocation sets the driver only. `time_a` stays invalid until the confirmation, and that
    // is how the two states are told apart here.
    ASSERT_TRUE(waitFor([&] { return cached()->drno == 12; }));
    EXPECT_FALSE(cached()->time_a.isValid());

    ASSERT_TRUE(DCConfirm(*cached(), false));
    ASSERT_TRUE(waitFor([&] { return cached()->time_a.isValid(); }));
    EXPECT_EQ(cached()->drno, 12);

    ASSERT_TRUE(DCPickup(*cached(), 0));
    ASSERT_TRUE(waitFor([&] { return cached()->time_p.isValid(); }));

    ASSERT_TRUE(DCComplete(*cached(), QDateTime(), QDateTime()));
    ASSERT_TRUE(waitFor([&] { return jlHandler->GetCompletedJob(kBook, kDay) != nullptr; }));
    // Completion moves the job between lists, so it must be gone from the active one as well as
    // present in the completed one.
    EXPECT_EQ(jlHandler->GetActiveJob(kBook, kDay), nullptr);

    // Inserted, changed three times, then removed from the active list.
    EXPECT_EQ(actions, (QList<int>{lcInsert, lcModify, lcModify, lcModify, lcDelete}));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DespatchServerTest, TheServersRefusalsReachTheDespatcher)
{
    despatch.addJob(QStringLiteral("book=\"1234\" bday=\"1210107\" froms=\"CITY\" client=\"ACME\""));
    ASSERT_TRUE(waitFor([&] { return cached().has_value(); }));

    // Confirming a job nobody preallocated.
    TListJob j = *cached();
    // Changes the local copy only. The server's job still has no driver, so it refuses the
    // confirmation for driver 20.
    j.drno = 20;
    EXPECT_FALSE(DCConfirm(j, false));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("Failed to allocate job: Job is not preallocated to driver 20")});

    // A banned driver, overridden.
    despatch.banDriver(20);
    // Drops the refusal shown above, so the count of one below is the question about the banned
    // driver alone. Its answer has to be queued before the command, which asks while it runs.
    dialogs().clear();
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    EXPECT_TRUE(DCPreallocate(20, *cached()));
    EXPECT_EQ(dialogs().shown().size(), 1u);
    ASSERT_TRUE(waitFor([&] { return cached()->drno == 20; }));

    // A docket being modified.
    despatch.setDocketLocked(kBook, kDay, true);
    // The lock blocks the manifest command as well as failing the test. Once it is lifted, the
    // same job passes.
    EXPECT_FALSE(DCTestDocketLock(*cached()));
    EXPECT_FALSE(DCManifestAllocate(*cached(), 5, 1, 0));
    despatch.setDocketLocked(kBook, kDay, false);
    EXPECT_TRUE(DCTestDocketLock(*cached()));
}

TEST_F(DespatchServerTest, CancellationAndUncompletion)
{
    // Starts with a driver and an allocation time of 09:00 on the 7th, so the job can be completed
    // without preallocating and confirming it first.
    despatch.addJob(QStringLiteral("book=\"1234\" bday=\"1210107\" driver=\"12\" timea=\"070120210900\""));
    ASSERT_TRUE(waitFor([&] { return cached().has_value(); }));
    ASSERT_TRUE(DCComplete(*cached(), QDateTime(), QDateTime()));
    ASSERT_TRUE(waitFor([&] { return jlHandler->GetCompletedJob(kBook, kDay) != nullptr; }));

    // The wait above has shown that the completed job exists, so the pointer can be dereferenced.
    ASSERT_TRUE(DCUncompleteJob(*jlHandler->GetCompletedJob(kBook, kDay)));
    ASSERT_TRUE(waitFor([&] { return jlHandler->GetActiveJob(kBook, kDay) != nullptr; }));
    EXPECT_FALSE(cached()->time_c.isValid());

    ASSERT_TRUE(DCCancelJob(kBook, QDate(2021, 1, 7), 12, false, 0, QStringLiteral("Duplicate"), false));
    ASSERT_TRUE(waitFor([&] { return !cached().has_value(); }));
    // The cache has already lost the job; this checks that the server's own list has lost it too.
    EXPECT_TRUE(despatch.jobText(kBook, kDay).isEmpty());
}

TEST_F(DespatchServerTest, AJobBookedTheDayBeforeIsNamedByItsBookingDay)
{
    // Booked late on the 6th for the 7th: the uncompletion, the lock test and
    // the manifest commands send the 6th.
    despatch.addJob(QStringLiteral("book=\"1234\" bday=\"1210107\" driver=\"12\" timeb=\"060120212350\" timea=\"070120210900\""));
    // `timeb` reads 23:50 on 6 January while `bday` stays on the 7th. The cache and the server's
    // helpers are still asked by the 7th.
    ASSERT_TRUE(waitFor([&] { return cached().has_value(); }));

    // Locked under the job day, although the two commands below name the job by the 6th. Their
    // refusal shows that the server matched the booking day to the same job.
    despatch.setDocketLocked(kBook, kDay, true);
    EXPECT_FALSE(DCTestDocketLock(*cached()));
    EXPECT_FALSE(DCManifestAllocate(*cached(), 5, 1, 0));
    despatch.setDocketLocked(kBook, kDay, false);
    EXPECT_TRUE(DCTestDocketLock(*cached()));
    ASSERT_TRUE(DCManifestAllocate(*cached(), 5, 1, 0));
    ASSERT_TRUE(waitFor([&] { return cached()->manid == 5; }));

    ASSERT_TRUE(DCComplete(*cached(), QDateTime(), QDateTime()));
    ASSERT_TRUE(waitFor([&] { return jlHandler->GetCompletedJob(kBook, kDay) != nullptr; }));
    // Succeeds only if the server finds the completed job by its booking day. A failure prints the
    // reason left in DCError.
    ASSERT_TRUE(DCUncompleteJob(*jlHandler->GetCompletedJob(kBook, kDay))) << DCError.toStdString();
    ASSERT_TRUE(waitFor([&] { return jlHandler->GetActiveJob(kBook, kDay) != nullptr; }));
    EXPECT_FALSE(cached()->time_c.isValid());
}

}
