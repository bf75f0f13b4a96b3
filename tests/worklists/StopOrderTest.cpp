// Re-ordering the stops panel's despatch list, the re-sequencing and
// optimisation requests as the development server receives them, and jobs
// dropped on the panel.
#include "StopsLateFixtures.h"
#include "board/DespatchBoardFixture.h"
#include "board/Frames/JobActionHooks.h"
#include "board/grid/RowChoice.h"
#include "devserver/DespatchListStore.h"
#include "devserver/StopSequenceServer.h"
#include "jobs/TDragDrop.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "worklists/AllocatedStopsSequence.h"
#include "worklists/Frames/TFrameAllocatedStops.h"
#include "worklists/StopOrderRequests.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace corvane::test;

// Reduces a stop list to its stop ids in list order, so a test can compare a whole order with one
// vector. An empty list gives an empty vector.
std::vector<int> OrderOf(const std::vector<SStop> &entries)
{
    std::vector<int> ids;
    for (const SStop &e : entries)
        ids.push_back(e.stop.stopid);
    return ids;
}

// The panel under test runs against a development server that also answers the stop sequence
// requests. Tests call the panel's handlers directly and compare its lists, the dialogs shown and
// the requests received.
class StopOrderTest : public ::testing::Test, protected DespatchJobsServer {
protected:
    void SetUp() override
    {
        FixClock();
        InitJobListHandler();
        ResetDriverListHandler();
        InstallStopsAndLateJobs();
        __global_zelusername = QStringLiteral("kate");
        // Driver 7 is the one most tests show; 8 and 9 are the others that jobs can belong to or
        // be given to. The position set here is what an optimise request must carry as the
        // driver's starting stop.
        for (int n : {7, 8, 9}) {
            TdriverDetails *d = AddVisibleDriver(
                QStringLiteral("<record dr_number=\"%1\" dr_despno=\"%1\" dr_fname=\"Fred\" dr_sname=\"Smith\"/>").arg(n));
            d->despno = QString::number(n);
            d->drlat = -33.5;
            d->drlong = 151.25;
        }
        ASSERT_TRUE(startDespatchServer([this] { sequences.install(server); }));
        panel = std::make_unique<TFrameAllocatedStops>();
        panel->resize(420, 600);
        panel->attach(nullptr);
    }
    void TearDown() override
    {
        // The panel is detached and destroyed first, while the server and the board state it was
        // attached to still stand; only then are those taken down.
        panel->detach();
        panel.reset();
        stopDespatchServer();
        ClearBoardState();
        ResetDespatchCommands();
        SetLocalClockForTest(QDateTime());
    }

    // Driver 7: two allocated jobs of two stops in the device's order.
    void TwoJobs()
    {
        // The pieces, weight and position given here come back in the optimise request, where job
        // 101 must read 3/40. Job 102 has neither pieces nor weight and must read 0/0.
        PushJobWithStops(AllocatedJob(101, 7, 0, "pcs=\"3\" wgt=\"40\""),
                         {StopXml(21, "DELTA", 4, "lat=\"-33.1\" long=\"151.1\""), StopXml(22, "ECHO", 5)});
        PushJobWithStops(AllocatedJob(102, 7, 5), {StopXml(31, "FOXTROT", 6), StopXml(32, "GOLF", 7)});
        pugi::xml_document doc;
        doc.load_string("<item type=\"Insert\" list=\"seq\" id=\"0\" subid=\"7\">"
                        "<seq><s stopid=\"21\"/><s stopid=\"22\"/><s stopid=\"31\"/><s stopid=\"32\"/></seq></item>");
        // The sequence goes in before the driver is selected, so the list the panel first shows is
        // 21, 22, 31, 32. Row numbers in the tests count from that order.
        SequenceHandler(lcInsert, doc.document_element(), 0);
        panel->SelectDriver(7);
    }
    // The despatcher picks the card.
    void selectDespatchRow(int row) { RowChoice::of(panel->despList)->choose(row); }
    void selectDeviceRow(int row) { RowChoice::of(panel->drLIst)->choose(row); }
    // The last request's element of that name.
    pugi::xml_node lastElement(const char *name)
    {
        // A pugi node is only a handle into its document, so the document is kept in a member
        // after the return. The next call replaces it, and nodes from an earlier call must not be
        // used after that.
        m_last = std::make_shared<pugi::xml_document>();
        m_last->load_string(server.received().last().xmlText.toUtf8().constData());
        return m_last->document_element().child(name);
    }
    // Gives one "command driver" line for each element inside each received request, such as
    // "preallocate 7", in the order received. It covers everything since the last clearReceived,
    // so a test that wants one action's requests clears first.
    QStringList sent() const
    {
        QStringList out;
        for (const auto &r : server.received()) {
            pugi::xml_document doc;
            doc.load_string(r.xmlText.toUtf8().constData());
            for (pugi::xml_node e : doc.document_element().children())
                out << QStringLiteral("%1 %2").arg(QString::fromUtf8(e.attribute("command").value()),
                                                 QString::fromUtf8(e.attribute("driver").value()));
        }
        return out;
    }
    // The fixture never shows the panel, so isVisible would be false whatever the buttons' state;
    // isVisibleTo asks whether they would appear with it. True needs both buttons, so a false
    // result does not say which one is hidden.
    bool buttonsShown() const
    {
        return panel->btnUpdate->isVisibleTo(panel.get()) && panel->btnSortJobs->isVisibleTo(panel.get());
    }

