// Allocation on the driver list against the development server: drops from
// the work panels and the drop box, the right click, and drops whose job
// changed or vanished while a question was open.
#include "board/DespatchBoardFixture.h"
#include "drivers/DriverFixtures.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include "board/Frames/JobActionHooks.h"
#include "board/TPanelBase.h"
#include "devserver/BookingServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/JobStore.h"
#include "drivers/DriverAllocation.h"
#include "link/DespatchCommand.h"
#include "jobs/TDragDrop.h"
#include "link/LoginGlobals.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;
using driverdrop::RightClick;
using driverdrop::Target;

// Each test runs one loop: serverJob puts a job on the server and waits until the cache holds it,
// drag wraps the cached copy, drop or a right click acts on it, and sent lists what reached the
// server. The received log and the record of dialogs only grow, so a test clears them between
// steps to judge one step alone.
class DriverAllocationTest : public ::testing::Test, protected DespatchJobsServer {
protected:
    void SetUp() override
    {
        corvane::test::FixClockAt(); // the jobs are today's from first to last
        ResetDespatchCommands();
        corvane::test::SelectServiceAreas();
        // The tests use these four numbers as drop targets and as the drivers already on a job.
        for (int n : {5, 7, 9, 12})
            corvane::test::AddDriver(n);
        // A fatal failure here ends the set-up and the test body is not run.
        ASSERT_TRUE(startDespatchServer());
        __global_zelusername = QStringLiteral("kate");
        jobActionHooks() = JobActionHooks{};
    }
    void TearDown() override
    {
        // The hooks a test installs capture its local variables by reference, and those are gone
        // by now, so no hook may stay behind for the next test.
        jobActionHooks() = JobActionHooks{};
        stopDespatchServer();
    }

    static int today() { return JobDayFromDate(GetTimeNow().date()); }
    // A job of today on the server, pushed to the cache.
    void serverJob(int book, const QString &extra = QString())
    {
        // The extra text is pasted in as raw attributes, so driver="7" makes a job preallocated to
        // 7 and an empty text leaves it without a driver.
        despatch.addJob(QStringLiteral("book=\"%1\" bday=\"%2\" client=\"ACME\" sa=\"5\" %3").arg(book).arg(today()).arg(extra));
        // The push arrives some time after addJob, and a drag made before it would carry no job. A
        // number already in the cache would end this wait at once, so every job gets a fresh one.
        ASSERT_TRUE(waitFor([&] { return cached(book).has_value(); }));
    }
    // This is a snapshot, empty when the job is not cached. To see a later push, call it again.
    static std::optional<TListJob> cached(int book) { return jlHandler->CopyJob(book, today()); }
    // "command driver" of every job command the server received, in order.
    QStringList sent() const
    {
        QStringList out;
        for (const auto &r : server.received()) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            // One request may hold several job elements, and each gives its own entry.
            for (pugi::xml_node e : doc.document_element().children()) {
                const QString driver2 = QString::fromUtf8(e.attribute("driver2").value());
                // A split with driver 7 and driver2 12 reads "split 7>12". Without driver2 the
                // arrow is left out, and trimming removes the space left when there is no driver
                // either.
                out << QStringLiteral("%1 %2%3")
                           .arg(QString::fromUtf8(e.attribute("command").value()), QString::fromUtf8(e.attribute("driver").value()),
                                driver2.isEmpty() ? QString() : QLatin1Char('>') + driver2)
                           .trimmed();
            }
        }
        return out;
    }
    // A drag of the job as the panel it came from makes it.
    static std::unique_ptr<TDragDrop> drag(int book, bool fromUnalloc, bool fromBox = false)
    {
        auto d = std::make_unique<TDragDrop>();
        d->fromUnalloc = fromUnalloc;
        d->fromBox = fromBox;
        // A job from neither the unallocated work nor the box counts as coming from the allocated
        // work, so drag(501, false) sets only this flag.
        d->fromAlloc = !fromUnalloc && !fromBox;
        d->lj = cached(book);
        return d;
    }
    void drop(int driver, const TDragDrop &d, Target target = Target::Grouped)
    {
        // The tests read sent and the dialogs straight after this returns, so the questions and
        // the commands must be over by then. Answers therefore have to be queued, or a hook set,
        // before the drop.
        driverdrop::DropOnDriver(driver, d, target, QPoint(10, 10));
        EXPECT_FALSE(__global_indragdrop) << "the drag flag comes down on every exit";
    }
};

