/*
 * These tests call the main window's broadcast methods and check which panels hear them, in what
 * order, and what the window remembers afterwards. A test builds a window with showWindow, opens
 * floating windows where it needs them, clears the log and then calls the method under test. The
 * log is the shared state: the stub callbacks append to it and receiversOf picks one event out of
 * it. Where a panel has to act in the middle of a broadcast, the test sets stub.during, which runs
 * inside the stub's callback.
 */
#include "MainWindowFixture.h"

#include "board/DriverServices.h"
#include "jobs/TListJob.h"
#include "link/Clock.h"

#include <QCoreApplication>
#include <QMoveEvent>

namespace {

// Cuts the event and its colon off the end and keeps the rest, so a floating receiver stays
// distinct from the docked one: "float:FrameAllocated:refresh" has 28 characters, less 7 and 1
// leaves 20, "float:FrameAllocated". Matching on the colon as well keeps an event from matching
// the tail of a longer event name.
QStringList receiversOf(const QStringList &log, const QString &event)
{
    QStringList out;
    for (const QString &l : log)
        if (l.endsWith(QLatin1Char(':') + event))
            out << l.left(l.size() - event.size() - 1);
    return out;
}

// The expected receiver lists follow the order of these elements, so moving one here means
// reordering the lists in the test below.
const char *const kLayout = R"(
  <unallocated align="left" width="200"/>
  <allocated align="client"/>
  <driverlist align="right" width="150"/>
  <messagelist align="bottom" height="80"/>
  <jobdetails align="bottom" height="100"/>)";

}

TEST_F(MainWindowTest, BroadcastsReachTheirPanelsInRegistrationOrderFloatingWindowsLast)
{
    showWindow(QString::fromLatin1(kLayout));
    // The launch windows register in the order they are opened, and the "float:" entries are
    // expected in that same order. A null here would make the lists below fail for the wrong
    // reason, hence the asserts.
    ASSERT_NE(OpenLaunchWindow(wtAllocated), nullptr);
    ASSERT_NE(OpenLaunchWindow(wtDriverList), nullptr);
    ASSERT_NE(OpenLaunchWindow(wtJobDetails), nullptr);

    struct Case {
        const char *event;
        std::function<void()> send;
        QStringList receivers;
    };
    const QDateTime today = LocalNow();
    // The fixture's stubs fill in the callbacks for all these events, so a panel absent from a
    // list was passed over for another reason than a missing callback. ShowJob(1500, 1260311) is
    // expected as "showjobbyno" because no job has been put in the cache here. The cases share one
    // window, and the checks after the loop read the state they leave.
    const Case cases[] = {
        {"refresh", [&] { window->RefreshFrames(); },
         {"FrameUnallocated", "FrameAllocated", "frameJobDetails", "float:FrameAllocated", "float:frameJobDetails"}},
        {"selectdriver", [&] { window->SelectDriver(7); },
         {"FrameAllocated", "FrameDriverList", "float:FrameAllocated", "float:FrameDriverList"}},
        {"selectjob", [&] { window->SelectJob(1500, 1260311); }, {"FrameUnallocated", "FrameAllocated"}},
        {"message", [&] { window->SendMessageToDriver(nullptr, 7); }, {"FrameMessageList"}},
        {"available", [&] { window->RefreshAvailableDrivers(5); },
         {"FrameAllocated", "FrameDriverList", "float:FrameDriverList"}},
        {"date", [&] { window->SetAllocatedDate(today); }, {"FrameUnallocated", "FrameAllocated", "FrameDriverList"}},
        {"status", [&] { window->RefreshDriverStatus(); }, {"FrameDriverList"}},
        {"showjobbyno", [&] { window->ShowJob(1500, 1260311, false, false); }, {"frameJobDetails"}},
        {"showjob", [&] { window->ShowJob(nullptr, false, false); }, {"frameJobDetails", "float:frameJobDetails"}},
        {"moved", [&] { QMoveEvent e(QPoint(5, 5), QPoint(0, 0)); QCoreApplication::sendEvent(window.get(), &e); },
         {"FrameUnallocated", "FrameAllocated", "float:FrameAllocated"}},
    };
    for (const Case &c : cases) {
        // Building the window and opening the others may have logged the same events already; each
        // case must see just what its own send caused.
        log.clear();
        c.send();
        EXPECT_EQ(receiversOf(log, QString::fromLatin1(c.event)), c.receivers) << c.event;
    }
    // These values were set by the "selectdriver", "available" and "date" cases, and the cases
    // that ran after them must leave them alone.
    EXPECT_EQ(window->selectedDriver, 7);
    EXPECT_EQ(window->lastDriverCount, 5);
    EXPECT_EQ(window->currentAllocatedDate, today);
}

