/*
 * Drives the main window's timer tick and its closing against in-process servers, and checks the
 * requests, shared globals and panel events that result. Most tests stop RepaintTimer and call
 * RepaintTimerTimer themselves, so a tick happens at a known point; whether it sends a clock check
 * depends on nextTimeCheck, which they move into the past to make a check due. The reply arrives
 * after the tick has returned, so a test must settle or wait before it reads the skew or the mail
 * count. The list tests add a second server and watch the same tick open two connections to it.
 */
#include "MainWindowFixture.h"

#include "board/DriverServices.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "link/LoginGlobals.h"
#include "link/XMLValues.h"
#include "platform/Registry.h"

#include <QTimer>

using devserver::ListItem;
using devserver::ListServer;
using devserver::Reply;
using devserver::Request;

namespace {

constexpr qint64 kHour = 3600 * 1000;

// Counts over the server's record since it was last cleared. The text is tested as well as the
// module, so other requests to the same module are left out.
int timeChecksReceived(const devserver::DevServer &server)
{
    int n = 0;
    for (const devserver::Received &r : server.received())
        if (r.module == QLatin1String("despatch") && r.xmlText.contains(QLatin1String("timecheck")))
            ++n;
    return n;
}

// The clock check does not wait for its reply; a request made after it is
// answered after it, so once this one returns the check's reply has been read.
void settle(TFZELP &zelp)
{
    DespatchCommand(QStringLiteral("settle"), "settle", QString(), 5).via(&zelp).reads().send(DCConvention::Always);
}

}

TEST_F(MainWindowTest, TheClockCheckSetsTheSkewAndTheMailCount)
{
    // Set before the tick, because the check's XML carries this name as its user attribute.
    __global_zelusername = QStringLiteral("anna");
    board.setClockOffsetMs(kHour);
    board.setNewMail(3);
    showWindow(QStringLiteral(R"(<hheading align="top"/>)"));
    // With the timer stopped, the direct call below is the one tick, and the count of exactly one
    // check holds.
    window->RepaintTimer->stop();
    window->nextTimeCheck = LocalNow().addSecs(-1);

    // Taken before the tick, so the 30 second lower bound on the next check holds however long the
    // tick and the reply take.
    const QDateTime before = LocalNow();
    window->RepaintTimerTimer();
    settle(*zelp);

    ASSERT_EQ(timeChecksReceived(server), 1);
    // The iterator is dereferenced without a test against end(); the assertion above has already
    // shown that a matching request exists.
    const devserver::Received &sent = *std::find_if(server.received().begin(), server.received().end(),
                                                    [](const devserver::Received &r) { return r.module == QLatin1String("despatch"); });
    EXPECT_TRUE(sent.xmlText.contains(QLatin1String("<version/><timecheck command=\"TIMECHECK\" user=\"anna\"")))
        << qPrintable(sent.xmlText);
    // The server's time has whole seconds; the skew is that time less the clock when the reply came.
    EXPECT_GE(__global_clock_skew_ms, kHour - 2000);
    // The offset is 3600000 ms, so 3598000 to 3601000 passes. Dropping the fraction of a second
    // can take up to 999 ms off the skew, and the reply's travel time takes off a little more,
    // which is why the lower side has the wider margin.
    EXPECT_LE(__global_clock_skew_ms, kHour + 1000);
    EXPECT_EQ(window->unreadMail, 3);
    EXPECT_TRUE(log.contains(QStringLiteral("mail:3")));
    EXPECT_GE(window->nextTimeCheck, before.addSecs(30));
}

