/*
 * Checks the rules behind a driver's GPS history: finding stops, adding up distance, turning a
 * positions reply into table cells, and looking up addresses for selected rows. GpsAt and GpsDay
 * build position lists by hand, DetectStops marks them in place, and GpsFlags turns the marks into
 * a string to compare. Distance and the stop radius also follow the global __global_usa, so the
 * test that sets it calls ResetLayoutOptions afterwards.
 */
#include "board/map/RouteMapPane.h"
#include "drivers/GpsHistoryRules.h"
#include "link/LayoutOptions.h"

#include "DriverFixtures.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

using corvane::test::At;

namespace {

// Degrees of latitude per metre, near enough.
constexpr double GpsMetre = 1.0 / 111195.0;

// Longitude stays the same unless given, so positions differ only in latitude and metres convert
// through GpsMetre alone. A test that later sets lat to 0 leaves latText as it was.
gpshistory::TGPS GpsAt(const QDateTime &t, double lat, double lon = 151.2)
{
    gpshistory::TGPS p;
    p.time = t;
    p.lat = lat;
    p.lon = lon;
    p.latText = QString::number(lat, 'f', 6);
    p.lonText = QString::number(lon, 'f', 6);
    return p;
}

// One character for each position, in list order, so a single comparison shows where a stop begins
// and ends.
QString GpsFlags(const std::vector<gpshistory::TGPS> &positions)
{
    QString out;
    for (const auto &p : positions)
        out += p.stop ? 'S' : '.';
    return out;
}

// On the road, arrives at 9:00, stays within 40 m until 9:12, then 300 m away.
std::vector<gpshistory::TGPS> GpsDay()
{
    const double base = -33.8;
    return {GpsAt(At(8, 50), base - 2000 * GpsMetre), GpsAt(At(9, 0), base), GpsAt(At(9, 4), base + 20 * GpsMetre),
            GpsAt(At(9, 8), base + 40 * GpsMetre), GpsAt(At(9, 12), base + 10 * GpsMetre),
            GpsAt(At(9, 14), base + 300 * GpsMetre)};
}

}

TEST(GpsHistoryRules, AStopLastsFromTheArrivalToTheLastPositionWithinReach)
{
    std::vector<gpshistory::TGPS> day = GpsDay();
    gpshistory::DetectStops(day, 10);
    EXPECT_EQ(GpsFlags(day), ".SSSS.");
    // The list goes in again with four marks still set. The stay of 12 minutes is short of 15, so
    // the call must also clear marks from an earlier run.
    gpshistory::DetectStops(day, 15);
    EXPECT_EQ(GpsFlags(day), "......");

    // Still there at the end of the day: measured to the last position, which it includes.
    std::vector<gpshistory::TGPS> open(day.begin(), day.end() - 1);
    gpshistory::DetectStops(open, 10);
    EXPECT_EQ(GpsFlags(open), ".SSSS");

    // A position without a place ends the stop and is the next reference point.
    std::vector<gpshistory::TGPS> lost = GpsDay();
    lost[3].lat = 0;
    // Unbroken, 9:00 to 9:12 would pass the limit of 5 minutes. The break leaves 9:00 to 9:04,
    // only 4 minutes.
    gpshistory::DetectStops(lost, 5);
    EXPECT_EQ(GpsFlags(lost), "......");
    // After it, a new arrival starts a stop of its own.
    lost[4] = GpsAt(At(9, 20), -33.8 + 10 * GpsMetre);
    lost[5] = GpsAt(At(9, 26), -33.8 + 20 * GpsMetre);
    lost.push_back(GpsAt(At(9, 32), -33.8 + 500 * GpsMetre));
    // 9:20 to 9:26 is 6 minutes with 10 m between them, so these two are marked; the first part
    // still lasts 4 minutes and is not.
    gpshistory::DetectStops(lost, 5);
    EXPECT_EQ(GpsFlags(lost), "....SS.");
}

TEST(GpsHistoryRules, DistanceTravelled)
{
    ResetLayoutOptions();
    const std::vector<gpshistory::TGPS> straight = {GpsAt(At(9, 0), -33.8), GpsAt(At(9, 5), -33.81), GpsAt(At(9, 10), -33.82)};
    // Two legs of 0.01 degree, about 1.11 km each. The text drops the fraction: 2.22 reads as 2,
    // and 12.9 further down as 12.
    EXPECT_NEAR(gpshistory::Distance(straight), 2.22, 0.01);
    EXPECT_EQ(gpshistory::DistanceText(gpshistory::Distance(straight), false), "2 kms");
    // Latitude 0: it adds nothing, nor does the position after it.
    std::vector<gpshistory::TGPS> gap = straight;
    gap[1].lat = 0;
    EXPECT_DOUBLE_EQ(gpshistory::Distance(gap), 0);
    __global_usa = true;
    // Distance takes its unit from the global flag, but DistanceText from its second argument, so
    // a caller has to keep the two in step.
    EXPECT_NEAR(gpshistory::Distance(straight), 2.22 * 0.621, 0.01);
    EXPECT_EQ(gpshistory::DistanceText(12.9, true), "12 ml");
    // The stop radius is a tenth of a mile: 150 m is within it.
    std::vector<gpshistory::TGPS> mile = {GpsAt(At(9, 0), -33.8), GpsAt(At(9, 12), -33.8 + 150 * GpsMetre),
                                          GpsAt(At(9, 20), -33.8 + 1000 * GpsMetre)};
    gpshistory::DetectStops(mile, 10);
    EXPECT_EQ(GpsFlags(mile), "SS.");
    ResetLayoutOptions();
    // The metric radius is under 150 m, so the same list now has no stop.
    gpshistory::DetectStops(mile, 10);
    EXPECT_EQ(GpsFlags(mile), "...");
}

