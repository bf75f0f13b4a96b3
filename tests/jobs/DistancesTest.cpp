/*
 * Checks distance look-ups from three sources: a grid downloaded from a development server running
 * in the test, grid files kept per company, and straight lines between suburb coordinates. A
 * formula fills the test grids, so an expected distance can be worked out from the two suburb
 * codes alone. Suburbs, settings and the loaded grid are shared by the whole process, so the
 * fixture resets them before and after each test. A test sets its suburbs and settings first, then
 * loads a grid or goes into local mode, and only then asks for distances.
 */
#include "devserver/DevServer.h"
#include "devserver/LoginService.h"
#include "jobs/Distances.h"
#include "jobs/Suburbs.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "platform/Shell.h"

#include <cmath>
#include <limits>
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A non-zero use makes the suburb an alias: look-ups for this code are then answered with the
// distances of suburb use.
void addSuburb(int comp, int code, int use = 0, double lat = 0, double lon = 0)
{
    auto make = [&] {
        auto s = std::make_unique<TSuburb>();
        s->code = code;
        s->use = use;
        s->name = QStringLiteral("S%1").arg(code);
        s->slat = lat;
        s->slong = lon;
        return s;
    };
    // Each table takes ownership of what it is given, so the suburb is built twice and not shared.
    AddSuburb(comp, make());
    AddCompanySuburb(comp, make());
}

// The distance the test grids hold for a pair.
int pairValue(int s1, int s2)
{
    // The value depends on the order of the pair: 1 and 2 give 9, while 2 and 1 would give 15, so
    // a look-up that forgets to sort its codes is noticed. The largest value used, 1999 * 7 + 2000
    // = 15993, still fits in two bytes.
    return s1 * 7 + s2;
}

// dropValues cuts whole values off the end of the file. A value takes two bytes, hence the
// doubling when chopping.
void writeGrid(const QString &path, int side, qint64 dropValues = 0)
{
    QByteArray grid = devserver::LoginService::MakeDistanceGrid(side, pairValue);
    grid.chop(dropValues * 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(grid);
}

class Distances : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetLoginGlobals();
        ResetReferenceData();
        ResetLayoutOptions();
        distances::Reset();
        InitSuburbs();
        // The grid program is looked for in the current directory, so each test gets an empty one
        // of its own.
        QDir::setCurrent(dir.path());
    }
    void TearDown() override
    {
        distances::Reset();
        InitSuburbs();
        ResetReferenceData();
        ResetLoginGlobals();
        ResetGlobals();
        ResetLayoutOptions();
    }
    // Downloads a grid of that side from the development server.
    void download(int side)
    {
        // The server has to listen before its port is read below, and the grid has to be set
        // before LoadDistances asks for it.
        ASSERT_TRUE(server.listen());
        login.install(server);
        login.setDistanceGrid(devserver::LoginService::MakeDistanceGrid(side, pairValue));
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        LoadDistances();
    }

    QTemporaryDir dir;
    devserver::DevServer server;
    devserver::LoginService login;
    TFZELP zelp;
};

TEST(DistanceGrid, SideAndIndex)
{
    // A grid of side n holds n * (n - 1) / 2 values, and a downloaded side is rounded up to a full
    // thousand. 500500 values are side 1001, which becomes 2000; 499500 are exactly side 1000 and
    // stay so.
    const struct { qint64 values; int side; } downloaded[] = {
        {1999000, 2000}, {500500, 2000}, {0, 0}, {1, 1000}, {499500, 1000},
    };
    for (const auto &c : downloaded)
        EXPECT_EQ(distances::DownloadedGridSide(c.values), c.side) << c.values;
    // A local file is not rounded: a full grid of side 1,001 reads as 1,001.
    EXPECT_EQ(distances::LocalGridSide(1001LL * 1000), 1001);
    // The local size is in bytes: side 1001 has 500500 values of two bytes, which is the 1001000
    // passed above.
    EXPECT_EQ(distances::LocalGridSide(0), 0);

    // Only pairs with the smaller code first are stored, row after row. Row 1 of side 2000 holds
    // 1999 pairs at 0 to 1998, so row 2 begins at 1999.
    EXPECT_EQ(distances::GridIndex(1, 2, 2000), 0);
    EXPECT_EQ(distances::GridIndex(1, 2000, 2000), 1998);
    EXPECT_EQ(distances::GridIndex(2, 3, 2000), 1999);
    EXPECT_EQ(distances::GridIndex(1999, 2000, 2000), 1999000 - 1);
}