TEST_F(MainWindowTest, ClockChecksThatAreNotSentOrNotUnderstoodChangeNoSkew)
{
    // One tick and what it should leave behind. The mail value counts for cases that send a check;
    // where sent is false the count must stay at its starting value.
    struct Case {
        const char *what;
        std::function<void()> setUp;
        QString reply; // empty: the development server's own answer
        bool sent;
        int mail;
    };
    const Case cases[] = {
        {"not due yet", [&] { window->nextTimeCheck = LocalNow().addSecs(20); }, {}, false, 0},
        {"offline after a lost connection", [&] { zelp->offline = true; }, {}, false, 0},
        {"a job form is loading", [&] { window->dontpingserver = true; }, {}, false, 0},
        {"zero time", [] {}, QStringLiteral(R"(<timecheck timecheck="0" newmail="2"/>)"), true, 2},
        {"no time", [] {}, QStringLiteral(R"(<timecheck newmail="4"/>)"), true, 4},
        {"no mail count", [] {}, QStringLiteral(R"(<timecheck timecheck=""/>)"), true, 0},
        {"error", [] {}, QStringLiteral(R"(<version command="ERROR"/>)"), true, 0},
    };
    for (const Case &c : cases) {
        showWindow(QString());
        window->RepaintTimer->stop();
        window->nextTimeCheck = LocalNow().addSecs(-1);
        // No reply in the table carries 9, so finding it afterwards shows the count was left
        // alone, while 0 shows that a reply without a count reset it.
        window->unreadMail = 9;
        // Undoes the offline case, whose flag would otherwise carry over into the cases after it.
        zelp->offline = false;
        server.clearReceived();
        // The handler refers to the current case rather than copying it. That holds because the
        // table outlives the loop and the request is answered within the same pass.
        if (!c.reply.isEmpty())
            server.registerHandler(QStringLiteral("despatch"), QStringLiteral("version"),
                                   [&](const Request &) { return Reply::zel(c.reply); });
        else
            board.install(server);
        // Stands for the result of an earlier good check. A time of 0 taken literally would
        // replace it with a huge negative skew.
        SetClockSkew(1234);
        // Runs after the defaults so that it can override them: the first case moves the due time
        // from one second ago to 20 seconds ahead.
        c.setUp();

        window->RepaintTimerTimer();
        settle(*zelp);
        EXPECT_EQ(timeChecksReceived(server), c.sent ? 1 : 0) << c.what;
        EXPECT_EQ(__global_clock_skew_ms, 1234) << c.what;
        EXPECT_EQ(window->unreadMail, c.sent ? c.mail : 9) << c.what;
        // The job form case sets this flag and nothing in the test resets it, so the tick itself
        // must clear it: the flag holds back one check, not all later ones.
        EXPECT_FALSE(window->dontpingserver) << c.what;
        // Holds for skipped checks too. When offline or loading, the due time still moves on, so
        // the following tick does not try again at once.
        EXPECT_GT(window->nextTimeCheck, LocalNow()) << c.what;
    }
}

// The check goes out without waiting; its reply must not land in the
// connection's document, where a screen may meanwhile be building its own
// request (a box it shows keeps the loop turning).
TEST_F(MainWindowTest, TheClockCheckLeavesTheConnectionsDocumentAlone)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("version"), [](const Request &) {
        return Reply::zel(QStringLiteral(R"(<timecheck timecheck="" newmail="5"/>)")).delayed(30);
    });
    showWindow(QString());
    window->RepaintTimer->stop();
    window->nextTimeCheck = LocalNow().addSecs(-1);
    window->unreadMail = 0;
    // Plays the part of a screen halfway through building its request when the tick comes.
    zelp->InitXML();
    zelp->xml.document_element().append_child("partly");
    window->RepaintTimerTimer();
    EXPECT_EQ(zelp->xmlText(), QStringLiteral("<zel><partly/></zel>")) << "the check is built in a document of its own";

    // Added while the reply is still outstanding. The mail count of 5 then marks the moment the
    // reply has been read, and both nodes must have survived it.
    zelp->xml.document_element().append_child("built");
    ASSERT_TRUE(corvane::test::waitFor([&] { return window->unreadMail == 5; }));
    EXPECT_EQ(zelp->xmlText(), QStringLiteral("<zel><partly/><built/></zel>"));
}

// Adds a list server to the window fixture. Its address and port go into the globals before a test
// shows the window, since the first tick connects with them.
class ListConnectionsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The port is read after listening has succeeded. A failure here is fatal, and the test
        // body is then not run.
        ASSERT_TRUE(lists.listen());
        __global_server_address = QStringLiteral("127.0.0.1");
        __global_kavr_port = QString::number(lists.port());
    }
    // Subscriptions per connection as the server sees them, the busier connection first.
    QList<QStringList> subscriptions() const
    {
        QList<QStringList> out;
        for (int c : lists.connections()) {
            QStringList s = lists.subscriptions(c);
            // Sorted by name so that the result can be compared with a fixed list, whatever order
            // the subscriptions arrived in.
            s.sort();
            out << s;
        }
        std::sort(out.begin(), out.end(), [](const QStringList &a, const QStringList &b) { return a.size() > b.size(); });
        return out;
    }
    bool bothConnected() const
    {
        // Asks both ends. The exact count of 2 keeps this false while the server still holds an
        // old connection beside the new ones.
        return DListComms->IsConnected() && DListComms2->IsConnected() && lists.connectionCount() == 2;
    }

    ListServer lists;
};

