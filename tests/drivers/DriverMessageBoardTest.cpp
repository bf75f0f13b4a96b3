// The driver messages panel on the board: the list "drmsg" subscribed once
// the drivers have loaded, messages of drivers the driver list does not show
// left out, a click selecting the driver and the job, a double click
// answering the message in the right window, and "Message Driver" clearing
// the driver's messages only after the server took the text.
#include "drivers/DriverFixtures.h"
#include "drivers/MessagingFixture.h"
#include "drivers/TestPrinting.h"
#include "support/ModalWatch.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"
#include "support/WaitingLines.h"

#include "board/TFLaunch.h"
#include "board/TFZELDespatch.h"
#include "board/grid/RowAnchor.h"
#include "board/grid/RowChoice.h"
#include "devserver/BoardServer.h"
#include "devserver/DespatchCommandServer.h"
#include "drivers/DriversHooks.h"
#include "drivers/DriversInstall.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "drivers/Screens/DriverMessageEdit.h"
#include "drivers/Screens/TFAcceptReject.h"
#include "drivers/Screens/TFDirectDriver.h"
#include "drivers/Screens/TFMessageDriver.h"
#include "drivers/Screens/TFMobileInfo.h"
#include "jobs/ListCacheHooks.h"
#include "link/Preferences.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QCursor>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace corvane::test;

class DriverMessageBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        __global_regsetting = QStringLiteral("Test");
        __global_zelusername = QStringLiteral("kate");
        PrefManagedDriverMessages = true;
        for (int n : {12, 15})
            AddDriver(n);
        ASSERT_TRUE(server.listen() && lists.listen());
        board.install(server);
        despatch.install(server);
        messaging.install(server);
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
        DListComms = new TDListComms;
        DListComms2 = new TDListComms;
        InstallDrivers();
        board.setFile(QStringLiteral("despatch.xml"),
                      QStringLiteral("<zel><driverlist align=\"left\" width=\"300\"/><messagelist align=\"client\"/></zel>"));
        window = std::make_unique<TFZELDespatch>();
        window->resize(1000, 600);
        window->show();
        window->RepaintTimerTimer();
        ASSERT_TRUE(waitFor([&] { return lists.subscriberCount(QStringLiteral("drmsg")) == 1; }))
            << "subscribed once the drivers have loaded";
        for (const QPointer<QWidget> &f : window->frameList)
            if (auto *p = qobject_cast<TFrameMessageList *>(f.data()))
                panel = p;
        ASSERT_TRUE(panel);
    }
    void TearDown() override
    {
        window.reset();
        delete DListComms;
        delete DListComms2;
        DListComms = DListComms2 = nullptr;
        FZELP = nullptr;
    }

    void push(int id, int drno, const QString &mtype, const QString &data = QString(), int jobno = 0)
    {
        devserver::ListRecord m(QStringLiteral("drmsg"));
        m.set(QStringLiteral("driver"), drno).set(QStringLiteral("mtype"), mtype).set(QStringLiteral("data"), data);
        if (jobno)
            m.set(QStringLiteral("jobno"), jobno).set(QStringLiteral("bday"), Day());
        store.putDriverItem(QStringLiteral("drmsg"), id, 0, m.xml());
    }
    bool shows(int count)
    {
        return waitFor([&] { return panel->gridRows() == count + 1; });
    }
    // Three messages on the board, and the list floating beside it, so that
    // the pointer finds the copy; the main window keeps the keyboard.
    void floatBesideThreeMessages(TFLaunch *&floating, TFrameMessageList *&copy)
    {
        push(40, 12, QStringLiteral("MESSAGE: first"));
        push(41, 15, QStringLiteral("MESSAGE: second"));
        push(42, 12, QStringLiteral("MESSAGE: third"));
        ASSERT_TRUE(shows(3));
        floating = OpenLaunchWindow(wtMessages);
        ASSERT_TRUE(floating);
        copy = qobject_cast<TFrameMessageList *>(floating->frame);
        ASSERT_TRUE(copy);
        floating->move(window->frameGeometry().right() + 40, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(floating));
        QApplication::setActiveWindow(window.get());
    }
    // The modules and elements the server received, in order.
    QStringList exchanges() const
    {
        QStringList out;
        for (const devserver::Received &r : server.received())
            if (r.element != QLatin1String("time"))
                out << r.element;
        return out;
    }
    // Selects the row with the grid holding the main window's keyboard.
    void focusRow(int row)
    {
        panel->Grid->setFocus();
        ASSERT_TRUE(panel->gridIsActiveControl());
        RowChoice::of(panel->Grid)->choose(row - 1); // the despatcher's row
    }

    devserver::DevServer server;
    devserver::BoardServer board;
    devserver::ListServer lists;
    devserver::DespatchCommandServer despatch{lists};
    devserver::DespatchListStore store{lists};
    devserver::MessagingServer messaging{store};
    TFZELP zelp;
    std::unique_ptr<TFZELDespatch> window;
    TFrameMessageList *panel = nullptr;
};

