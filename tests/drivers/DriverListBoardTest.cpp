// The driver list on the board: made by the main window from the layout
// file beside the unallocated work, taking a job dropped on a driver's
// button, steering the driver keys, and keeping its options on the main screen.
#include "board/DespatchBoardFixture.h"
#include "drivers/DriverFixtures.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include "board/DriverServices.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/TFZELDespatch.h"
#include "board/grid/JobGridModel.h"
#include "devserver/BoardServer.h"
#include "drivers/DriversHooks.h"
#include "drivers/DriversInstall.h"
#include "drivers/Frames/DriverButtonBoard.h"
#include "drivers/Frames/TFrameDriverList.h"
#include "jobs/TDragDrop.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using corvane::test::waitFor;

class DriverListBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Today's jobs, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        __global_regsetting = QStringLiteral("Test");
        __global_zelusername = QStringLiteral("kate");
        corvane::test::SelectServiceAreas();
        for (int n : {12, 15})
            corvane::test::AddDriver(n);
        // Both servers must be listening before their port numbers are read below for the request
        // link and the list link.
        ASSERT_TRUE(server.listen() && lists.listen());
        board.install(server);
        despatch.install(server);
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        DListComms = new TDListComms;
        DListComms2 = new TDListComms;
        // Both panels are installed before the window is built, because the window makes its
        // frames from the layout file set next.
        TFrameUnallocated::Install();
        InstallDrivers();
        board.setFile(QStringLiteral("despatch.xml"),
                      QStringLiteral("<zel><unallocated align=\"left\" width=\"500\"/><driverlist align=\"client\"/></zel>"));
        window = std::make_unique<TFZELDespatch>();
        window->resize(900, 600);
        window->show();
        window->RepaintTimerTimer(); // the list sockets connect on the timer's tick
        // A job added before the window has subscribed could be missed, so set-up ends only once
        // the server counts one subscriber to the job list.
        ASSERT_TRUE(waitFor([&] { return lists.subscriberCount(QStringLiteral("joblist")) == 1; }));
        unallocated = frame<TFrameUnallocated>(QStringLiteral("FrameUnallocated"));
        drivers = frame<TFrameDriverList>(QStringLiteral("FrameDriverList"));
        ASSERT_TRUE(unallocated && drivers);
    }
    void TearDown() override
    {
        // The window goes first, while the list links and FZELP that its panels may use still
        // exist; the globals are then nulled so no later test finds a dead pointer.
        window.reset();
        delete DListComms;
        delete DListComms2;
        DListComms = DListComms2 = nullptr;
        FZELP = nullptr;
    }

    // Finds a panel by its object name. The answer is null when no frame has the name and also
    // when the one that has it is of another type; a frame already destroyed reads as null in its
    // QPointer and is passed over.
    template <class Panel>
    Panel *frame(const QString &component) const
    {
        for (const QPointer<QWidget> &f : window->frameList)
            if (f && f->objectName() == component)
                return qobject_cast<Panel *>(f.data());
        return nullptr;
    }
    static int today() { return JobDayFromDate(GetTimeNow().date()); }
    static std::optional<TListJob> cached(int book) { return jlHandler->CopyJob(book, today()); }
    // Pending pushes are applied first, so the answer fits the cache as it is now and not the
    // panel's last turn. A job is found by book number and day together.
    bool unallocatedShows(int book)
    {
        unallocated->flushNow();
        return unallocated->model()->rowOf(JobKey{book, today()}) >= 0;
    }

    devserver::DevServer server;
    devserver::BoardServer board;
    devserver::ListServer lists;
    // Takes the list server in its initialiser, so it must stay declared after it.
    devserver::DespatchCommandServer despatch{lists};
    TFZELP zelp;
    std::unique_ptr<TFZELDespatch> window;
    TFrameUnallocated *unallocated = nullptr;
    TFrameDriverList *drivers = nullptr;
};