TEST_F(ListConnectionsTest, BothListConnectionsOpenOnTheFirstTickAndReopenAtOnceAfterADrop)
{
    showWindow(QString());
    window->RepaintTimer->stop(); // the test ticks by hand
    EXPECT_FALSE(DListComms->IsOpen()) << "nothing connects before the first tick";

    window->RepaintTimerTimer();
    // The size test must come before the index: until both connections are there, element 1 does
    // not exist.
    ASSERT_TRUE(corvane::test::waitFor([&] { return bothConnected() && subscriptions().size() == 2
                                                    && subscriptions()[1].size() == 2; }));
    const QStringList first{"counter", "driver", "drrego", "drvac", "joblist", "lastmess", "mydrvs"};
    const QStringList second{"complete", "drloc"};
    EXPECT_EQ(subscriptions(), QList<QStringList>({first, second}));
    EXPECT_EQ(lists.subscriberCount(QStringLiteral("joblist")), 1);

    // The channels open new connections themselves, without waiting for a tick.
    lists.clearLog();
    lists.dropConnections();
    // Nine is the seven lists of the first connection plus the two of the second. The log was
    // cleared before the drop, so requests from the first tick are not counted.
    ASSERT_TRUE(corvane::test::waitFor([&] { return lists.requests(u"connect"_qs).size() == 9 && bothConnected()
                                                    && subscriptions().size() == 2 && subscriptions()[1].size() == 2; }));
    EXPECT_EQ(subscriptions(), QList<QStringList>({first, second})) << "each list subscribed once again";
}

// A clock check whose reply brings up a box nobody answers: the timer goes
// on reopening the lists, and a later outage still brings up the
// connection-lost window.
TEST_F(ListConnectionsTest, ABoxLeftOpenByTheClockCheckStopsNeitherReconnectionNorTheLostWindow)
{
    // The header announces 2147483647 bytes and no body follows. The box expected below gives that
    // length in millions, 2147.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("version"),
                           [](const Request &) { return Reply::raw("ZELP/1.0 200 OK\nContent-Length: 2147483647\n\n"); });
    int lostWindows = 0;
    zelpHooks().connectionLost = [&](int) {
        ++lostWindows;
        return false;
    };
    bool reconnected = false;
    corvane::test::dialogs().whileOpen = [&](const platform::DialogRecord &) {
        // Counted before the drop, so nine more requests can come only from reconnecting.
        const qsizetype connects = lists.requests(u"connect"_qs).size();
        lists.dropConnections();
        reconnected = corvane::test::waitFor([&] {
            return lists.requests(u"connect"_qs).size() >= connects + 9 && bothConnected();
        });
        server.close();
        // Makes a check due again with the server now closed, so the running timer meets the
        // outage at its next tick while the box is still open.
        window->nextTimeCheck = LocalNow().addSecs(-1);
        EXPECT_TRUE(corvane::test::waitFor([&] { return lostWindows > 0; }));
    };
    showWindow(QString());
    // Here the timer stays on, at a short interval, because the test is about ticks that go on
    // while a box is open.
    window->RepaintTimer->setInterval(20);
    window->nextTimeCheck = LocalNow().addSecs(-1);
    ASSERT_TRUE(corvane::test::waitFor([&] { return bothConnected(); }));

    ASSERT_TRUE(corvane::test::waitFor([] { return !corvane::test::dialogs().shown().empty(); }));
    EXPECT_EQ(corvane::test::dialogs().shownTexts().first(), QStringLiteral("Out of memory - Oops Trying to allocate 2147mb"));
    EXPECT_TRUE(reconnected);
    EXPECT_EQ(lostWindows, 1);
}

