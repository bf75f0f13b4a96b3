/*
 * Tests the list of vacant cars and the finding of drivers' homes. The fixture loads ranks into
 * globals, and its helpers fill the shared driver and job lists, from which BuildVacantCars makes
 * clear cars and drop cars. Those lists keep their content within a test, so a second scenario
 * must reset them first. The home tests take a position from a comment, from a search reply, or
 * through a lookup answered by a local HTTP peer.
 */
#include "MapFixture.h"

#include "board/map/DriverHomes.h"
#include "board/map/VacantCars.h"
#include "link/Globals.h"
#include "support/HttpPeer.h"

namespace {

class VacantCarsTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        __global_ranks = {QStringLiteral("City"), QStringLiteral("North"), QStringLiteral("West")};
        // Indexed by suburb, the table holds positions in __global_ranks, or -1 for no rank. The
        // last valid suburb is RankSuburbs - 1.
        __global_ranksubs.assign(RankSuburbs, -1);
        __global_ranksubs[100] = 0;
        __global_ranksubs[200] = 2;
        __global_ranksubs[201] = 2;
        __global_ranksubs[300] = 7; // a rank the list does not have
        // Taken once, so that clear times, ready times and expected texts are measured from the
        // same moment.
        now = GetTimeNow();
    }

    // A driver of today, clear in suburb sub.
    TdriverDetails *ClearDriver(int drno, int sub, int clearMinutesAgo)
    {
        TdriverDetails *d = AddDriver(drno, QStringLiteral("D%1").arg(drno));
        d->drUpdated = now;
        d->drClearSub = sub;
        d->drClearTime = now.addSecs(-clearMinutesAgo * 60);
        return d;
    }
    // An allocated job of the driver, ready in readyIn minutes, delivering to the suburbs.
    void AllocatedJob(int book, int drno, int readyInMinutes, const QList<int> &dropSubs)
    {
        // This leading stop is not a drop, so an empty dropSubs makes a job that adds no drop car.
        QString stops = QStringLiteral("<stop subno=\"0\"/>");
        for (int s : dropSubs)
            stops += QStringLiteral("<stop subno=\"%1\"/>").arg(s);
        PushJob(QStringLiteral("book=\"%1\" bday=\"1260311\" driver=\"%2\" ready=\"%3\" timea=\"%4\"")
                    .arg(book)
                    .arg(drno)
                    .arg(At(now.addSecs(readyInMinutes * 60)), At(now.addSecs(-600))),
                stops);
    }

    QDateTime now;
};

}

TEST_F(VacantCarsTest, RankLookUpIsBounded)
{
    // Suburb 300 points at rank 7 of a list of three, and RankSuburbs is one past the table's end;
    // both must give -1, not a position a caller would use.
    for (auto [sub, rank] : std::initializer_list<std::pair<int, int>>{
             {100, 0}, {200, 2}, {5, -1}, {300, -1}, {-4, -1}, {RankSuburbs, -1}, {999999, -1}})
        EXPECT_EQ(RankOfSuburb(sub), rank) << sub;
    __global_ranksubs.clear(); // not loaded
    EXPECT_EQ(RankOfSuburb(100), -1);
}

TEST_F(VacantCarsTest, AJobReadySoonKeepsTheDriverFromBeingClear)
{
    ClearDriver(1, 100, 5);
    AllocatedJob(11, 1, 20, {});
    EXPECT_TRUE(BuildVacantCars(now).empty());

    // Without emptying both lists, job 11 at 20 minutes would still count against the driver.
    ResetDriverListHandler();
    InitJobListHandler();
    ClearDriver(1, 100, 5);
    AllocatedJob(11, 1, 45, {});
    const auto cars = BuildVacantCars(now);
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_TRUE(cars[0].clear);
    EXPECT_EQ(cars[0].rank, 0);
    EXPECT_EQ(cars[0].stat, "CLR");
}

