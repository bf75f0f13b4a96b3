// The driver messages panel fed by the list "drmsg": the kinds each panel
// shows, bulk refreshes, deletes and clears reaching every panel, and the
// clearing of a driver's messages, managed (acknowledged to the server,
// dropped when it deletes them) and unmanaged (removed on this console).
#include "drivers/TestPrinting.h"
#include "drivers/DriverFixtures.h"
#include "drivers/MessagingFixture.h"
#include "support/TestMain.h"

#include "board/grid/RowChoice.h"
#include "drivers/Frames/DriverMessageList.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "link/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using corvane::test::waitFor;

// A pushed item of the list as the channel hands it over.
pugi::xml_document DrmsgItem(int id, int drno, const QString &mtype, int subid = 0)
{
    pugi::xml_document doc;
    // The kind goes into the attribute unescaped, so a test text must hold no quote, ampersand or
    // angle bracket. load_string copies its input, so the temporary bytes may go once the call
    // returns.
    doc.load_string(QStringLiteral(R"(<item type="Insert" list="drmsg" id="%1" subid="%2"><m driver="%3" mtype="%4" suburb="RYDE"/></item>)")
                        .arg(id)
                        .arg(subid)
                        .arg(drno)
                        .arg(mtype)
                        .toUtf8()
                        .constData());
    return doc;
}

// Shared by both fixtures below. It owns the panels, while event() hands a change to the free
// function DriverMessageListEvent, which passes it to the attached panels; that is why event()
// takes no panel.
class MessagePanels {
protected:
    // The returned pointer is borrowed and stays good until closePanels(). When the vector grows
    // it moves the unique_ptrs and not the widgets, so pointers from earlier calls hold.
    TFrameMessageList *addPanel()
    {
        auto panel = std::make_unique<TFrameMessageList>();
        panel->setObjectName(QStringLiteral("FrameMessageList"));
        panel->resize(640, 300);
        panel->attach(nullptr);
        panels.push_back(std::move(panel));
        return panels.back().get();
    }
    void closePanels()
    {
        // Two passes: all panels are detached before the first is destroyed, so none dies while
        // list events can still reach it.
        for (auto &p : panels)
            p->detach();
        panels.clear();
    }
    // The action alone says what happens: the element reads type="Insert" even for a delete or a
    // clear. A delete needs just the id, and start, finish and clear are sent with the defaults.
    static void event(int action, int id = 0, int drno = 0, const QString &mtype = QString())
    {
        // The node passed on is only a handle into this document, so the document has to live
        // until the call returns.
        const pugi::xml_document doc = DrmsgItem(id, drno, mtype);
        DriverMessageListEvent(action, doc.document_element());
    }
    static QStringList rows(const TFrameMessageList *p)
    {
        QStringList out;
        // Row 0 is the heading, so n messages make gridRows() n + 1. The cell joins the kind and
        // the suburb, as in "Pickup 4711 RYDE".
        for (int r = 1; r < p->gridRows(); ++r)
            out << p->cellText(r, drivermessages::ColMessage).trimmed();
        return out;
    }

    std::vector<std::unique_ptr<TFrameMessageList>> panels;
};

class DriverMessagePanelTest : public ::testing::Test, protected MessagePanels {
protected:
    // Runs after a failed ASSERT too, so no panel stays attached into the next test.
    void TearDown() override { closePanels(); }
};