TEST_F(DriverMessageBoardTest, MessagesOfShownDriversArriveAndAClickSelectsTheDriverAndTheJob)
{
    FixClock();
    PushJob(QStringLiteral(R"(book="4711" bday="%1" driver="12")").arg(Day()));
    listCacheHooks().AfterDriversHaveLoaded();
    listCacheHooks().AfterDriversHaveLoaded();
    push(1, 99, QStringLiteral("Pickup 7")); // a driver the driver list does not show
    push(2, 12, QStringLiteral("Pickup 4711"), QString(), 4711);
    push(3, 15, QStringLiteral("MESSAGE: at the gate"));
    ASSERT_TRUE(shows(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->myDriverMessages.size(), 2u) << "each message once, however often the drivers loaded";
    EXPECT_EQ(panel->currentRow(), 2) << "outside the keyboard's reach the selection follows the last row";

    focusRow(1);
    EXPECT_EQ(window->selectedDriver, 15);
    push(4, 15, QStringLiteral("Arrive 9"));
    ASSERT_TRUE(shows(3));
    EXPECT_EQ(panel->currentRow(), 2) << "with the keyboard in the grid the selection stays on its message";
    EXPECT_EQ(panel->chosenRow(), 2);
    EXPECT_EQ(panel->cellText(2, drivermessages::ColMessage), QStringLiteral("MESSAGE: at the gate "));
    focusRow(3);
    EXPECT_EQ(window->selectedDriver, 12);
    ASSERT_TRUE(window->selectedJob());
    EXPECT_EQ(window->selectedJob()->book, 4711);
}

TEST_F(DriverMessageBoardTest, MessageDriverClearsHisMessagesOnlyOnceTheServerTookTheText)
{
    push(5, 12, QStringLiteral("MESSAGE: which dock?"));
    push(6, 15, QStringLiteral("Log On"));
    ASSERT_TRUE(shows(2));
    server.clearReceived();
    server.registerHandler(QStringLiteral("brelvinmobile"), QStringLiteral("sendmessage"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<sendmessage STATUS=\"FAILED\" ERROR=\"Mobile not reachable\"/>"));
    });
    bool stayed = false;
    ModalWatch<TFMessageDriver> refused([&](TFMessageDriver &f) {
        f.Message->setText(QStringLiteral("Dock 3"));
        f.Send->click();
        stayed = f.isVisible() && f.Message->text() == QLatin1String("Dock 3");
        f.Cancel->click();
    });
    EXPECT_FALSE(SendMessageToDriver(12, QStringLiteral("MESSAGE: which dock?")));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Failed to send the message to the driver [Mobile not reachable]"});
    EXPECT_EQ(exchanges(), QStringList{"sendmessage"}) << "nothing acknowledged";

    messaging.install(server);
    server.clearReceived();
    ModalWatch<TFMessageDriver> sent([](TFMessageDriver &f) {
        f.Message->setText(QStringLiteral("  Dock 3  "));
        f.SendDel->click();
    });
    EXPECT_TRUE(SendMessageToDriver(12, QStringLiteral("MESSAGE: which dock?")));
    EXPECT_EQ(exchanges(), (QStringList{"sendmessage", "drmsg"})) << "the text first, then the clearing";
    EXPECT_EQ(messaging.sent.last().text, QStringLiteral("Dock 3"));
    EXPECT_EQ(messaging.acknowledged, QStringList{"5/0"});
    EXPECT_TRUE(shows(1));

    // A driver logged off is refused before anything goes out.
    GetDriverDetails(15)->drloggedon = dsLoggedOff;
    server.clearReceived();
    dialogs().clear();
    ModalWatch<TFMessageDriver> off([](TFMessageDriver &f) {
        f.Send->click();
        f.Cancel->click();
    });
    EXPECT_FALSE(SendMessageToDriver(15, QString()));
    EXPECT_EQ(dialogs().shownTexts(), QStringList{"Driver not currently logged on"});
    EXPECT_TRUE(exchanges().isEmpty());
}