TEST_F(MainWindowTest, AWalkSurvivesPanelsClosingAndOpeningWindowsDuringIt)
{
    showWindow(QStringLiteral(R"(<unallocated align="left" width="200"/><allocated align="client"/>)"));
    // Guarded pointers, because closing a window can delete it while the test still holds it.
    QPointer<TFLaunch> a = OpenLaunchWindow(wtUnallocated);
    QPointer<TFLaunch> b = OpenLaunchWindow(wtAllocated);
    QPointer<TFLaunch> c;
    stub.during = [&](QWidget *obj, const QString &event) {
        if (event != QLatin1String("refresh"))
            return;
        // The floating window a has a frame of the same name, so the test on window() makes sure
        // it is the docked panel's refresh that closes it.
        if (obj->objectName() == QLatin1String("FrameUnallocated") && obj->window() == window.get())
            a->close(); // a later entry leaves
        // The callback runs again for c's own refresh, when b may already be gone, so b is tested
        // before its frame is read.
        if (b && obj == b->frame) {
            b->close(); // the entry being called leaves
            c = OpenLaunchWindow(wtAllocated);
        }
    };
    log.clear();
    window->RefreshFrames();

    EXPECT_EQ(receiversOf(log, QStringLiteral("refresh")),
              QStringList({"FrameUnallocated", "FrameAllocated", "float:FrameAllocated", "float:FrameAllocated"}))
        << "the closed window is skipped; the one opened meanwhile joins in";
    // Each closed window's panel is told once, in the order of closing: a during the first
    // callback, b during its own.
    EXPECT_EQ(receiversOf(log, QStringLiteral("destroy")),
              QStringList({"float:FrameUnallocated", "float:FrameAllocated"}));
    ASSERT_TRUE(c);
    // Two docked panels plus a and b made four entries. Both windows left and c was appended, so 4
    // - 2 + 1 = 3 and c stands at index 2.
    EXPECT_EQ(window->registerList->count(), 3);
    EXPECT_EQ(window->registerList->at(2), c->callback);
    // Closed windows have to leave windowList altogether; a null pointer left behind would make
    // the lists differ.
    EXPECT_EQ(window->windowList, QList<QPointer<TFLaunch>>({c}));
}

TEST_F(MainWindowTest, AnAvailableDriverRefreshDoesNotNest)
{
    showWindow(QStringLiteral(R"(<allocated align="client"/><driverlist align="right" width="150"/>)"));
    // Starts at 0 so that the -1 expected below can come only from the callback.
    int inner = 0;
    stub.during = [&](QWidget *obj, const QString &event) {
        if (event == QLatin1String("available") && obj->objectName() == QLatin1String("FrameAllocated")) {
            window->RefreshAvailableDrivers(99);
            inner = window->lastDriverCount;
        }
    };
    window->RefreshAvailableDrivers(5);
    EXPECT_EQ(receiversOf(log, QStringLiteral("available")), QStringList({"FrameAllocated", "FrameDriverList"}));
    // Read inside the first panel's callback, the count is neither 99 nor 5: the inner call stored
    // nothing, and the outer one has its count in place only by the time it returns.
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(window->lastDriverCount, 5);
}