TEST_F(DriverAllocationTest, DropsFromTheUnallocatedWork)
{
    struct Case {
        const char *what;
        QString attrs;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"not preallocated: preallocation, then confirmation, for the driver dropped on", "", {"preallocate 12", "confirm 12"}},
        {"preallocated to 7: only the confirmation, for 7", "driver=\"7\"", {"confirm 7"}},
    };
    int book = 100;
    for (const Case &c : cases) {
        server.clearReceived();
        serverJob(++book, c.attrs);
        // Both jobs are dropped on 12, but the second is already preallocated to 7 and that driver
        // wins over the one dropped on.
        drop(12, *drag(book, true));
        EXPECT_EQ(sent(), c.expected) << c.what;
    }
    // The new state comes back by push after the commands, so it has to be waited for. A valid
    // time_a is what tells an allocated job from a preallocated one.
    ASSERT_TRUE(waitFor([&] { return cached(101)->time_a.isValid() && cached(102)->time_a.isValid(); }));
    EXPECT_EQ(cached(101)->drno, 12);
    EXPECT_EQ(cached(102)->drno, 7);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DriverAllocationTest, CancellingTheTimesLeavesTheJobPreallocated)
{
    PrefConfirmTimesOnAlloc = true;
    bool flagDuringQuestion = false;
    // The hook stands in for the question about the times, and returning false cancels it. It also
    // notes the drag flag, which must still be up while the question is open.
    jobActionHooks().SetJobTime = [&](const TListJob &, QDateTime &, QDateTime &, bool) {
        flagDuringQuestion = __global_indragdrop;
        return false;
    };
    serverJob(201, "bflags=\"T\"");
    drop(12, *drag(201, true));
    // The preallocation goes out before the times are asked, so cancelling stops the confirmation
    // but does not take the driver off the job.
    EXPECT_EQ(sent(), (QStringList{"preallocate 12"}));
    EXPECT_TRUE(flagDuringQuestion);
    ASSERT_TRUE(waitFor([&] { return cached(201)->drno == 12; }));
    EXPECT_FALSE(cached(201)->time_a.isValid());

    // Without the flag 'T' no times are asked.
    server.clearReceived();
    serverJob(202);
    // The cancelling hook is still installed, so a confirmation can only go out here if the hook
    // was not asked.
    drop(12, *drag(202, true));
    EXPECT_EQ(sent(), (QStringList{"preallocate 12", "confirm 12"}));
}

TEST_F(DriverAllocationTest, AJobThatChangedOrVanishedWhileTheTimesWereAskedIsLeftAlone)
{
    PrefConfirmTimesOnAlloc = true;
    struct Case {
        const char *what;
        QString whileAsked; // the server's own command meanwhile
    };
    // The three cases cover a job that is gone, one with a different driver, and one with the same
    // driver but already allocated. The last shows that comparing the driver alone would not be
    // enough.
    const std::vector<Case> cases = {
        {"cancelled meanwhile", "command=\"cancel\""},
        {"given to another driver meanwhile", "command=\"preallocate\" driver=\"9\""},
        {"allocated meanwhile", "command=\"confirmoroverride\" driver=\"12\""},
    };
    int book = 300;
    for (const Case &c : cases) {
        ++book;
        serverJob(book, "bflags=\"T\"");
        jobActionHooks().SetJobTime = [&, book](const TListJob &, QDateTime &, QDateTime &, bool) {
            QString error;
            // The command is applied to the server's jobs directly and not sent as a request, so
            // it does not show up in sent.
            EXPECT_TRUE(despatch.applyCommand(
                QStringLiteral("<job %1 book=\"%2\" bday=\"%3\"/>").arg(c.whileAsked).arg(book).arg(today()), &error))
                << error.toStdString();
            // One test serves all three cases: the job has left the cache, has driver 9, or has
            // its allocation time. The question must not be answered before the cache shows the
            // change, or the drop would go on with the old state.
            const auto gone = [&] {
                const std::optional<TListJob> j = cached(book);
                return !j || j->drno == 9 || j->time_a.isValid();
            };
            EXPECT_TRUE(waitFor(gone));
            // The times are accepted, so a missing confirmation can only come from the changed job
            // and not from a cancelled question.
            return true;
        };
        server.clearReceived();
        drop(12, *drag(book, true));
        EXPECT_EQ(sent(), (QStringList{"preallocate 12"})) << c.what << ": no confirmation";
    }
}