TEST_F(DriverMessagePanelTest, EachPanelShowsTheKindsItsBoxesLetThrough)
{
    TFrameMessageList *a = addPanel();
    TFrameMessageList *b = addPanel();
    EXPECT_EQ(a->Heading->text(), QStringLiteral("        Driver Mobile Messages"));
    // Panel b differs from a in two ways: it hides pickups and it adds new messages at the bottom.
    // The same three events must therefore give two different lists.
    b->boxes[drivermessages::BoxPickup]->setChecked(false);
    b->AddToTop->setChecked(false);

    event(lcInsert, 1, 12, QStringLiteral("Pickup 4711"));
    event(lcInsert, 2, 12, QStringLiteral("MESSAGE: running late"));
    event(lcInsert, 3, 15, QStringLiteral("Status Reply"));
    EXPECT_EQ(rows(a), (QStringList{"Status Reply RYDE", "MESSAGE: running late RYDE", "Pickup 4711 RYDE"}))
        << "newest on top";
    EXPECT_EQ(rows(b), (QStringList{"MESSAGE: running late RYDE", "Status Reply RYDE"}));
    // Rows count from the heading at 0, so the last of three messages is row 3, and the last of
    // the two in b is row 2.
    EXPECT_EQ(a->currentRow(), 3) << "outside the main window's focus the selection follows the last row";
    EXPECT_EQ(b->currentRow(), 2);
    EXPECT_EQ(a->rowColour(3), QColor(0xDF, 0xFE, 0xC0)) << "the P/U colour";
    EXPECT_EQ(a->rowColour(2), QColor(0xFF, 0xD9, 0xD9)) << "the Msg colour";
    EXPECT_FALSE(a->rowColour(1).isValid()) << "a kind without a colour keeps the grid's";

    // A request to log off shows whatever the boxes say.
    for (QCheckBox *box : b->boxes)
        box->setChecked(false);
    // With all its boxes off, b still takes the log-off request but not "hello". Its two earlier
    // rows stay, so it has the heading, two messages and the request, which is row 3 because b
    // adds at the bottom. Panel a takes both and reaches 6 rows.
    event(lcInsert, 4, 15, QStringLiteral("MESSAGE: !REQLOGOFF! home"));
    event(lcInsert, 5, 15, QStringLiteral("MESSAGE: hello"));
    ASSERT_EQ(b->gridRows(), 4);
    EXPECT_EQ(b->cellText(3, drivermessages::ColJobno), QStringLiteral("REQUEST"));
    EXPECT_EQ(b->cellText(3, drivermessages::ColMessage), QStringLiteral("Driver requests log off"));
    EXPECT_EQ(a->gridRows(), 6);

    // A 'd' typed in the messages is taken and does nothing else; typed
    // elsewhere it is left to the panel it was typed in.
    QChar d(u'D'), s(u's');
    int fkey = 0;
    // The grid does not have the focus yet, so the key is refused. The same call succeeds below
    // once it has, which shows that focus decides.
    EXPECT_FALSE(a->Keypress(d, fkey, Qt::NoModifier));
    a->show();
    // A widget has keyboard focus only inside the active window, so the panel must be shown and
    // activated before the grid is asked to take it.
    QApplication::setActiveWindow(a);
    a->Grid->setFocus();
    ASSERT_TRUE(waitFor([&] { return a->Grid->hasFocus(); }));
    EXPECT_TRUE(a->Keypress(d, fkey, Qt::NoModifier));
    EXPECT_FALSE(a->Keypress(s, fkey, Qt::NoModifier));
    EXPECT_EQ(a->gridRows(), 6);
}

TEST_F(DriverMessagePanelTest, TheNewestMessagesStayInViewWhileTheSelectionFollowsTheLastRow)
{
    TFrameMessageList *p = addPanel();
    // Kept low so that thirty rows cannot fit, otherwise the scroll position would prove nothing.
    p->resize(400, 120);
    p->show();
    for (int id = 1; id <= 30; ++id)
        event(lcInsert, id, 12, QStringLiteral("Arrive %1").arg(id));
    EXPECT_EQ(p->currentRow(), 30);
    EXPECT_EQ(p->cellText(1, drivermessages::ColMessage), QStringLiteral("Arrive 30 RYDE"));
    // The view's own rows leave out the heading and start at 0, so view row 0 is cellText row 1.
    // The selection is on row 30 at the same moment, so following the last row must not drag the
    // view down.
    EXPECT_EQ(p->Grid->rowAt(0), 0) << "scrolled to the top, where the newest are";

    p->AddToTop->setChecked(false);
    event(lcInsert, 31, 12, QStringLiteral("Arrive 31"));
    // A point just above the lower edge must fall on the last of 31 messages, which is view row
    // 30.
    EXPECT_EQ(p->Grid->rowAt(p->Grid->viewport()->height() - 2), 30) << "added at the bottom: scrolled there";
}