    // Members are built in this order and destroyed in reverse. The sequence server is given the
    // store, so the store has to be declared before it.
    devserver::DespatchListStore store{lists};
    devserver::StopSequenceServer sequences{lists, store};
    std::unique_ptr<TFrameAllocatedStops> panel;
    std::shared_ptr<pugi::xml_document> m_last;
};

// While a card is dragged the panel works on a copy, _allocatedList, and leaves allocatedList
// alone. A drop makes the copy's order the panel's own; ending the drag without a drop throws it
// away. The steps build on each other, so each starts from the order the one before left.
TEST_F(StopOrderTest, ACardDraggedToAnotherPlace)
{
    TwoJobs();
    ASSERT_EQ(OrderOf(panel->allocatedList), (std::vector<int>{21, 22, 31, 32}));
    EXPECT_FALSE(buttonsShown());

    selectDespatchRow(0);
    std::unique_ptr<TDragDrop> drag = panel->despListStartDrag();
    ASSERT_TRUE(drag && drag->lj && drag->stop);
    EXPECT_TRUE(drag->fromAlloc);
    EXPECT_EQ(drag->lj->book, 101);
    EXPECT_EQ(drag->stop->stopid, 21);
    EXPECT_EQ(panel->_draggedStopID, 21);

    EXPECT_TRUE(panel->despListDragOver(drag.get(), 0)) << "over its own row";
    EXPECT_EQ(OrderOf(*panel->_allocatedList), (std::vector<int>{21, 22, 31, 32}));
    // Stop 21 is taken out of row 0 and put in at row 2, so 21, 22, 31, 32 becomes 22, 31, 21, 32.
    // The cards between move up by one.
    EXPECT_TRUE(panel->despListDragOver(drag.get(), 2));
    EXPECT_EQ(OrderOf(*panel->_allocatedList), (std::vector<int>{22, 31, 21, 32})) << "shows where it lands";
    EXPECT_EQ(OrderOf(panel->allocatedList), (std::vector<int>{21, 22, 31, 32}));
    // Four cards fill rows 0 to 3, so row 4 is past the end and -1 is no row at all. Both are
    // refused for a card being re-ordered, though a job dropped from outside is accepted at -1.
    EXPECT_FALSE(panel->despListDragOver(drag.get(), 4));
    EXPECT_FALSE(panel->despListDragOver(drag.get(), -1));

    panel->despListDragDrop(*drag);
    panel->despListEndDrag();
    EXPECT_EQ(OrderOf(panel->allocatedList), (std::vector<int>{22, 31, 21, 32}));
    // The working copy and the dragged stop's id last no longer than the drag; an empty pointer
    // and 0 mean that none is under way.
    EXPECT_FALSE(panel->_allocatedList);
    EXPECT_EQ(panel->_draggedStopID, 0);
    EXPECT_TRUE(buttonsShown());

    // Another driver's work changing leaves the order the despatcher made.
    PushJobWithStops(AllocatedJob(109, 8), {StopXml(91, "PAPA", 16)});
    panel->flushNow();
    EXPECT_EQ(OrderOf(panel->allocatedList), (std::vector<int>{22, 31, 21, 32}));

    // A drag let go elsewhere leaves the order as it was.
    selectDespatchRow(0);
    drag = panel->despListStartDrag();
    ASSERT_TRUE(drag);
    // This moves stop 22 in the working copy only. With no despListDragDrop before the end, the
    // order must come back as 22, 31, 21, 32.
    panel->despListDragOver(drag.get(), 3);
    panel->despListEndDrag();
    EXPECT_EQ(OrderOf(panel->allocatedList), (std::vector<int>{22, 31, 21, 32}));
    EXPECT_EQ(panel->_draggedStopID, 0);

    // The drag carries its own copy of the job: the cache may let its job go
    // while the card is dragged.
    selectDespatchRow(1);
    // Row 1 now holds stop 31 of job 102, which is the job removed next.
    drag = panel->despListStartDrag();
    ASSERT_TRUE(drag && drag->lj);
    RemoveJob(102);
    panel->flushNow();
    EXPECT_EQ(drag->lj->book, 102);
    EXPECT_EQ(drag->lj->stops.size(), 2u);
    // The working copy loses the removed job's cards but keeps the despatcher's order for the
    // rest, 22 before 21. The panel's own list has been sorted by the device's sequence meanwhile,
    // so 21, 22 is what shows once the drag ends.
    EXPECT_EQ(OrderOf(*panel->_allocatedList), (std::vector<int>{22, 21}));
    EXPECT_FALSE(panel->despListDragOver(drag.get(), 1)) << "its card is gone from the working copy";
    panel->despListEndDrag();
    EXPECT_EQ(OrderOf(panel->allocatedList), (std::vector<int>{21, 22}));
    PushJobWithStops(AllocatedJob(102, 7, 5), {StopXml(31, "FOXTROT", 6), StopXml(32, "GOLF", 7)});

    // A change of one of the driver's jobs sorts the list by the sequence
    // again; the buttons stay.
    PushJobWithStops(AllocatedJob(102, 7, 5, "userno=\"X\""), {StopXml(31, "FOXTROT", 6), StopXml(32, "GOLF", 7)});
    panel->flushNow();
    EXPECT_EQ(OrderOf(panel->allocatedList), (std::vector<int>{21, 22, 31, 32}));
    EXPECT_TRUE(buttonsShown());
}