TEST_F(DriverAllocationTest, BoxJobs)
{
    PrefNoSplitPerc = true; // the split question is a Yes/No box
    // The refusal names the driver by despno2, here B5, and not by the number 5.
    serverJob(401, "box=\"B\" driver2=\"5\" despno2=\"B5\"");
    drop(9, *drag(401, false, true));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(dialogs().shownTexts(),
              (QStringList{"Job is preallocated to driver B5, \rif you want to allocate it to this driver deallocate it first"}));

    // The list view allocates a box job of the driver at once; the grouped view asks first.
    serverJob(402, "box=\"B\" driver=\"9\"");
    server.clearReceived();
    dialogs().clear();
    drop(9, *drag(402, false, true), Target::List);
    EXPECT_EQ(sent(), (QStringList{"boxallocate 9"}));
    EXPECT_TRUE(dialogs().shown().empty());

    serverJob(403, "box=\"B\" driver=\"9\"");
    server.clearReceived();
    // Declining sends nothing and leaves job 403 as it was, so the same job can be dropped again
    // with Yes.
    dialogs().queueAnswer(platform::DialogAnswer::No);
    drop(9, *drag(403, false, true), Target::Grouped);
    EXPECT_TRUE(sent().isEmpty()) << "the split question declined";
    EXPECT_EQ(dialogs().shownTexts().value(0), "Are you sure you want to split this job with driver 9");
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    drop(9, *drag(403, false, true), Target::Grouped);
    EXPECT_EQ(sent(), (QStringList{"boxallocate 9"}));

    // Without the split question, the jobs dragged together go in the order dragged.
    PrefNoSplitHub = true;
    for (int b : {404, 405, 406})
        serverJob(b, "box=\"B\"");
    server.clearReceived();
    dialogs().clear();
    std::unique_ptr<TDragDrop> several = drag(405, false, true);
    // Job 405 is the one dragged and is also in the list, yet it must go only once. The order 406,
    // 404, 405 is neither ascending nor the order of booking, so a sorted list would fail.
    several->multiple = {{406, today()}, {404, today()}, {405, today()}};
    drop(9, *several);
    EXPECT_EQ(sent(), (QStringList{"boxallocate 9", "boxallocate 9", "boxallocate 9"}));
    QList<int> books;
    // The entries of sent carry no book number, so the order is read from the requests themselves,
    // one job in each.
    for (const auto &r : server.received()) {
        pugi::xml_document doc;
        doc.load_string(r.xmlText.toUtf8().constData());
        books << doc.document_element().first_child().attribute("book").as_int();
    }
    EXPECT_EQ(books, (QList<int>{406, 404, 405}));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DriverAllocationTest, ARefusedOrUnansweredBoxJobDropIsTold)
{
    PrefNoSplitHub = true;
    for (int b : {411, 412, 413})
        serverJob(b, "box=\"B\"");
    // This handler only replies and changes no job: 412 is refused and any other book succeeds.
    // The same jobs can therefore be dropped again further down.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("boxallocate"),
                           [](const devserver::Request &r) {
                               return r.attribute(QStringLiteral("book")) == QLatin1String("412")
                                          ? devserver::Reply::zel(QStringLiteral("<job STATUS=\"FAILED\" ERROR=\"Driver 9 is off duty\"/>"))
                                          : devserver::Reply::zel(QStringLiteral("<job STATUS=\"SUCCESS\"/>"));
                           });
    dialogs().clear();
    drop(9, *drag(412, false, true));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to allocate box job 412\rDriver 9 is off duty"});

    // Dragged together: each refusal is told and the others still go.
    dialogs().clear();
    server.clearReceived();
    std::unique_ptr<TDragDrop> several = drag(411, false, true);
    // The refused job comes first, so three commands sent show that a refusal does not end the
    // run.
    several->multiple = {{412, today()}, {411, today()}, {413, today()}};
    drop(9, *several);
    EXPECT_EQ(sent(), (QStringList{"boxallocate 9", "boxallocate 9", "boxallocate 9"}));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to allocate box job 412\rDriver 9 is off duty"});

    // A server that stops answering is told once, not once a job.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("boxallocate"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    dialogs().clear();
    // Hanging up leaves the outcome unknown, so the text says the allocation may have gone
    // through. It names 412, the first of the three, and nothing more is shown for 411 and 413.
    drop(9, *several);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"No answer came in time, so the allocation of box job 412 to driver 9 may "
                                                  "have gone through.\rIt is not sent again unless you say so."});
    EXPECT_FALSE(__global_indragdrop);
}