TEST_F(DriverMessagePanelTest, AMessageIsKeptOnceByItsKeyAndDeletesAndClearsReachEveryPanel)
{
    TFrameMessageList *a = addPanel();
    TFrameMessageList *b = addPanel();
    // event() has no subid, and this test needs two messages that share id 7.
    const auto insert = [](int id, int subid, const char *mtype) {
        const pugi::xml_document doc = DrmsgItem(id, 12, QString::fromLatin1(mtype), subid);
        DriverMessageListEvent(lcInsert, doc.document_element());
    };
    insert(7, 0, "Arrive 1");
    insert(8, 0, "Arrive 2");
    insert(7, 1, "Arrive 3");
    // A refresh of the list brings what is held again: it takes its place once.
    insert(7, 0, "Arrive 1 again");
    // Four inserts leave three messages, since 7/0 came twice. The second 7/0 replaces the text
    // where the first stood, at the bottom, and does not move to the top as a new message would.
    EXPECT_EQ(rows(a), (QStringList{"Arrive 3 RYDE", "Arrive 2 RYDE", "Arrive 1 again RYDE"}));

    const pugi::xml_document gone = DrmsgItem(7, 0, QString(), 1);
    DriverMessageListEvent(lcDelete, gone.document_element());
    EXPECT_EQ(rows(a), (QStringList{"Arrive 2 RYDE", "Arrive 1 again RYDE"})) << "id and subid both match";
    event(lcDelete, 7);
    EXPECT_EQ(rows(b), (QStringList{"Arrive 2 RYDE"}));
    // An id that is not held is ignored, and the one remaining message stays.
    event(lcDelete, 99);
    EXPECT_EQ(rows(a).size(), 1);
    event(lcClear);
    EXPECT_EQ(a->gridRows(), 1);
    EXPECT_TRUE(b->myDriverMessages.empty());
}

TEST_F(DriverMessagePanelTest, ABulkRefreshHoldsTheGridBackExceptForLogOffRequests)
{
    const struct {
        bool managed, showAll, held;
    } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    // The grid is held back if either preference is on. Both are set before the panel is made, so
    // each round runs wholly under its own pair.
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("managed %1 show all %2").arg(c.managed).arg(c.showAll).toStdString());
        PrefManagedDriverMessages = c.managed;
        PrefShowAllDriverMessages = c.showAll;
        TFrameMessageList *p = addPanel();
        event(lcStart);
        EXPECT_EQ(p->dontdraw, c.held);
        event(lcInsert, 1, 12, QStringLiteral("Accept 1"));
        event(lcInsert, 2, 12, QStringLiteral("Accept 2"));
        // Holding back concerns only the drawing: the messages are stored at once in all three
        // cases.
        EXPECT_EQ(p->myDriverMessages.size(), 2u);
        EXPECT_EQ(p->gridRows(), c.held ? 1 : 3);
        // Drawing the request brings out the held rows as well: heading, two messages and the
        // request make 4, also where the grid had 1 row before.
        event(lcInsert, 3, 12, QStringLiteral("MESSAGE: !REQLOGOFF!"));
        EXPECT_EQ(p->gridRows(), 4) << "a log-off request is shown at once";
        event(lcFinish);
        EXPECT_FALSE(p->dontdraw);
        EXPECT_EQ(p->gridRows(), 4);
        EXPECT_EQ(p->currentRow(), 3);
        // Closed within the loop so that the next round's events go to its own panel alone.
        closePanels();
    }
}

