/*
 * Checks how the program's globals are filled from the stored settings and the command line, and
 * how layout defaults are read as typed values. Settings must be written before InitGlobals runs,
 * and ResetGlobals brackets each test because all of this state is process-wide.
 */
#include "link/Globals.h"

#include <gtest/gtest.h>

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

TEST_F(GlobalsTest, PortsDefaultAndTheSecondArgumentMakesTheFirstTheAddress)
{
    BrelvinKey().writeString(QStringLiteral("ServerAddress"), QStringLiteral("10.1.1.1"));
    // The port is stored but empty, and still ends up as the default 8990 below.
    BrelvinKey().writeString(QStringLiteral("ZELPPort"), QString());
    InitGlobals({QStringLiteral("192.168.0.9")});
    EXPECT_EQ(__global_server_address, QStringLiteral("10.1.1.1")) << "one parameter changes nothing";
    EXPECT_EQ(__global_zelp_port, QStringLiteral("8990"));
    EXPECT_EQ(__global_kavr_port, QStringLiteral("9010"));
    EXPECT_EQ(__global_vehicle_order[100], 100);

    InitGlobals({QStringLiteral("192.168.0.9"), QStringLiteral("x")});
    EXPECT_EQ(__global_server_address, QStringLiteral("192.168.0.9"));
}

TEST_F(GlobalsTest, LayoutDefaultsReadAsIntAndBool)
{
    __global_defaults.insert(QStringLiteral("unalloc.width"), QStringLiteral("250"));
    __global_defaults.insert(QStringLiteral("unalloc.bad"), QStringLiteral("abc"));
    __global_defaults.insert(QStringLiteral("unalloc.show"), QStringLiteral("TRUE"));
    // Unlike a bad number, which falls back to the caller's default, a text that is not true reads
    // as false: "yes" gives false although the default passed is true. The boolean default counts
    // only when the key is missing.
    __global_defaults.insert(QStringLiteral("unalloc.hide"), QStringLiteral("yes"));
    EXPECT_EQ(ReadDefaultInt(QStringLiteral("unalloc.width"), 1), 250);
    EXPECT_EQ(ReadDefaultInt(QStringLiteral("unalloc.bad"), 7), 7);
    EXPECT_EQ(ReadDefaultInt(QStringLiteral("missing"), 9), 9);
    EXPECT_TRUE(ReadDefaultBool(QStringLiteral("unalloc.show"), false));
    EXPECT_FALSE(ReadDefaultBool(QStringLiteral("unalloc.hide"), true));
    EXPECT_TRUE(ReadDefaultBool(QStringLiteral("missing"), true));
}