TEST_F(Distances, WithoutAGridOnlyASuburbToItselfIsKnown)
{
    EXPECT_EQ(GetDistance(0, 5, 5), 1);
    EXPECT_EQ(GetDistance(0, 5, 6), 0);
    // Company 20 and suburb 0 give 0 when asked for as part of a pair, yet a code against itself
    // is answered with 1 before those limits matter.
    EXPECT_EQ(GetDistance(20, 0, 0), 1);
}

TEST_F(Distances, ADownloadedGridAnswersBothOrdersAndAliases)
{
    addSuburb(0, 10, 12);
    addSuburb(0, 11, 12);
    addSuburb(0, 30, 4);
    // The reply's temporary file is steered into the test's own directory, where one left behind
    // would show in the listing below.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    download(2000);
    qputenv("TMPDIR", tmp);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("zelp*")}).isEmpty());
    EXPECT_EQ(distances::maxGrid(), 2000);
    EXPECT_EQ(distances::downloadedValues(), 1999000);
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());
    // The reply file is gone and later binary replies go elsewhere.
    EXPECT_TRUE(zelp.globalFilename.isEmpty());

    EXPECT_EQ(GetDistance(0, 1, 2), pairValue(1, 2));
    EXPECT_EQ(GetDistance(0, 2, 1), pairValue(1, 2));
    EXPECT_EQ(GetDistance(0, 1999, 2000), pairValue(1999, 2000));
    EXPECT_EQ(GetDistance(0, 10, 11), 1);             // both stand for 12
    // 30 stands for 4 and 10 for 12, so the value is 4 * 7 + 12 = 40. Company 1 has no such
    // aliases and gets 10 * 7 + 30 = 100.
    EXPECT_EQ(GetDistance(0, 30, 10), pairValue(4, 12));
    EXPECT_EQ(GetDistance(1, 30, 10), pairValue(10, 30)); // aliases are per company
    // In turn: suburb 0, a code past the side of 2000, a code far beyond it, and a company number
    // too high and one below zero.
    const struct { int comp, s1, s2; } unknown[] = {
        {0, 0, 5}, {0, 5, 2001}, {0, 25001, 5}, {16, 1, 2}, {-1, 1, 2},
    };
    for (const auto &c : unknown)
        EXPECT_EQ(GetDistance(c.comp, c.s1, c.s2), 0) << c.comp << ' ' << c.s1 << ' ' << c.s2;
}

TEST_F(Distances, ASmallGridIsHeldInItsRoundedSide)
{
    download(1001);
    EXPECT_EQ(distances::maxGrid(), 2000);
    // Pairs are placed by the rounded side, so the far end of the grid reads as unknown.
    EXPECT_EQ(GetDistance(0, 1, 2), pairValue(1, 2));
    // With side 2000 this pair falls at index 1873849, far past the 500500 values that arrived.
    EXPECT_EQ(GetDistance(0, 1500, 1600), 0);
}

TEST_F(Distances, AFailedDownloadSaysSoAndLeavesNoGrid)
{
    // A grid of side 0 is an empty reply, which counts as a failed download.
    download(0);
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("failed to load distance")));
    EXPECT_EQ(distances::maxGrid(), 0);
    EXPECT_EQ(GetDistance(0, 1, 2), 0);
}

TEST_F(Distances, LocalFilesPerCompanyAndShortFilesReadAsOne)
{
    __global_regsetting = QStringLiteral("site");
    __global_companycount = 2;
    __global_companyCodes[0] = QStringLiteral("SYD");
    __global_companyCodes[1] = QStringLiteral("MEL");
    // The path is built from the setting and the company code, so the globals must be set first.
    // The call also creates the directory.
    const QString syd = getDistanceGridDirectory(QStringLiteral("SYD"));
    EXPECT_TRUE(syd.endsWith(QStringLiteral("/ZELDespatch/site/SYD")));
    EXPECT_TRUE(QDir(syd).exists());
    writeGrid(QDir(syd).filePath(QStringLiteral("distance")), 100);
    writeGrid(QDir(getDistanceGridDirectory(QStringLiteral("MEL"))).filePath(QStringLiteral("distance")), 100, 1);

    const QString program = QDir::current().filePath(QStringLiteral("ZELDistanceGridUpdate.exe"));
    // An empty file is enough, as the starter set below stands in for running it.
    QFile(program).open(QIODevice::WriteOnly);
    distances::setStarter([](const QString &, const QStringList &) { return true; });
    LaunchDistanceApplication();
    ASSERT_TRUE(distances::localDistances());

    EXPECT_EQ(GetDistance(0, 3, 9), pairValue(3, 9));
    EXPECT_EQ(GetDistance(0, 9, 3), pairValue(3, 9));
    EXPECT_EQ(GetDistance(0, 99, 100), pairValue(99, 100));
    // One value short: the last pair cannot be read and reads as 1.
    EXPECT_EQ(GetDistance(1, 99, 100), 1);
    // The index of this pair depends on the side, so a right answer shows that the short file
    // still counts as side 100.
    EXPECT_EQ(GetDistance(1, 3, 9), pairValue(3, 9));
    EXPECT_EQ(GetDistance(2, 3, 9), 0);   // no file for that company
    EXPECT_EQ(GetDistance(0, 3, 101), 0); // beyond the grid
}