// A device card can be dragged only if its job is allocated, and to the driver shown. The
// preference against dragging stops the device list alone, while a drag already under way stops
// both lists.
TEST_F(StopOrderTest, OnlyThePanelsAllocatedWorkIsDragged)
{
    TwoJobs();
    // A preallocated job's stop the device holds.
    PushJobWithStops(QStringLiteral("book=\"103\" bday=\"%1\" driver=\"7\" ready=\"%2\"").arg(Day()).arg(Stamp(At(9, 0))),
                     {StopXml(41, "HOTEL", 8)});
    pugi::xml_document doc;
    doc.load_string("<item type=\"Insert\" list=\"seq\" id=\"0\" subid=\"7\"><seq><s stopid=\"41\"/><s stopid=\"21\"/></seq></item>");
    // The new sequence replaces the one from TwoJobs. Stops 22, 31 and 32 are not in it and so
    // leave the device list, which puts the preallocated job's stop in row 0 and stop 21 in row 1.
    SequenceHandler(lcInsert, doc.document_element(), 0);
    ASSERT_EQ(OrderOf(panel->stopsList), (std::vector<int>{41, 21}));

    selectDeviceRow(0);
    EXPECT_FALSE(panel->drLIstStartDrag()) << "not allocated";
    selectDeviceRow(1);
    std::unique_ptr<TDragDrop> d = panel->drLIstStartDrag();
    ASSERT_TRUE(d && d->lj);
    EXPECT_FALSE(d->fromAlloc || d->fromUnalloc || d->fromBox) << "a device card's drag names no source";
    EXPECT_EQ(d->lj->book, 101);

    // These are globals that outlive the test, so each is put back after its checks. The checks
    // between are EXPECTs, which do not return early and skip the reset.
    PrefNoDragDrop = true;
    EXPECT_FALSE(panel->drLIstStartDrag());
    selectDespatchRow(0);
    EXPECT_TRUE(panel->despListStartDrag()) << "the despatch list is re-ordered all the same";
    panel->despListEndDrag();
    PrefNoDragDrop = false;

    __global_indragdrop = true;
    EXPECT_FALSE(panel->drLIstStartDrag());
    EXPECT_FALSE(panel->despListStartDrag());
    __global_indragdrop = false;

    // The job went to another driver meanwhile: its card is not his to drag.
    PushJobWithStops(AllocatedJob(101, 8), {StopXml(21, "DELTA", 4), StopXml(22, "ECHO", 5)});
    selectDeviceRow(1);
    EXPECT_FALSE(panel->drLIstStartDrag());
}