TEST_F(DriverListBoardTest, AJobDroppedOnADriversButtonIsAllocatedOnTheBoard)
{
    despatch.addJob(QStringLiteral("book=\"901\" bday=\"%1\" client=\"ACME\" sa=\"5\"").arg(today()));
    ASSERT_TRUE(waitFor([&] { return unallocatedShows(901); }));
    drivers->flushNow();
    const int index = drivers->indexOfDriver(15);
    ASSERT_GE(index, 0);
    // Lets the board lay out its buttons; the rectangle read next would otherwise be stale or
    // empty.
    QCoreApplication::processEvents();
    const QPoint at = drivers->Board->buttonRect(index).center();

    // The drag as the unallocated panel makes it.
    TDragDrop drag;
    drag.fromUnalloc = true;
    drag.lj = cached(901);
    // Enter, move and drop are sent by hand in the order Qt gives them. sendEvent returns after
    // the handler has run, so acceptance can be read at once.
    QDragEnterEvent enter(at, Qt::MoveAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(drivers->Board, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent over(at, Qt::MoveAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(drivers->Board, &over);
    EXPECT_TRUE(over.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::MoveAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(drivers->Board, &dropped);
    EXPECT_TRUE(__global_indragdrop) << "no drag starts while the drop waits";

    // The drop is only queued, so the allocation is known by the cached job getting a valid
    // time_a; the driver number is checked after that.
    ASSERT_TRUE(waitFor([&] { return cached(901)->time_a.isValid(); }));
    EXPECT_EQ(cached(901)->drno, 15);
    EXPECT_TRUE(waitFor([&] { return !unallocatedShows(901); })) << "the unallocated panel lets it go";
    EXPECT_FALSE(__global_indragdrop);
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
}

TEST_F(DriverListBoardTest, TheDriverKeysAndTheMainWindowsDriverHooks)
{
    EXPECT_TRUE(window->DriverVisible(12));
    EXPECT_FALSE(window->DriverVisible(99)) << "the driver list answers for the main window";
    // With nobody selected the first step lands on driver 12 at index 0, the second on driver 15
    // at index 1.
    window->selectNextDriver(window->selectDriverData);
    EXPECT_EQ(window->selectedDriver, 12);
    window->selectNextDriver(window->selectDriverData);
    EXPECT_EQ(window->selectedDriver, 15);
    EXPECT_EQ(drivers->selected, 1);

    QList<int> details, messages;
    driverServices().ShowDriverDetails = [&](int d) { details << d; };
    driversHooks().SendMessageToDriver = [&](int d) { messages << d; };
    // Between them the two keys ask once for details and once for a message, both for selected
    // driver 15.
    QChar key(u'=');
    int fkey = 0;
    EXPECT_TRUE(window->FormKeyPress(key));
    key = u's';
    EXPECT_TRUE(window->FormKeyPress(key));
    EXPECT_EQ(details, (QList<int>{15}));
    EXPECT_EQ(messages, (QList<int>{15}));

    QLineEdit edit(window.get());
    edit.show();
    edit.setFocus();
    // A widget gets keyboard focus only in the active window, so the window is activated and the
    // focus waited for before the key is tried.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == &edit; }));
    key = u'S';
    EXPECT_FALSE(drivers->Keypress(key, fkey, Qt::NoModifier)) << "typing in an edit box";
}

TEST_F(DriverListBoardTest, TheMainScreensPanelKeepsItsOptions)
{
    drivers->ShowName->setChecked(true);
    drivers->PageControl1->setCurrentIndex(2);
    window->close();
    // The key is made of the registry setting given in SetUp, then the form's name run together
    // with the panel's object name. Closing the window is what writes the options there.
    const platform::Registry reg = DespatchUserKey(QStringLiteral("Test\\frmDriverListFrameDriverList"));
    EXPECT_TRUE(reg.readBool(QStringLiteral("showname")));
    EXPECT_EQ(reg.readInteger(QStringLiteral("driverdetailview")), 2);
}

}