// The list sent whole again (after an outage, or by a server back with
// another day): every panel ends holding what it sent, in its order; a
// refresh the connection cut short, or the channel's own start on
// connecting, which asks for nothing of this list, takes nothing away.
TEST_F(DriverMessagePanelTest, AWholeRefreshLeavesEveryPanelHoldingWhatTheServerSent)
{
    PrefManagedDriverMessages = true;
    TFrameMessageList *top = addPanel();
    TFrameMessageList *bottom = addPanel(); // as a floating copy may be set
    bottom->AddToTop->setChecked(false);
    pugi::xml_document refreshing, refreshed;
    refreshing.load_string(R"(<item type="refreshing" list="drmsg"/>)");
    refreshed.load_string(R"(<item type="refreshed" list="drmsg"/>)");
    event(lcInsert, 1, 12, QStringLiteral("Complete Job 10542 LYNVALE"));
    event(lcInsert, 2, 12, QStringLiteral("Arrive 7"));
    event(lcInsert, 3, 15, QStringLiteral("Pickup 8"));

    // An empty node stands for the channel's own start and finish, while the list's own refresh
    // carries an element. Only the latter may drop messages that were not sent again, so 1, 2 and
    // 3 stay and 4 joins them.
    DriverMessageListEvent(lcStart, pugi::xml_node()); // connected again
    event(lcInsert, 4, 15, QStringLiteral("Accept 9"));
    DriverMessageListEvent(lcFinish, pugi::xml_node()); // lost again before the server's refresh came
    EXPECT_EQ(rows(top).size(), 4) << "a cut refresh takes nothing away";

    // Held before this refresh are 1, 2, 3 and 4; the server sends 3, 2 and 5. So 1 and 4 go, and
    // 3 comes before 2 because the server's order replaces the old one, unlike a repeat outside a
    // refresh, which keeps its place.
    DriverMessageListEvent(lcStart, refreshing.document_element());
    event(lcInsert, 3, 15, QStringLiteral("Pickup 8"));
    event(lcInsert, 2, 16, QStringLiteral("Log On")); // another day's message under an old id
    event(lcInsert, 5, 12, QStringLiteral("Arrive 10"));
    DriverMessageListEvent(lcFinish, refreshed.document_element());
    EXPECT_EQ(rows(top), (QStringList{"Arrive 10 RYDE", "Log On RYDE", "Pickup 8 RYDE"}));
    EXPECT_EQ(rows(bottom), (QStringList{"Pickup 8 RYDE", "Log On RYDE", "Arrive 10 RYDE"}));
    // The driver number shows that id 2 was replaced as a whole, since the old message under that
    // id belonged to driver 12.
    EXPECT_EQ(top->myDriverMessages[1].drno, 16);
    EXPECT_EQ(top->gridRows(), 4);
}

// Here messages travel through the test server and the list channel instead of being handed
// straight to the panels, so results arrive later and have to be waited for.
class DriverMessageClearingTest : public ::testing::Test, protected MessagingFixture, protected MessagePanels {
protected:
    void SetUp() override { ASSERT_TRUE(startMessaging()); }
    void TearDown() override
    {
        // The panels go first, while the messaging they are attached to is still running.
        closePanels();
        stopMessaging();
    }
    // Driver 12 has ids 5, 8 and 11 and driver 15 has id 9 between them, so a wrong match by id or
    // by driver shows. The numbers inside the texts are not drivers: "Arrive 12" is driver 15's.
    void pushDay()
    {
        push(5, 12, QStringLiteral("Pickup 11"));
        push(8, 12, QStringLiteral("MESSAGE: at the dock"));
        push(9, 15, QStringLiteral("Arrive 12"));
        push(11, 12, QStringLiteral("Complete Job 11"));
    }
    // Waits until each panel holds exactly this many messages, whether the count is rising after
    // pushes or falling after deletes. The result is false if that does not happen in time.
    bool shown(int count)
    {
        return waitFor([&] {
            for (auto &p : panels)
                if (int(p->myDriverMessages.size()) != count)
                    return false;
            return true;
        });
    }
};

TEST_F(DriverMessageClearingTest, ManagedClearingAcknowledgesAndTheServersDeleteEmptiesEveryConsole)
{
    PrefManagedDriverMessages = true;
    TFrameMessageList *a = addPanel();
    TFrameMessageList *b = addPanel();
    // isHidden() rather than isVisible(), because the panel itself is not shown and its children
    // would count as not visible either way.
    EXPECT_FALSE(a->ClearAll->isHidden());
    // Another console on the same server.
    int othersDeletes = 0;
    // Declared before otherConsole, which is given its address, so it is destroyed after it.
    TListCommsFunction other([&](int action, const pugi::xml_node &, int) { othersDeletes += action == lcDelete; });
    TDListComms otherConsole;
    otherConsole.RegisterList(QStringLiteral("drmsg"), &other, false);
    otherConsole.StartComms();
    // Both consoles must be subscribed before anything is pushed, or the other one could miss part
    // of what is counted below.
    ASSERT_TRUE(waitFor([&] { return lists.subscriberCount(QStringLiteral("drmsg")) == 2; }));
    pushDay();
    ASSERT_TRUE(shown(4));

    // Of driver 12's 5, 8 and 11 the limit 8 takes two, sent newest first. Id 11 lies above the
    // limit and id 9 is driver 15's, so two messages remain.
    a->MessageToDriver(12, 8);
    EXPECT_EQ(sent("drmsg"), (QStringList{"id=8 subid=0", "id=5 subid=0"})) << "his messages up to the id, in one request";
    EXPECT_EQ(requests(QStringLiteral("drmsg")), 1);
    ASSERT_TRUE(shown(2)) << "gone from every panel once the server deleted them";
    EXPECT_TRUE(waitFor([&] { return othersDeletes == 2; })) << "and from the other console";

    // Each panel acknowledges what it holds; below 1 every message of his.
    server.clearReceived();
    // Panel b still holds id 11 when its turn comes, so the same id is acknowledged twice, in two
    // requests. Only id 9 is left afterwards.
    a->MessageToDriver(12, 0);
    b->MessageToDriver(12, 0);
    EXPECT_EQ(requests(QStringLiteral("drmsg")), 2);
    EXPECT_EQ(sent("drmsg"), (QStringList{"id=11 subid=0", "id=11 subid=0"}));
    ASSERT_TRUE(shown(1));

    // "ClearAll" empties only this panel and tells the server nothing.
    server.clearReceived();
    a->ClearAll->click();
    EXPECT_TRUE(a->myDriverMessages.empty());
    EXPECT_EQ(b->myDriverMessages.size(), 1u);
    // Panel b still holds driver 15's message, so without this preference the call would send an
    // acknowledgement. The zero below covers the click on ClearAll as well.
    PrefDontClearMessages = true;
    b->MessageToDriver(15, 0);
    EXPECT_EQ(requests(QStringLiteral("drmsg")), 0);
    otherConsole.FinishComms();
}