// Takes one changed order through the three outcomes of sending it. A refusal shows its reason and
// keeps the buttons for another try, an acceptance hides them, and a lost answer is reported as
// unknown, since the server may have acted on it.
TEST_F(StopOrderTest, UpdateDrvSendsTheOrderShown)
{
    TwoJobs();
    selectDespatchRow(3);
    std::unique_ptr<TDragDrop> drag = panel->despListStartDrag();
    panel->despListDragOver(drag.get(), 0);
    panel->despListDragDrop(*drag);
    panel->despListEndDrag();
    ASSERT_EQ(OrderOf(panel->allocatedList), (std::vector<int>{32, 21, 22, 31}));

    // Only the next request fails, so the second click with the same order succeeds.
    sequences.failNextResequence(QStringLiteral("Device not answering"));
    panel->btnUpdateClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to send update [Device not answering]"});
    EXPECT_TRUE(buttonsShown());

    dialogs().clear();
    panel->btnUpdateClick();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(buttonsShown());
    const pugi::xml_node message = lastElement("drivermessage");
    EXPECT_STREQ(message.attribute("driver").value(), "7");
    const pugi::xml_node sequence = message.child("sequence");
    EXPECT_STREQ(sequence.attribute("command").value(), "resequence");
    // Each stop is written as seq:stopid:book:bday. The seq counts from 0 down the list as shown,
    // and each stop names its own job because a drag can part the stops of one job: here 32 and 31
    // of job 102 stand at either end.
    QStringList stops;
    for (pugi::xml_node s : sequence.children("stop"))
        stops << QStringLiteral("%1:%2:%3:%4")
                     .arg(QString::fromUtf8(s.attribute("seq").value()), QString::fromUtf8(s.attribute("stopid").value()),
                          QString::fromUtf8(s.attribute("book").value()), QString::fromUtf8(s.attribute("bday").value()));
    const QString day = QString::number(Day());
    EXPECT_EQ(stops, (QStringList{"0:32:102:" + day, "1:21:101:" + day, "2:22:101:" + day, "3:31:102:" + day}));
    EXPECT_EQ(sequences.sequence(7), (std::vector<int>{32, 21, 22, 31}));

    // No answer at all.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("drivermessage"),
                           [](const devserver::Request &) { return devserver::Reply::hangUp(); });
    panel->btnUpdateClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"No answer came in time, so the new order of driver 7's stops may have "
                                                  "gone through.\rIt is not sent again unless you say so."});
}