TEST_F(DriverMessageBoardTest, ADoubleClickAnswersTheMessageInItsWindow)
{
    push(10, 12, QStringLiteral("Status Reply"), QStringLiteral("Unit Status: battery 35%"));
    push(11, 15, QStringLiteral("Pickup 1"));
    push(12, 15, QStringLiteral("MESSAGE: !REQLOGOFF! home"));
    push(13, 15, QStringLiteral("Complete Job 1"));
    push(14, 12, QStringLiteral("MESSAGE: lunch?"));
    ASSERT_TRUE(shows(5));
    server.clearReceived();

    // A status report: "Clear Info" acknowledges it.
    focusRow(5);
    ModalWatch<TFMobileInfo> info([](TFMobileInfo &f) { f.ClearInfo->click(); });
    panel->GridDblClick();
    EXPECT_EQ(messaging.acknowledged, QStringList{"10/0"});

    // A request to log off: rejected with Escape, then his messages up to it cleared.
    ASSERT_TRUE(shows(4));
    focusRow(3);
    ModalWatch<TFAcceptReject> reject([](TFAcceptReject &f) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &escape);
    });
    panel->GridDblClick();
    EXPECT_EQ(messaging.sent.last().text, QStringLiteral("!reject!"));
    EXPECT_EQ(messaging.acknowledged.mid(1, 2), (QStringList{"12/0", "11/0"}));

    // Any other message: answered in Direct Driver, sent and deleted.
    ASSERT_TRUE(shows(2));
    focusRow(1);
    ModalWatch<TFDirectDriver> direct([](TFDirectDriver &f) {
        f.Reply->setText(QStringLiteral("Yes, 30 minutes"));
        f.SendDel->click();
    });
    panel->GridDblClick();
    EXPECT_EQ(messaging.sent.last().text, QStringLiteral("Yes, 30 minutes"));
    EXPECT_EQ(messaging.acknowledged.mid(3), (QStringList{"14/0", "14/0"})) << "his messages up to it, then the row";
    EXPECT_TRUE(shows(1));
    EXPECT_EQ(panel->cellText(1, drivermessages::ColMessage).trimmed(), QStringLiteral("Complete Job 1"));
}