TEST(GpsHistoryRules, PositionsSpeedsAndHeadingsAsShown)
{
    pugi::xml_document doc;
    // Both loc and pos elements become positions. The last one's latitude is not a number: it
    // stays in the list with lat 0, which the stop and distance rules take as no place.
    doc.load_string("<zel><lochist command='list'>"
                    "<loc time='11032026090000' lat='-33.800000' long='151.200000' speed='10' heading='45' suburb='RYDE'/>"
                    "<pos time='11032026090130' lat='-33.81' long='151.21' speed='0.5' heading='0' suburb='RYDE'/>"
                    "<loc time='11032026090300' lat='x' long='151.2' speed='27.9' heading='300'/>"
                    "</lochist></zel>");
    const std::vector<gpshistory::TGPS> km = gpshistory::ReadPositions(doc.document_element(), false);
    ASSERT_EQ(km.size(), 3u);
    EXPECT_EQ(km[0].time, At(9, 0));
    EXPECT_EQ(gpshistory::CellText(km[0], gpshistory::ColTime), "09:00:00");
    EXPECT_EQ(gpshistory::CellText(km[1], gpshistory::ColLat), "-33.81");
    // 10 knots is 18.52 km/h and the fraction is dropped; 27.9 knots is 51.67, shown as 51.
    EXPECT_EQ(gpshistory::CellText(km[0], gpshistory::ColSpeed), "18");   // 10 knots
    EXPECT_EQ(gpshistory::CellText(km[1], gpshistory::ColSpeed), "");     // under a knot
    EXPECT_EQ(gpshistory::CellText(km[2], gpshistory::ColSpeed), "51");   // 27.9 knots
    EXPECT_EQ(gpshistory::CellText(km[0], gpshistory::ColHeading), "North East");
    EXPECT_EQ(gpshistory::CellText(km[1], gpshistory::ColHeading), "");
    EXPECT_EQ(gpshistory::CellText(km[2], gpshistory::ColHeading), "North West");
    EXPECT_EQ(gpshistory::CellText(km[0], gpshistory::ColDetails), "RYDE");
    EXPECT_EQ(km[2].lat, 0);
    const std::vector<gpshistory::TGPS> mph = gpshistory::ReadPositions(doc.document_element(), true);
    // In miles per hour 10 knots is about 11.5, shown as 11, and 27.9 knots about 32.1, shown as
    // 32.
    EXPECT_EQ(gpshistory::CellText(mph[0], gpshistory::ColSpeed), "11");
    EXPECT_EQ(gpshistory::CellText(mph[2], gpshistory::ColSpeed), "32");

    // Values on both sides of the sector edges: 67 is still North East and 68 is East, while 337
    // already counts as North.
    const struct {
        int degrees;
        const char *name;
    } headings[] = {{23, "North East"}, {67, "North East"}, {68, "East"}, {157, "South East"}, {158, "South"},
                    {247, "South West"}, {292, "West"}, {336, "North West"}, {337, "North"}, {5, "North"}};
    for (const auto &c : headings) {
        gpshistory::TGPS p;
        p.heading = c.degrees;
        EXPECT_EQ(gpshistory::CellText(p, gpshistory::ColHeading), QString::fromLatin1(c.name)) << c.degrees;
    }
}

TEST(GpsHistoryRules, TheAddressLookUpTakesTheFirstSelectedRunInBatches)
{
    std::vector<bool> selected(12, false);
    for (int row : {3, 4, 5, 6, 7, 10})
        selected[size_t(row)] = true;
    // Rows 3 to 7 are the first run; row 10 stands apart and is not counted. With nothing selected
    // the length is 0.
    const gpshistory::LookupRun run = gpshistory::FirstSelectedRun(selected);
    EXPECT_EQ(run.first, 3);
    EXPECT_EQ(run.length, 5);
    EXPECT_EQ(gpshistory::FirstSelectedRun(std::vector<bool>(4, false)).length, 0);

    std::vector<gpshistory::TGPS> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back(GpsAt(At(9, i), -33.8 - i * 0.001));
    // Two rows from row 3 give four fields, latitude before longitude. Numbering starts at 1 in
    // the batch, so lat1 is row 3: -33.8 less 0.003.
    const auto form = gpshistory::LookupForm(rows, 3, 2);
    ASSERT_EQ(form.size(), 4);
    EXPECT_EQ(form[0], qMakePair(QStringLiteral("lat1"), QStringLiteral("-33.803000")));
    EXPECT_EQ(form[3], qMakePair(QStringLiteral("lon2"), QStringLiteral("151.200000")));

    // Ids count from 1, so id 2 lands at index 1, and ids 0 and 4 fall outside a batch of 3. An
    // empty result is an answer with empty text; id 3, which is absent, leaves its entry without a
    // value.
    const auto reply = gpshistory::ReadLookupReply(
        "<results><r id='2'><result>1 High St, RYDE</result></r><r id='0'><result>x</result></r>"
        "<r id='4'><result>y</result></r><r id='1'><result/></r></results>",
        3);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[0], QString());
    EXPECT_EQ((*reply)[1], "1 High St, RYDE");
    EXPECT_FALSE((*reply)[2]);
    EXPECT_FALSE(gpshistory::ReadLookupReply("<html", 3));
    EXPECT_EQ(gpshistory::LookupStatus(100, 250), "Address Lookup Status: 100 of 250");

    std::vector<bool> some(6, false);
    some[4] = some[1] = true;
    // After the swap row 1 holds 9:04 and row 4 holds 9:01, so the points come out in time order
    // only if MapPoints sorts them.
    std::swap(rows[1], rows[4]);
    const std::vector<TLocation> points = gpshistory::MapPoints(rows, some);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_LT(points[0].stamp, points[1].stamp);
}