TEST_F(StopOrderTest, SortJobsAsksForTheDriversOpenStops)
{
    TwoJobs();
    // Another driver's job, a job of his with nothing left to do, and one
    // with its pickup done.
    PushJobWithStops(AllocatedJob(103, 8), {StopXml(41, "HOTEL", 8)});
    const QString done = QStringLiteral("timeld=\"%1\"").arg(Stamp(At(9, 20)));
    PushJobWithStops(AllocatedJob(104, 7), {StopXml(51, "JULIET", 9, done), StopXml(52, "KILO", 10, done)});
    // The pickup time is on both the job and stop 61, so LIMA is finished and only MIKE is left to
    // be sent.
    PushJobWithStops(AllocatedJob(105, 7, 1, "timep=\"" + Stamp(At(9, 10)) + "\""),
                     {StopXml(61, "LIMA", 11, "timep=\"" + Stamp(At(9, 10)) + "\""), StopXml(62, "MIKE", 12)});
    // No card was dragged here, so the buttons are brought up by hand to let the checks see which
    // of them a click hides.
    panel->btnUpdate->setVisible(true);
    panel->btnSortJobs->setVisible(true);

    // A refused optimisation still hides the sort button but leaves the update button. The second
    // click works all the same, because the test calls the handler directly.
    sequences.failNextOptimise(QStringLiteral("No route"));
    panel->btnSortJobsClick();
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to send update [No route]"});
    EXPECT_TRUE(panel->btnUpdate->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->btnSortJobs->isVisibleTo(panel.get()));

    dialogs().clear();
    panel->btnSortJobsClick();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(panel->btnUpdate->isVisibleTo(panel.get()));
    const pugi::xml_node o = lastElement("optimise");
    EXPECT_STREQ(o.attribute("driver").value(), "7");
    EXPECT_STREQ(o.attribute("command").value(), "optimise");
    // The first stop, with id 0, is the driver's own position as set in SetUp.
    const pugi::xml_node at = o.child("stop");
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(at.attribute("stopid").value(), at.attribute("lat").value(),
                                              at.attribute("lon").value()),
              QStringLiteral("0 -33.5 151.25"));
    // Each line reads pieces/weight, then seq-stopid-stopno-suburb for each stop. Jobs 103 and 104
    // are left out yet still count towards the seq: 101 to 105 hold places 0 to 4, so MIKE has seq
    // 4. It also keeps stopno 2, its place in its job, although the first stop is not sent.
    QStringList jobs;
    for (pugi::xml_node j : o.children("job")) {
        QString line = QStringLiteral("%1/%2:").arg(j.attribute("pieces").value(), j.attribute("weight").value());
        for (pugi::xml_node s : j.children("stop"))
            line += QStringLiteral(" %1-%2-%3-%4").arg(s.attribute("seq").value(), s.attribute("stopid").value(),
                                                       s.attribute("stopno").value(), s.attribute("suburb").value());
        jobs << line;
    }
    // The seq is the job's place in the whole active list (from 0).
    EXPECT_EQ(jobs, (QStringList{"3/40: 0-21-1-DELTA 0-22-2-ECHO", "0/0: 1-31-1-FOXTROT 1-32-2-GOLF",
                                 "0/0: 4-62-2-MIKE"}));
    const pugi::xml_node first = o.child("job").child("stop");
    EXPECT_STREQ(first.attribute("lat").value(), "-33.1");
    EXPECT_STREQ(first.attribute("name").value(), "DELTA Pty");
    EXPECT_STREQ(first.attribute("address").value(), "21 High St");
    EXPECT_FALSE(sequences.sequence(7).empty()) << "the server pushes the optimised sequence";

    // A driver the cache does not know, without work: nothing but the element.
    panel->SelectDriver(55);
    panel->btnSortJobsClick();
    const pugi::xml_node empty = lastElement("optimise");
    EXPECT_STREQ(empty.attribute("driver").value(), "55");
    EXPECT_FALSE(empty.first_child());
}