TEST_F(VacantCarsTest, ClearCarsComeBeforeDropCarsAndDropsAreOnePerRank)
{
    ClearDriver(1, 200, 5);
    ClearDriver(2, 201, 30);
    // The drops lie in ranks 2, 2 and 0, so three stops make two drop cars.
    AllocatedJob(11, 1, 45, {200, 201, 100});
    TdriverDetails *off = ClearDriver(3, 200, 50);
    // Cleared 50 minutes ago, driver 3 would lead the clear cars; logged off, it adds none.
    off->drloggedon = dsLoggedOff;

    const auto cars = BuildVacantCars(now);
    ASSERT_EQ(cars.size(), 4u);
    EXPECT_TRUE(cars[0].clear && cars[0].drno == 2); // cleared earlier
    EXPECT_TRUE(cars[1].clear && cars[1].drno == 1);
    EXPECT_FALSE(cars[2].clear);
    EXPECT_EQ(cars[2].rank, 0);
    EXPECT_FALSE(cars[3].clear);
    EXPECT_EQ(cars[3].rank, 2);
    // The text is the driver's number, not the D1 handed to AddDriver.
    EXPECT_EQ(cars[3].despno, "1");
    EXPECT_EQ(cars[3].time, QDateTime(now.date().addDays(1), QTime(0, 0)));

    // Column 2 lists both clear cars, then driver 1's drop.
    EXPECT_EQ(VacantCarAt(cars, 2, 0)->drno, 2);
    // The pointer leads into cars itself, so it is good only while that list lives unchanged.
    EXPECT_EQ(VacantCarAt(cars, 2, 2), &cars[3]);
    EXPECT_EQ(VacantCarAt(cars, 2, 3), nullptr);
    EXPECT_EQ(VacantCarAt(cars, 1, 0), nullptr);
    // Column 2 is the longest, with three cars, and sets the row count; an empty list still has
    // one row.
    EXPECT_EQ(VacantRows(cars, 3), 3);
    EXPECT_EQ(VacantRows({}, 3), 1);
}

TEST_F(VacantCarsTest, CarTexts)
{
    // The form changes with the age: 75 minutes is 1:15, and 1500 is a day of 1440 plus 60, shown
    // as 1d 1:00. A clear time still to come, at -3, reads as now.
    struct Case {
        int minutes;
        const char *text;
    } cases[] = {{0, "D1 now"}, {-3, "D1 now"}, {1, "D1 1 Min"}, {45, "D1 45 Mins"},
                 {75, "D1 1:15"}, {1439, "D1 23:59"}, {1500, "D1 1d 1:00"}, {2 * 1440 + 5, "D1 2d 0:05"}};
    for (const Case &c : cases) {
        TVacantCar car;
        car.despno = QStringLiteral("D1");
        car.clear = true;
        car.time = now.addSecs(-c.minutes * 60);
        EXPECT_EQ(VacantCarText(car, now), QLatin1String(c.text)) << c.minutes;
    }
    TVacantCar drop;
    drop.despno = QStringLiteral("12");
    EXPECT_EQ(VacantCarText(drop, now), "12  ");
}

TEST(DriverHomes, CommentsAndLookupReplies)
{
    struct Case {
        const char *comment;
        bool found;
        double lat, lon;
    } cases[] = {
        {"LAT:-33.86 LONG:151.21", true, -33.86, 151.21},
        {"Gate code 4\nLAT:-33.86\nLONG:151.21", true, -33.86, 151.21},
        {"LAT: -33.86 LONG:151.21", true, 0, 151.21}, // blank after LAT: reads 0
        {"LONG:151.21", false, 0, 0},
        {"LAT:x LONG:y", true, 0, 0},
    };
    for (const Case &c : cases) {
        double lat = 0, lon = 0;
        // The result tells that the labels were there, not that numbers followed: LAT:x LONG:y is
        // found with both at 0.
        EXPECT_EQ(HomeFromComment(QString::fromLatin1(c.comment), lat, lon), c.found) << c.comment;
        EXPECT_DOUBLE_EQ(lat, c.lat) << c.comment;
        EXPECT_DOUBLE_EQ(lon, c.lon) << c.comment;
    }

    EXPECT_EQ(ParseAddressReply("<searchresults><place lat=\"-33.5\" lon=\"151.25\"/></searchresults>"),
              QPointF(-33.5, 151.25));
    // A reply without a place still has a value, (0, 0), while one that is not XML has none, so
    // callers must tell the two apart.
    EXPECT_EQ(ParseAddressReply("<searchresults/>"), QPointF(0, 0));
    EXPECT_FALSE(ParseAddressReply("not xml <").has_value());
    EXPECT_FALSE(LookupAddress(QStringLiteral("1+Smith+St")).has_value()); // no service set up
}

TEST(DriverHomes, AnAddressIsLookedUpWithTheServicesSearch)
{
    corvane::test::HttpPeer peer;
    BrelvinKey().writeString(QStringLiteral("AddressLookupURL"), peer.url());
    peer.queue({200, "OK", {}, "<searchresults><place lat=\"-33.5\" lon=\"151.25\"/></searchresults>"});
    // The body holds a usable place, so only the status can make this search find nothing.
    peer.queue({500, "Internal Server Error", {}, "<searchresults><place lat=\"1\" lon=\"1\"/></searchresults>"});

    EXPECT_EQ(LookupAddress(QStringLiteral("1+Smith St, Ryde")), QPointF(-33.5, 151.25));
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].method, "GET");
    // The plus sign goes out as it is, while blanks and the comma are escaped.
    EXPECT_EQ(peer.requests()[0].path, "/search.php?q=1+Smith%20St%2C%20Ryde&format=xml");
    EXPECT_FALSE(LookupAddress(QStringLiteral("2 Smith St")).has_value()) << "a failed search finds nothing";
}