TEST_F(DriverAllocationTest, DropsFromOtherPanelsSplitOrMove)
{
    PrefNoSplitPerc = true;
    // The allocation time makes this job allocated to 7 and not merely preallocated, so dropping
    // it on 12 leads to a split.
    serverJob(501, QStringLiteral("driver=\"7\" timea=\"%1\"").arg(XMLGetStringDateTime(GetTimeNow())));
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    drop(12, *drag(501, false));
    EXPECT_EQ(sent(), (QStringList{"split 7>12"}));

    // A job split already is not touched without several-driver splitting.
    serverJob(502, QStringLiteral("driver=\"7\" driver2=\"9\" timea=\"%1\"").arg(XMLGetStringDateTime(GetTimeNow())));
    server.clearReceived();
    dialogs().clear();
    drop(12, *drag(502, false));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(dialogs().shown().empty());

    // A driver dragged onto a driver does nothing.
    TDragDrop driverDrag;
    // This drag carries a driver and no job.
    driverDrag.drv = GetDriverDetails(7);
    drop(12, driverDrag);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(DriverAllocationTest, RightClickAllocatesTheSelectedJob)
{
    serverJob(601);
    serverJob(602, "driver=\"7\"");
    serverJob(603, QStringLiteral("driver=\"7\" timea=\"%1\"").arg(XMLGetStringDateTime(GetTimeNow())));
    // Each click clears the log first, so sent covers the latest click only. An empty selection is
    // passed on as a null pointer.
    const auto click = [&](int driver, std::optional<TListJob> selected) {
        server.clearReceived();
        return driverdrop::RightClickAllocate(driver, selected ? &*selected : nullptr, QPoint());
    };
    EXPECT_EQ(click(12, std::nullopt), RightClick::Nothing) << "no selected job";
    EXPECT_EQ(click(12, cached(602)), RightClick::Nothing) << "preallocated to another driver";
    EXPECT_TRUE(sent().isEmpty());
    PrefDisableRightClickAllocate = true;
    // Job 601 has no driver and would be allocated, as the same click shows once the preference is
    // off again.
    EXPECT_EQ(click(12, cached(601)), RightClick::Nothing);
    PrefDisableRightClickAllocate = false;

    EXPECT_EQ(click(12, cached(601)), RightClick::Confirmed);
    EXPECT_EQ(sent(), (QStringList{"preallocate 12", "confirm 12"}));
    EXPECT_EQ(click(7, cached(602)), RightClick::Confirmed);
    EXPECT_EQ(sent(), (QStringList{"confirm 7"})) << "preallocated to this driver";

    PrefNoSplitPerc = true;
    dialogs().queueAnswer(platform::DialogAnswer::Yes);
    EXPECT_EQ(click(12, cached(603)), RightClick::Split);
    EXPECT_EQ(sent(), (QStringList{"split 7>12"}));
    PrefNoRightClickSplit = true;
    EXPECT_EQ(click(12, cached(603)), RightClick::Nothing);
    EXPECT_FALSE(__global_indragdrop) << "the right click leaves the drag flag alone";
}

TEST_F(DriverAllocationTest, AJobBookedSinceTheServerStartedKeepsItsPreallocationUntilConfirmed)
{
    // The development server pushes the jobs booked through it again after
    // every job command; a preallocation must survive that.
    devserver::JobStore bookings;
    devserver::DespatchListStore store(lists);
    // The booking server works on the same lists as the fixture, so what it publishes reaches the
    // cache that the drop reads.
    devserver::BookingServer published(server, bookings, store);
    bookings.putBooking(801, today(), QStringLiteral("<booking cust=\"ACME\" sa=\"5\"><puaddress suburb=\"KENFORD\"/><stopaddress suburb=\"ELMVALE\"/></booking>"));
    published.publishBookings();
    ASSERT_TRUE(waitFor([&] { return cached(801).has_value(); }));

    drop(12, *drag(801, true));
    // The confirmation follows only if the job still has driver 12 after the push that the
    // preallocation sets off. A push of the plain booking would take the driver off and stop it.
    EXPECT_EQ(sent(), (QStringList{"preallocate 12", "confirm 12"}));
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().shownTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitFor([&] { return cached(801)->time_a.isValid(); }));
}

}