// What a drop sends depends on where the job came from and whom it already belongs to. An
// unallocated job is preallocated and then confirmed, one already preallocated is only confirmed,
// to its own driver, and a box job is box allocated unless it is preallocated to another driver.
TEST_F(StopOrderTest, JobsDroppedOnThePanelGoToItsDriver)
{
    struct Case {
        const char *what;
        QString attrs;
        bool fromBox;
        int shown;       // the panel's driver
        // An answer of 0 means no driver was picked, and nothing may be sent.
        int splitChoice; // the split dialog's answer, -1 when it must not open
        QStringList expected;
        QString error;
    };
    const std::vector<Case> cases = {
        {"no driver shown", "", false, 0, -1, {}, {}},
        {"unallocated", "", false, 7, -1, {"preallocate 7", "confirm 7"}, {}},
        {"already preallocated: confirmed to its own driver", "driver=\"8\"", false, 7, -1, {"confirm 8"}, {}},
        {"box job", "box=\"B\"", true, 7, -1, {"boxallocate 7"}, {}},
        {"box job preallocated to another driver", "box=\"B\" driver2=\"8\" despno2=\"8\"", true, 7, -1, {},
         "Job is preallocated to driver 8, \rif you want to allocate it to this driver deallocate it first"},
        {"split between several: the driver chosen", "box=\"B\" driver=\"8\"", true, 7, 9, {"boxallocate 9"}, {}},
        {"split between several: none chosen", "box=\"B\" driver=\"8\"", true, 7, 0, {}, {}},
        {"split between several: the box job's own driver", "box=\"B\" driver=\"7\"", true, 7, -1, {"boxallocate 7"}, {}},
    };
    int book = 200;
    for (const Case &c : cases) {
        // The text match turns splitting on for cases where the dialog must still stay shut. It
        // also catches the "already preallocated" case, which is not a box job, so rewording a
        // case's text can change what it tests.
        __global_multisplit = c.splitChoice >= 0 || QString(c.what).contains(QLatin1String("own driver"));
        bool asked = false;
        jobActionHooks().GetSplitJobDriverAdvanced = [&](const QPoint &, const TListJob &, int &, bool &,
                                                              const QString &despno, int) {
            asked = true;
            EXPECT_EQ(despno, QStringLiteral("7")) << c.what;
            return c.splitChoice;
        };
        panel->SelectDriver(c.shown);
        // Cleared after the driver is selected, so that sent() holds only what the drop causes.
        server.clearReceived();
        dialogs().clear();
        despatch.addJob(QStringLiteral("book=\"%1\" bday=\"%2\" client=\"ACME\" sa=\"1\" %3").arg(++book).arg(Day()).arg(c.attrs));
        // The job reaches the cache through the server connection, so it has to be waited for
        // before the drag can copy it.
        ASSERT_TRUE(waitFor([&] { return jlHandler->GetActiveJob(book, Day()) != nullptr; })) << c.what;
        TDragDrop drag;
        drag.fromUnalloc = !c.fromBox;
        drag.fromBox = c.fromBox;
        drag.lj = *jlHandler->GetActiveJob(book, Day());
        EXPECT_EQ(panel->despListDragOver(&drag, -1), c.shown > 0) << c.what;
        EXPECT_EQ(panel->drLIstDragOver(&drag), c.shown > 0) << c.what;
        // The drop is made even when the drag over was refused, so with no driver shown the drop
        // itself must also send nothing. The requests are read straight afterwards, so they must
        // have reached the server before this returns.
        panel->despListDragDrop(drag);
        EXPECT_EQ(sent(), c.expected) << c.what;
        EXPECT_EQ(dialogs().shownTexts(), c.error.isEmpty() ? QStringList() : QStringList{c.error}) << c.what;
        EXPECT_EQ(asked, c.splitChoice >= 0) << c.what;
        EXPECT_EQ(panel->currentDriver, c.shown) << c.what << ": the panel keeps showing its driver";
        EXPECT_FALSE(__global_indragdrop) << c.what;
    }
    __global_multisplit = false;
}

// Separates no reply at all, a reply without a usable element, a refusal and a success. Status and
// error are also read from upper case attributes, and an element whose command is ERROR counts as
// silent, just like a missing one.
TEST_F(StopOrderTest, TheRepliesOfTheStopRequests)
{
    struct Case {
        const char *reply;
        bool present, success;
        const char *error;
    };
    for (const Case c : {Case{"<zel><drivermessage status=\"success\"/></zel>", true, true, ""},
                         Case{"<zel><drivermessage STATUS=\"FAILED\" ERROR=\"Busy\"/></zel>", true, false, "Busy"},
                         Case{"<zel><drivermessage command=\"ERROR\"/></zel>", false, false, ""},
                         Case{"<zel><other/></zel>", false, false, ""}}) {
        pugi::xml_document doc;
        doc.load_string(c.reply);
        const CommandAnswer r = ReadStopOrderReply(doc.document_element(), "drivermessage");
        EXPECT_TRUE(r.answered) << c.reply;
        EXPECT_EQ(!r.silent, c.present) << c.reply;
        EXPECT_EQ(r.accepted, c.success) << c.reply;
        EXPECT_EQ(r.reason, QString::fromLatin1(c.error)) << c.reply;
    }
    // A null node stands for no reply, the one case here that is not answered.
    EXPECT_FALSE(ReadStopOrderReply(pugi::xml_node(), "optimise").answered);
}

}