TEST_F(DriverMessageClearingTest, UnmanagedClearingRemovesHisMessagesFromEveryPanelAndTellsTheServerNothing)
{
    PrefManagedDriverMessages = false;
    TFrameMessageList *a = addPanel();
    TFrameMessageList *b = addPanel();
    EXPECT_TRUE(a->ClearAll->isHidden());
    pushDay();
    ASSERT_TRUE(shown(4));
    // In managed mode the limit 5 would take one message; here 5, 8 and 11 all go. The removal
    // happens within the call, so the lists are compared without waiting.
    a->MessageToDriver(12, 5);
    EXPECT_EQ(rows(a), (QStringList{"Arrive 12 MASCOT"})) << "every one of his, whatever the id";
    EXPECT_EQ(rows(b), rows(a));
    // Lets pending events run first, so that a request waiting in the queue would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests(QStringLiteral("drmsg")), 0);

    // The Delete key removes the current row from this panel only.
    RowChoice::of(b->Grid)->choose(0); // the despatcher's row
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(b->Grid, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(b->Grid, &release);
    EXPECT_TRUE(b->myDriverMessages.empty());
    // Unlike MessageToDriver above, the key leaves the other panel's copy alone.
    EXPECT_EQ(a->myDriverMessages.size(), 1u);
}

TEST_F(DriverMessageClearingTest, TheDeleteKeyAcknowledgesTheCurrentRowOnceWhileItsAnswerWaits)
{
    PrefManagedDriverMessages = true;
    TFrameMessageList *p = addPanel();
    pushDay();
    ASSERT_TRUE(shown(4));
    // This answer reports success but pushes no delete, and it comes late enough for a second
    // keystroke to fall into the wait.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("drmsg"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<drmsg STATUS=\"SUCCESS\"/>")).delayed(120);
    });
    RowChoice::of(p->Grid)->choose(1); // id 9, the despatcher's row
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    bool repeatedWhileWaiting = false;
    // Must be started before the key is sent, because sendEvent returns only after the panel has
    // handled it. The timer can fire in between since events keep running while the panel waits
    // for its answer.
    QTimer::singleShot(20, [&] {
        repeatedWhileWaiting = p->processingDelete;
        QKeyEvent pressedAgain(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(p->Grid, &pressedAgain);
        QKeyEvent again(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(p->Grid, &again);
    });
    QCoreApplication::sendEvent(p->Grid, &press);
    QCoreApplication::sendEvent(p->Grid, &release);
    // Also proves that the second keystroke really fell within the wait: had the timer fired too
    // early or too late, the flag would be false.
    EXPECT_TRUE(repeatedWhileWaiting);
    // One entry for two keystrokes: the repeat was dropped, not queued behind the first. Newest on
    // top, the rows are 11, 9, 8 and 5, so view row 1 is id 9.
    EXPECT_EQ(sent("drmsg"), (QStringList{"id=9 subid=0"}));
    EXPECT_FALSE(p->processingDelete);
    EXPECT_EQ(p->myDriverMessages.size(), 4u) << "an acknowledged message stays until the server deletes it";
}

}
