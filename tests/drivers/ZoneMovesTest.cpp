// Moving drivers between the server's zone lists: the rules of the menus
// and of the direct driver window, and the requests as the development
// server receives them.
#include "drivers/DriverFixtures.h"
#include "drivers/ZoneListServer.h"
#include "support/TestMain.h"

#include "drivers/DriverRequests.h"
#include "drivers/ZoneMoves.h"

#include <gtest/gtest.h>

namespace {

using namespace corvane::test;
using namespace zonemoves;

constexpr auto Del = ZoneChange::Delete;
constexpr auto Ins = ZoneChange::Insert;
constexpr auto Req = ZoneChange::Request;

// The rule functions only return the changes and send nothing. Given 8 as their limit they still
// reach zone 7, which is why the driver is placed there.
TEST(ZoneMovesRules, EachMenuLeavesAndJoinsTheRightLists)
{
    // The driver is in zones 2, 5 and 7; zones 0 to 5 are on channels worked.
    const InZone in = [](int z) { return z == 2 || z == 5 || z == 7; };
    // Zone 7 lies outside the worked channels, so MoveToZone leaves the driver in it, while the
    // selection panel and the suburb rule take him out of it too.
    const auto worked = [](int z) { return z <= 5; };
    struct Case {
        const char *what;
        ZoneChanges got;
        ZoneChanges expected;
    };
    // The order of the changes is compared as well. An insert comes after all the deletes, but a
    // request takes its place in the walk through the zones: with target 3 it falls between the
    // deletes for 2 and 5.
    const std::vector<Case> cases = {
        {"copy onto a zone he is in leaves it", CopyToZone(true, 5), {{Del, 5}}},
        {"copy onto another joins it", CopyToZone(false, 3), {{Ins, 3}}},
        {"move to a zone he is in: one delete for the zone left, none for the one kept",
         MoveToZone(in, worked, 8, 5), {{Del, 2}}},
        {"move elsewhere leaves the worked zones and joins", MoveToZone(in, worked, 8, 3), {{Del, 2}, {Del, 5}, {Ins, 3}}},
        {"driver unavailable leaves the worked zones, joins nothing", MoveToZone(in, worked, 8, -1),
         {{Del, 2}, {Del, 5}}},
        {"from the selection panel: out of every zone, then in, even when he was",
         MoveSelectedToZone(in, 8, 5), {{Del, 2}, {Del, 5}, {Del, 7}, {Ins, 5}}},
        {"the direct driver's suburb zone: out of the others, the kept one untouched",
         MoveToSuburbZone(in, 8, 5), {{Del, 2}, {Del, 7}}},
        {"a suburb zone he is not in is asked for on the list channel", MoveToSuburbZone(in, 8, 3),
         {{Del, 2}, {Req, 3}, {Del, 5}, {Del, 7}}},
        {"a suburb without a zone moves him nowhere", MoveToSuburbZone(in, 8, -1), {}},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(c.got == c.expected) << c.what;
}

class ZoneRequestsTest : public ::testing::Test, protected ZoneListServer {
protected:
    void SetUp() override
    {
        // Drivers 12 and 13 exist on the server's file and in the console's cache; 99, used below,
        // is on neither.
        for (int n : {12, 13}) {
            serverDriver(n);
            AddDriver(n);
        }
        ASSERT_TRUE(startZoneLists());
    }
    void TearDown() override { stopZoneLists(); }

    // Looks in the console's own cache, not at the server, so the answer changes only after a
    // pushed list has been handled. The key is the padded number, "0012" for 12.
    static bool held(int drno, int zone) { return dlHandler->ChannelHolds(zone, QStringLiteral("%1").arg(drno, 4, 10, QLatin1Char('0'))); }
};

TEST_F(ZoneRequestsTest, CommandsAsTheServerReceivesThemAndThePushedLists)
{
    // The commands alone, as the windows' choices send them within their words.
    const WordlessSendsAllowed commandsAlone;
    // Put in the zone straight through the store, so this step adds no request to what sent()
    // returns below.
    store.addToDespatchList(12, 2);
    ASSERT_TRUE(waitFor([] { return held(12, 2); }));

    // Each change becomes one command, in the order given, and both carry the same details text.
    SendZoneChanges(12, {{Del, 2}, {Ins, 4}}, QStringLiteral("from move driver to channel click"));
    EXPECT_EQ(sent(), (QStringList{
                          "command=delete driver=12 list=2 details=from move driver to channel click optr=kate",
                          "command=insert driver=12 list=4 details=from move driver to channel click optr=kate",
                      }));
    // Both halves are waited for together, since the delete and the insert may show at different
    // moments.
    ASSERT_TRUE(waitFor([] { return !held(12, 2) && held(12, 4); })) << "the change shows through the pushed list";

    // Refusals are the server's: the console does not read the reply.
    server.clearReceived();
    SendDriverZoneCommand(QStringLiteral("insert"), 99, 1, QStringLiteral("from copy driver to channel click"));
    SendDriverZoneCommand(QStringLiteral("insert"), 13, 51, QStringLiteral("from copy driver to channel click"));
    // Both commands did reach the server, so the refusal happens there and not in the console
    // before sending.
    ASSERT_EQ(server.received().size(), 2);
    // The item left is driver 12 in zone 4, from the changes above.
    EXPECT_EQ(lists.listItems(QStringLiteral("mydrvs")).size(), 1) << "unknown driver and list left alone";
}

TEST_F(ZoneRequestsTest, TheListChannelRequestPutsADriverInAZone)
{
    ASSERT_TRUE(RequestDriverInZoneList(13, 3));
    ASSERT_TRUE(waitFor([] { return held(13, 3); }));
    // This route is read from the list server's requests: it goes over the list channel and not as
    // a `mydrvs` command to the despatch module.
    const QList<devserver::ListRequest> asked = lists.requests(QStringLiteral("request"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].list, "mydrvs");
    // Here the driver number goes unpadded, although the cache is asked for "0013".
    EXPECT_EQ(asked[0].content, "<dr driver=\"13\" list=\"3\"/>");

    // Only the global is cleared. stopZoneLists() finishes the channel through its own member, so
    // that still happens at the end.
    DListComms = nullptr;
    EXPECT_FALSE(RequestDriverInZoneList(13, 4)) << "no list channel, nothing sent";
}

}