// What a hand does: a message clicked, new ones arriving above it, a double
// click after them. The highlight and the double click follow the message,
// never its row number; a double click whose second press lands on another
// message (one came between the clicks) answers the message its first
// press chose.
TEST_F(DriverMessageBoardTest, TheHighlightAndADoubleClickFollowTheMessageChosen)
{
    const auto at = [&](int row) {
        return panel->Grid->visualRect(panel->Grid->model()->index(row - 1, drivermessages::ColMessage)).center();
    };
    const auto message = [&](int row) { return panel->cellText(row, drivermessages::ColMessage).trimmed(); };
    QWidget *hand = panel->Grid->viewport();
    push(20, 12, QStringLiteral("MESSAGE: first"));
    push(21, 15, QStringLiteral("MESSAGE: second"));
    push(22, 12, QStringLiteral("MESSAGE: third"));
    ASSERT_TRUE(shows(3));
    QApplication::setActiveWindow(window.get());
    QTest::mouseClick(hand, Qt::LeftButton, {}, at(2));
    ASSERT_TRUE(panel->gridIsActiveControl());
    EXPECT_EQ(window->selectedDriver, 15);

    push(23, 12, QStringLiteral("MESSAGE: fourth"));
    ASSERT_TRUE(shows(4));
    EXPECT_EQ(panel->currentRow(), 3) << "the highlight moved down with its message";
    EXPECT_EQ(message(panel->chosenRow()), QStringLiteral("MESSAGE: second"));
    EXPECT_EQ(window->selectedDriver, 15) << "a message arriving chooses nothing";

    QStringList opened;
    {
        ModalWatch<TFDirectDriver> direct([&](TFDirectDriver &f) {
            opened << f.original.trimmed();
            f.Cancel->click();
        });
        // As a hand makes it: a click, a second press that is the double
        // click, and its release.
        QTest::mouseClick(hand, Qt::LeftButton, {}, at(3));
        QTest::mouseDClick(hand, Qt::LeftButton, {}, at(3));
        QTest::mouseRelease(hand, Qt::LeftButton, {}, at(3));
    }
    EXPECT_EQ(opened, QStringList{"MESSAGE: second"});

    // The first click of a double click on the top message; a message comes
    // before the second, which lands on the newcomer in its place.
    opened.clear();
    QTest::mouseClick(hand, Qt::LeftButton, {}, at(1));
    EXPECT_EQ(message(panel->chosenRow()), QStringLiteral("MESSAGE: fourth"));
    push(24, 15, QStringLiteral("MESSAGE: fifth"));
    ASSERT_TRUE(shows(5));
    {
        ModalWatch<TFDirectDriver> direct([&](TFDirectDriver &f) {
            opened << f.original.trimmed();
            f.Cancel->click();
        });
        const QPoint p = at(1);
        QMouseEvent second(QEvent::MouseButtonDblClick, p, hand->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(hand, &second);
        QTest::mouseRelease(hand, Qt::LeftButton, {}, p);
    }
    EXPECT_EQ(opened, QStringList{"MESSAGE: fourth"}) << "neither the newcomer nor the neighbour of the message clicked";
    EXPECT_EQ(message(panel->chosenRow()), QStringLiteral("MESSAGE: fourth"));
}

// A hand over the list while messages arrive, on the board's panel and on a
// floating copy alike: the rows stay where they are drawn (the newcomers wait
// above them, the grid counting them), the floating copy's selection waits
// with them, and a double click while they arrive answers the message
// pressed. Once the pointer has gone, the newcomers show at the top and the
// floating copy's selection follows the last row again.
TEST_F(DriverMessageBoardTest, MessagesArrivingUnderThePointerWaitAboveTheRowsInView)
{
    TFLaunch *floating = nullptr;
    TFrameMessageList *copy = nullptr;
    ASSERT_NO_FATAL_FAILURE(floatBesideThreeMessages(floating, copy));
    int id = 43;
    for (TFrameMessageList *p : {panel, copy}) {
        SCOPED_TRACE(p == panel ? "the board's panel" : "the floating copy");
        QTableView *grid = p->Grid;
        QWidget *hand = grid->viewport();
        const auto place = [&](int row) {
            return QPoint(20, grid->visualRect(grid->model()->index(row - 1, 0)).center().y());
        };
        // The message drawn at a place of the grid.
        const auto drawnAt = [&](QPoint at) {
            return p->cellText(grid->indexAt(at).row() + 1, drivermessages::ColMessage).trimmed();
        };
        const QList<QPoint> places{place(1), place(2), place(3)};
        const auto drawn = [&] {
            QStringList out;
            for (QPoint at : places)
                out << drawnAt(at);
            return out;
        };
        const QStringList before = drawn();
        const QPoint second = places[1];
        QTest::mouseMove(hand, second);
        QTest::mouseClick(hand, Qt::LeftButton, {}, second);
        const QString pressed = before[1];
        const int rows = p->gridRows();
        push(id++, 15, QStringLiteral("MESSAGE: while over"));
        ASSERT_TRUE(waitFor([&] { return p->gridRows() == rows + 1; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(drawn(), before) << "the rows in view where they were drawn";
        EXPECT_EQ(WaitingMark(grid), WaitingText(1));
        EXPECT_EQ(p->cellText(p->currentRow(), drivermessages::ColMessage).trimmed(), pressed)
            << "the selection waits with the rows";

        QStringList opened;
        {
            ModalWatch<TFDirectDriver> direct([&](TFDirectDriver &f) {
                opened << f.original.trimmed();
                f.Cancel->click();
            });
            QTest::mouseClick(hand, Qt::LeftButton, {}, second);
            push(id++, 12, QStringLiteral("MESSAGE: between the clicks"));
            ASSERT_TRUE(waitFor([&] { return p->gridRows() == rows + 2; }));
            EXPECT_EQ(WaitingMark(grid), WaitingText(2));
            QTest::mouseDClick(hand, Qt::LeftButton, {}, second);
            QTest::mouseRelease(hand, Qt::LeftButton, {}, second);
        }
        EXPECT_EQ(opened, QStringList{pressed});

        QTest::mouseMove(p->Heading, QPoint(2, 2));
        EXPECT_TRUE(WaitingMark(grid).isEmpty());
        EXPECT_EQ(grid->rowAt(0), 0);
        EXPECT_EQ(p->cellText(1, drivermessages::ColMessage).trimmed(), QStringLiteral("MESSAGE: between the clicks"));
        if (p == copy) {
            EXPECT_EQ(p->currentRow(), p->gridRows() - 1) << "outside the main window's keyboard, the last row";
        }
    }
    floating->close();
}

// Messages held under a hand that stays on the list show once they have
// waited their longest, and the newest is chosen then as it is when the
// pointer leaves: on a floating copy, outside the main window's keyboard,
// the last row.
TEST_F(DriverMessageBoardTest, MessagesShownAtTheEndOfTheHoldAreChosenAsWhenThePointerLeaves)
{
    TFLaunch *floating = nullptr;
    TFrameMessageList *copy = nullptr;
    ASSERT_NO_FATAL_FAILURE(floatBesideThreeMessages(floating, copy));
    QTableView *grid = copy->Grid;
    QWidget *hand = grid->viewport();
    RowAnchor::of(grid)->setLongestWait(60);
    const QPoint second(20, grid->visualRect(grid->model()->index(1, 0)).center().y());
    QTest::mouseMove(hand, second);
    QTest::mouseClick(hand, Qt::LeftButton, {}, second);
    ASSERT_EQ(copy->currentRow(), 2);
    ASSERT_NE(copy->currentRow(), copy->gridRows() - 1);

    push(43, 15, QStringLiteral("MESSAGE: while resting"));
    ASSERT_TRUE(WaitAsTimePasses([&] { return copy->gridRows() == 5 && WaitingMark(grid).isEmpty(); }, 60));
    EXPECT_TRUE(RowAnchor::of(grid)->holding()) << "the hand still on the list";
    EXPECT_EQ(copy->currentRow(), copy->gridRows() - 1) << "the last row, as when the pointer leaves";
    floating->close();
}

// The docked list as a hand works it: a double click on the last row in
// view, which the grid's foot cuts in half, with the slip of a hand between
// the first press and its release close to the grid's edges. It answers
// that message; the list neither leaves its top nor slides sideways (Time
// and Driver stay in view); a message that arrives while the answer is open
// shows at once at the top, and so does one after it closed.
TEST_F(DriverMessageBoardTest, ADoubleClickOnTheHalfHiddenLastRowLeavesTheListAtItsTop)
{
    window->resize(760, 400);
    for (int id = 100; id < 140; ++id)
        push(id, id % 2 ? 12 : 15, QStringLiteral("MESSAGE: line %1").arg(id));
    ASSERT_TRUE(shows(40));
    QTableView *grid = panel->Grid;
    QWidget *hand = grid->viewport();
    QCoreApplication::processEvents();
    const int rowHeight = grid->rowHeight(0);
    window->resize(760, 400 + rowHeight / 2 - hand->height() % rowHeight);
    QCoreApplication::processEvents();
    const int last = grid->rowAt(hand->height() - 1);
    ASSERT_GE(last, 0);
    ASSERT_GT(grid->rowViewportPosition(last) + rowHeight, hand->height()) << "its foot cut";
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0) << "the columns wider than the panel";
    const QString aimed = panel->cellText(last + 1, drivermessages::ColMessage).trimmed();
    const QString top = QStringLiteral("MESSAGE: top");
    const auto atTop = [&] { return panel->cellText(grid->rowAt(0) + 1, drivermessages::ColMessage).trimmed(); };
    QApplication::setActiveWindow(window.get());

    const QPoint at(hand->width() - 6, grid->rowViewportPosition(last) + 3);
    const QPoint slipped = at + QPoint(1, 1);
    QTest::mouseMove(hand, at);
    // A click alone, then the hand still a while: nothing scrolls.
    QTest::mouseClick(hand, Qt::LeftButton, {}, at);
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->minimum()) << "a click scrolls nothing";
    QStringList opened;
    bool shownAtOnce = false;
    {
        ModalWatch<TFDirectDriver> direct([&](TFDirectDriver &f) {
            opened << f.original.trimmed();
            push(200, 12, top);
            shownAtOnce = waitFor([&] { return atTop() == top; }) && WaitingMark(grid).isEmpty();
            // The despatcher reads it a while, longer than a double click lasts.
            QTest::qWait(QApplication::doubleClickInterval() + 200);
            f.Cancel->click();
        });
        QTest::mousePress(hand, Qt::LeftButton, {}, at);
        QTest::mouseMove(hand, slipped);
        QTest::qWait(120);
        QTest::mouseRelease(hand, Qt::LeftButton, {}, slipped);
        QTest::mouseDClick(hand, Qt::LeftButton, {}, at);
        QTest::mouseRelease(hand, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(opened, QStringList{aimed});
    EXPECT_TRUE(shownAtOnce) << "nothing waits while a dialog is up";
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->minimum()) << "at its top";
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << "Time and Driver in view";

    QTest::mouseMove(panel->Heading, QPoint(2, 2));
    push(201, 15, QStringLiteral("MESSAGE: after"));
    EXPECT_TRUE(waitFor([&] { return atTop() == QStringLiteral("MESSAGE: after"); }));
    EXPECT_TRUE(WaitingMark(grid).isEmpty());
}

// A busy day: a message every few milliseconds while the hand lies on the
// list, moving a pixel now and then. No message waits on and on (a move must
// not hold them longer), and the rows in view change only by newer messages
// coming in at the top: the top row never shows an older message than it
// showed before.
TEST_F(DriverMessageBoardTest, OnABusyDayTheHandOnTheListHoldsNoMessageLong)
{
    QTableView *grid = panel->Grid;
    QWidget *hand = grid->viewport();
    RowAnchor::of(grid)->setLongestWait(150);
    push(300, 12, QStringLiteral("MESSAGE: 300"));
    ASSERT_TRUE(shows(1));
    QApplication::setActiveWindow(window.get());
    const auto topNumber = [&] {
        const int row = grid->rowAt(0);
        return row < 0 ? 0 : panel->cellText(row + 1, drivermessages::ColMessage).section(QLatin1Char(' '), 1).toInt();
    };
    QTest::mouseMove(hand, QPoint(30, 9));
    int x = 0, next = 301, highest = 300, mostWaiting = 0;
    bool olderOnTop = false;
    const int last = 380;
    QTimer mover, feed, watch;
    // Each step of the hand a pixel aside, its time running on with it.
    QObject::connect(&mover, &QTimer::timeout, [&] {
        QCursor::setPos(hand->mapToGlobal(QPoint(30 + (++x % 2), 9)));
        corvane::test::MoveSteadyClockOn(20);
    });
    QObject::connect(&feed, &QTimer::timeout, [&] {
        if (next <= last) {
            push(next, next % 2 ? 12 : 15, QStringLiteral("MESSAGE: %1").arg(next));
            ++next;
        }
    });
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int shown = topNumber();
        olderOnTop = olderOnTop || shown < highest;
        highest = std::max(highest, shown);
        mostWaiting = std::max(mostWaiting, RowAnchor::of(grid)->waiting());
    });
    mover.start(20);
    feed.start(5);
    watch.start(2);
    const auto sofar = [&] {
        return QStringLiteral("%1 pushed, message %2 at the top, %3 waiting under the hand")
            .arg(next - 301)
            .arg(topNumber())
            .arg(RowAnchor::of(grid)->waiting());
    };
    // Waited for as long as messages keep coming and showing.
    EXPECT_TRUE(waitWhileMoving([&] { return next > last && topNumber() == last; }, sofar))
        << "the last message never showed at the top: " << sofar().toStdString();
    EXPECT_TRUE(RowAnchor::of(grid)->holding()) << "the hand still on the list";
    EXPECT_GT(mostWaiting, 0) << "messages did wait under the hand";
    EXPECT_FALSE(olderOnTop);
}

// Show Window's copy of the panel, opened mid-day, shows what the board's
// panel shows and then takes the same messages; opening it changes nothing
// the board's panel shows.
TEST_F(DriverMessageBoardTest, AFloatingCopyShowsWhatTheBoardsPanelShows)
{
    const auto lines = [](const TFrameMessageList *p) {
        QStringList out;
        for (int r = 1; r < p->gridRows(); ++r)
            out << p->cellText(r, drivermessages::ColMessage).trimmed();
        return out;
    };
    push(30, 12, QStringLiteral("MESSAGE: first"));
    push(31, 15, QStringLiteral("Pickup 3"));
    push(32, 15, QStringLiteral("MESSAGE: !REQLOGOFF! home"));
    ASSERT_TRUE(shows(3));
    focusRow(2);
    const QStringList board = lines(panel);
    const int chosen = panel->chosenRow();

    TFLaunch *floating = OpenLaunchWindow(wtMessages);
    ASSERT_TRUE(floating);
    auto *copy = qobject_cast<TFrameMessageList *>(floating->frame);
    ASSERT_TRUE(copy);
    EXPECT_EQ(lines(copy), board);
    EXPECT_EQ(lines(panel), board);
    EXPECT_EQ(panel->chosenRow(), chosen) << "the board's choice stays";

    push(33, 12, QStringLiteral("Arrive 9"));
    ASSERT_TRUE(shows(4));
    EXPECT_EQ(lines(copy), lines(panel));
    floating->close();
}

TEST_F(DriverMessageBoardTest, TheMainScreensPanelKeepsItsOptions)
{
    panel->boxes[drivermessages::BoxArrive]->setChecked(false);
    panel->AddToTop->setChecked(false);
    window->close();
    const platform::Registry reg = DespatchUserKey(QStringLiteral("Test\\frmMessageListFrameMessageList"));
    EXPECT_FALSE(reg.readBool(QStringLiteral("arrive"), true));
    EXPECT_FALSE(reg.readBool(QStringLiteral("addtotop"), true));
    EXPECT_TRUE(reg.readBool(QStringLiteral("pickup")));
}

}