TEST_F(MainWindowTest, ShowJobByNumberShowsACachedJobAndFetchesOthers)
{
    // With an empty layout no panel is built, so the hand-made entry below is what answers
    // ShowJob.
    showWindow(QString());
    struct Shown {
        QString how;
        int book;
        bool fromDocket;
    };
    std::vector<Shown> shown;
    QWidget panel;
    TCallbackRegister entry;
    entry.obj = &panel;
    entry.pShowJob = [&](QWidget *, TListJob *j, bool, bool fromDocket) {
        shown.push_back({QStringLiteral("job"), j ? j->book : 0, fromDocket});
        return true;
    };
    entry.pShowJobByNo = [&](QWidget *, int book, int, bool) {
        shown.push_back({QStringLiteral("number"), book, false});
        return true;
    };
    window->registerList->append(entry);

    const int day = 1260311;
    // Fills the cache through the list handlers with an insert item; completed chooses which of
    // the two lists takes the job.
    auto push = [](bool completed, int book, int bday) {
        pugi::xml_document d;
        d.load_string(QStringLiteral("<item type=\"Insert\"><job book=\"%1\" bday=\"%2\"/></item>")
                          .arg(book)
                          .arg(bday)
                          .toUtf8()
                          .constData());
        if (completed)
            jlHandler->CompletedJobListHandler(lcInsert, d.document_element(), 0);
        else
            jlHandler->JobListHandler(lcInsert, d.document_element(), 0);
    };
    push(false, 1500, day);
    push(true, 1600, day);

    // 1500 is in the job list and 1600 in the completed list, so both arrive as jobs. 1700 is in
    // neither, and book 0 matches nothing either, so those two go out by number.
    window->ShowJob(1500, day, true, true);
    window->ShowJob(1600, day, false, false);
    window->ShowJob(1700, day, false, false);
    window->ShowJob(0, day, false, false);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].how, "job");
    EXPECT_FALSE(shown[0].fromDocket) << "the docket flag is not passed on";
    EXPECT_EQ(shown[1].how, "job") << "completed jobs come from the cache too";
    EXPECT_EQ(shown[2].how, "number");
    EXPECT_EQ(shown[3].how, "number");

    // The selected job outlives its removal from the cache.
    window->ShowJob(jlHandler->GetJob(1500, day), false, false);
    jlHandler->JobListHandler(lcClear, pugi::xml_node(), 0);
    ASSERT_NE(window->selectedJob(), nullptr);
    EXPECT_EQ(window->selectedJob()->book, 1500);
}

TEST_F(MainWindowTest, TheAllocationDateRecountsTheDriversForThatDayOrForToday)
{
    showWindow(QString());
    // The time of day plays no part: 23:59 today still counts as today, while 00:00 tomorrow, one
    // minute later, sets a counter date.
    window->SetAllocatedDate(QDateTime(LocalToday(), QTime(23, 59)));
    EXPECT_FALSE(jlHandler->driverCounterDate().isValid()) << "today counts as no date";
    const QDate tomorrow = LocalToday().addDays(1);
    window->SetAllocatedDate(QDateTime(tomorrow, QTime(0, 0)));
    EXPECT_EQ(jlHandler->driverCounterDate(), tomorrow);
}

TEST_F(MainWindowTest, DriverVisibilityIsTheLastDriverListsWord)
{
    showWindow(QString());
    EXPECT_TRUE(window->DriverVisible(3)) << "with no driver list every driver is visible";

    // Starting from a copy of the installed stub keeps its create function and callbacks. The
    // changed kind must be installed before showWindow, since panels are made from what the
    // factory holds at that moment.
    TPanelKind kind = *TPanelFactory::find(QStringLiteral("driverlist"));
    kind.visibleDriver = [](QWidget *obj, int drno) { return obj->objectName() == "FrameDriverList" && drno % 2 == 0; };
    TPanelFactory::install(QStringLiteral("driverlist"), kind);
    // The second driver list sits inside a panel and is built last, so it is the one the window
    // asks. Its stub answer makes even numbers visible: 3 is hidden, 4 is shown.
    showWindow(QStringLiteral(R"(<driverlist align="left"/><panel align="client"><driverlist align="client"/></panel>)"));
    EXPECT_EQ(window->visibleDriverData, window->frameList.last().data());
    EXPECT_FALSE(window->DriverVisible(3));
    EXPECT_TRUE(window->DriverVisible(4));
}

TEST_F(MainWindowTest, PanelsKnowWhetherTheyLieOnTheMainWindow)
{
    showWindow(QStringLiteral(R"(<panel align="client"><allocated align="client"/></panel>)"));
    TFLaunch *floating = OpenLaunchWindow(wtAllocated);
    QWidget details;
    driverServices().DriverDetailsWindow = [&] { return &details; };
    // As a child of details, this widget has the details window as its top-level window. That
    // window counts as the main screen but not as the main despatch screen.
    QWidget inDetails(&details);

    QWidget *onMain = frame(QStringLiteral("FrameAllocated"));
    EXPECT_TRUE(window->IsOnMainScreen(onMain));
    EXPECT_TRUE(window->IsOnMainDespatchScreen(onMain));
    EXPECT_TRUE(window->IsOnMainScreen(&inDetails));
    EXPECT_FALSE(window->IsOnMainDespatchScreen(&inDetails));
    EXPECT_FALSE(window->IsOnMainScreen(floating->frame));
}
