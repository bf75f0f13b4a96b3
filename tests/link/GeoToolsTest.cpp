/*
 * Checks the compass heading, distance and coordinate text helpers against fixed tables. The
 * distance helper also reads the global __global_usa, so the fixture resets the layout options
 * before and after each test and no unit setting leaks from one test to the next. The tables
 * concentrate on edges: sector limits, poles, opposite points, and points so close together that
 * rounding matters.
 */
#include "link/GeoTools.h"
#include "link/LayoutOptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct GeoTools : ::testing::Test {
    void SetUp() override { ResetLayoutOptions(); }
    void TearDown() override { ResetLayoutOptions(); }
};
}

TEST_F(GeoTools, Headings)
{
    // Each heading covers 45 degrees centred on its direction, so the pairs sit on both sides of a
    // limit: 22 is still North and 23 is North East. A bearing of -90 gives North, not West, so
    // negative bearings are not wrapped round.
    const struct { int bearing; const char *name; } cases[] = {
        {0, "North"}, {22, "North"}, {23, "North East"}, {67, "North East"}, {68, "East"},
        {112, "East"}, {113, "South East"}, {157, "South East"}, {158, "South"}, {202, "South"},
        {203, "South West"}, {247, "South West"}, {248, "West"}, {292, "West"}, {293, "North West"},
        {336, "North West"}, {337, "North"}, {360, "North"}, {720, "North"}, {-90, "North"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetHeading(c.bearing), QString::fromLatin1(c.name)) << c.bearing;
}

TEST_F(GeoTools, Distances)
{
    const struct { double lat1, lon1, lat2, lon2, km; } cases[] = {
        {0, 0, 0, 1, 111.19},
        {0, 0, 1, 0, 111.19},
        {-33.8688, 151.2093, -37.8136, 144.9631, 713.4}, // Sydney to Melbourne
        {0, 0, 0, 180, 20015.1},
        {90, 0, -90, 0, 20015.1},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(haversine_km(c.lat1, c.lon1, c.lat2, c.lon2), c.km, 0.1) << c.lat2 << "," << c.lon2;

    // With this set the result is in miles despite the function's name. 69.05 is not the kilometre
    // figure converted: 111.19 / 1.609344 is 69.09, outside the tolerance of 0.01.
    __global_usa = true;
    EXPECT_NEAR(haversine_km(0, 0, 0, 1), 69.05, 0.01);
}

TEST_F(GeoTools, EqualAndNearPointsAreNeverNaN)
{
    // Points where the rounded cosine lands just above 1.
    const struct { double lat, lon; } points[] = {
        {35.6517, 113.9175}, {20.7736, -150.0357}, {58.0052, -18.7552}, {40.8862, 88.6266},
        {-17.4068, -130.2177}, {-2.5408, -98.9776}, {-30.214, 89.8477}, {-33.8688, 151.2093},
    };
    for (const auto &p : points) {
        // The nudge of 1e-7 degrees is about a centimetre, well inside the 0.001 km allowed below.
        for (double nudge : {0.0, 1e-7}) {
            const double d = haversine_km(p.lat, p.lon, p.lat + nudge, p.lon);
            EXPECT_FALSE(std::isnan(d)) << p.lat << "," << p.lon << " +" << nudge;
            EXPECT_NEAR(d, 0.0, 0.001);
        }
    }
}

TEST_F(GeoTools, LatLongText)
{
    EXPECT_EQ(ShowLatLong(QStringLiteral("Pickup"), -33.8688, 151.2093), QStringLiteral("Pickup -33.868800 151.209300"));
    // A zero in either coordinate counts as no position and gives an empty string, so the label is
    // dropped as well.
    EXPECT_EQ(ShowLatLong(QStringLiteral("Pickup"), 0, 151.2), QString());
    EXPECT_EQ(ShowLatLong(QStringLiteral("Pickup"), -33.8, 0), QString());
    EXPECT_DOUBLE_EQ(deg2rad(180), M_PI);
}