TEST_F(ListConnectionsTest, DriverMessagesAndQueriesAreSubscribedOnceHoweverOftenTheDriversLoad)
{
    int messages = 0;
    TListCommsFunction driverMessages([&](int func, const pugi::xml_node &item, int) {
        if (func == lcInsert && item)
            ++messages;
    });
    TListCommsFunction queries([](int, const pugi::xml_node &, int) {});
    driverServices().DriverMessageHandler = [&] { return &driverMessages; };
    workListServices().QueriesHandler = [&] { return &queries; };
    showWindow(QStringLiteral(R"(<driverlist align="client"/>)"));
    window->RepaintTimer->stop();
    window->RepaintTimerTimer();
    // Connected, every list subscribed and its first refresh handled: the
    // driver cache's own first complete "mydrvs" refresh is behind us.
    ASSERT_TRUE(corvane::test::waitFor([&] {
        // The test for messages sent above zero matters: before the first message, zero
        // acknowledgements would already equal zero sent and the wait would end too early.
        return bothConnected() && lists.subscriberCount(QStringLiteral("mydrvs")) == 1
            && lists.subscriberCount(QStringLiteral("drloc")) == 1 && lists.messagesSent() > 0
            && lists.acknowledgements() >= lists.messagesSent();
    }));

    log.clear();
    for (int i = 0; i < 3; ++i)
        listCacheHooks().AfterDriversHaveLoaded(); // as each complete refresh of "mydrvs" does
    ASSERT_TRUE(corvane::test::waitFor([&] { return lists.subscriberCount(QStringLiteral("drmsg")) == 1
                                                    && lists.subscriberCount(QStringLiteral("query")) == 1; }));
    // Each of the three loads refigures the driver list, yet the wait above finds one subscription
    // per list.
    EXPECT_EQ(log.count(QStringLiteral("FrameDriverList:refigure")), 3);

    ASSERT_EQ(lists.push(QStringLiteral("drmsg"), ListItem{QStringLiteral("Insert"), 1, 0, QStringLiteral("<msg/>")}), 1);
    ASSERT_TRUE(corvane::test::waitFor([&] { return messages > 0; }));
    lists.push(QStringLiteral("joblist"), ListItem{QStringLiteral("Clear"), 0, 0, QString()});
    ASSERT_TRUE(corvane::test::waitFor([&] { return lists.acknowledgements() >= 2; }));
    EXPECT_EQ(messages, 1) << "each pushed message reaches its handler once";
}

TEST_F(MainWindowTest, ClosingClosesFloatingWindowsSavesSizesThenTearsDownThePanels)
{
    showWindow(QStringLiteral(R"(<unallocated align="left" width="200"/><driverlist align="client"/>)"));
    OpenLaunchWindow(wtAllocated);
    OpenLaunchWindow(wtDriverList);
    // Both flags start true and can only be cleared, so they would also pass with no destroy event
    // at all; the list of destroyed panels below rules that out.
    bool sizesSavedFirst = true;
    bool closingSet = true;
    stub.during = [&](QWidget *obj, const QString &event) {
        if (event != QLatin1String("destroy"))
            return;
        const bool floating = qobject_cast<TFLaunch *>(obj->window()) != nullptr;
        // The stored width shows whether sizes have been saved yet. It must be absent while
        // floating panels go and present once the window's own panels go.
        const bool saved = DespatchUserKey().valueExists(QStringLiteral("FrameUnallocated-width"));
        if (!floating) {
            sizesSavedFirst = sizesSavedFirst && saved;
            closingSet = closingSet && window->closing;
        } else {
            sizesSavedFirst = sizesSavedFirst && !saved;
        }
    };
    log.clear();
    window->close();

    QStringList destroyed;
    // Cuts off the last part, so "float:FrameAllocated:destroy" becomes "float:FrameAllocated" and
    // the floating mark is kept.
    for (const QString &l : log)
        if (l.endsWith(QLatin1String(":destroy")))
            destroyed << l.section(QLatin1Char(':'), 0, -2);
    EXPECT_EQ(destroyed, QStringList({"float:FrameAllocated", "float:FrameDriverList", "FrameUnallocated",
                                      "FrameDriverList"}));
    EXPECT_TRUE(sizesSavedFirst);
    EXPECT_TRUE(closingSet);
    EXPECT_FALSE(window->RepaintTimer->isActive());
    EXPECT_EQ(window->registerList->count(), 0);
    EXPECT_TRUE(window->windowList.isEmpty());
    EXPECT_TRUE(window->frameList.isEmpty());
    EXPECT_TRUE(window->panelList.isEmpty());

    // Nothing reaches the panels any more.
    log.clear();
    window->RefreshFrames();
    window->RefreshAvailableDrivers(2);
    EXPECT_TRUE(log.isEmpty());
}