TEST_F(Distances, TheGridProgramStartsOnlyWhenPresentAndTheSupportLoginIsAsked)
{
    QList<QStringList> started;
    distances::setStarter([&](const QString &program, const QStringList &args) {
        started << (QStringList{QFileInfo(program).fileName()} + args);
        return true;
    });
    __global_server_address = QStringLiteral("10.0.0.5");
    __global_zelp_port = QStringLiteral("8990");

    LaunchDistanceApplication();
    EXPECT_FALSE(distances::localDistances());
    EXPECT_TRUE(started.isEmpty());

    QFile(QDir::current().filePath(QStringLiteral("ZELDistanceGridUpdate.exe"))).open(QIODevice::WriteOnly);
    // For an ordinary login the program starts without a question. A setting that is not empty is
    // passed on as a third argument, which tells the two recorded starts apart.
    __global_zelusername = QStringLiteral("despatch");
    LaunchDistanceApplication();
    __global_regsetting = QStringLiteral("2");
    LaunchDistanceApplication();
    EXPECT_TRUE(corvane::test::dialogs().shown().empty());

    __global_zelusername = QStringLiteral("Brelvin");
    // The answer must be queued before the launch that asks. After No nothing is started, so the
    // list below still has two entries, while local distances stay in use.
    corvane::test::dialogs().queueAnswer(platform::DialogAnswer::No);
    LaunchDistanceApplication();
    EXPECT_TRUE(corvane::test::dialogs().wasShown(QStringLiteral("Do you want to run the distance grid update?")));
    EXPECT_TRUE(distances::localDistances());

    const QString exe = QStringLiteral("ZELDistanceGridUpdate.exe");
    EXPECT_EQ(started, (QList<QStringList>{{exe, QStringLiteral("10.0.0.5"), QStringLiteral("8990")},
                                           {exe, QStringLiteral("10.0.0.5"), QStringLiteral("8990"), QStringLiteral("2")}}));
}

TEST_F(Distances, StraightLineDistancesRoundToTheNearestWholeNumber)
{
    addSuburb(0, 1, 0, -33.8688, 151.2093);  // Sydney
    addSuburb(0, 2, 0, -37.8136, 144.9631);  // Melbourne
    addSuburb(0, 3, 1);                        // stands for Sydney
    EXPECT_EQ(GetDistanceLatLon(0, 1, 2), 713);
    EXPECT_EQ(GetDistanceLatLon(0, 2, 1), 713);
    EXPECT_EQ(GetDistanceLatLon(0, 3, 1), 1);
    EXPECT_EQ(GetDistanceLatLon(0, 3, 2), 713);
    EXPECT_EQ(GetDistanceLatLon(0, 1, 9), 0); // unknown suburb
    EXPECT_EQ(GetDistanceLatLon(16, 1, 2), 0);
    EXPECT_EQ(GetDistanceLatLonDriver(0, 2, -33.8688, 151.2093), 713);
    // The position equals that of the suburb 3 stands for. The result is 0 here, not the 1 that
    // two equal suburbs give.
    EXPECT_EQ(GetDistanceLatLonDriver(0, 3, -33.8688, 151.2093), 0);
    EXPECT_EQ(GetDistanceLatLonDriver(0, 9, -33.8688, 151.2093), 0);
    // A position that is not a number gives no distance.
    EXPECT_EQ(GetDistanceLatLonDriver(0, 2, std::nan(""), 151.2093), 0);
    EXPECT_EQ(GetDistanceLatLonDriver(0, 2, -33.8688, std::numeric_limits<double>::infinity()), 0);
    __global_usa = true;
    // The same line in miles: 713 km is about 443.
    EXPECT_EQ(GetDistanceLatLon(0, 1, 2), 443);
}

}
