// The route planner's tours: window rules, order ids, and the import from a
// SQLite file holding the planner's tables, against the development server.
#include "ManifestFixture.h"

#include "devserver/PtvTourFile.h"
#include "manifests/ManifestRequests.h"
#include "manifests/PtvImport.h"
#include "manifests/PtvRules.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Both constants are 7 January 2021, as a job day and as a date. Jobs, order ids and planned times
// must agree on it, or the import would not find the jobs.
constexpr int kPtvDay = 1210107;
const QDate kPtvDate(2021, 1, 7);

QDateTime At(int h, int m)
{
    return QDateTime(kPtvDate, QTime(h, m));
}

TEST(PtvRules, WindowsAreRoundedAndKeptWithinTheDay)
{
    using PtvRules::WindowMode;
    // The values are mins, st, ft, opentime, closetime and the rounding step. With mins above 0
    // the window is that long and lies between opentime and closetime; st and ft play no part in
    // the bounds checked below.
    const WindowMode sized{120, 0, 0, 800, 1800, 60};
    WindowMode sized45 = sized;
    sized45.roundTo = 45;
    // With mins at 0 there are two fixed windows, st to ft and opentime to closetime, and the last
    // value is the cut-off instead of a rounding step. A job planned at 11:29 gets 800 to 1200; at
    // 11:30, the cut-off itself, it gets 1200 to 1800.
    const WindowMode cutoff{0, 800, 1200, 1200, 1800, 1130};
    const WindowMode none{0, 0, 0, 0, 0, 60};
    // Sized windows start at the planned time and both ends round down, in steps counted from
    // midnight. 10:37 to 12:37 becomes 1000 to 1200 by the hour and 1030 to 1200 by 45 minutes.
    // Past the close the window moves back whole: 17:00 to 19:00 becomes 1600 to 1800. With 30
    // minutes, 10:10 and 10:40 would both round to 1000, so the finish is put 30 minutes after the
    // start.
    const struct {
        const char *name;
        QDateTime planned;
        WindowMode mode;
        int dws, dwf;
        bool set;
    } cases[] = {
        {"sized, rounded to the hour", At(10, 37), sized, 1000, 1200, true},
        {"sized, rounded to 45 minutes", At(10, 37), sized45, 1030, 1200, true},
        {"before the day opens", At(7, 10), sized, 800, 1000, true},
        {"past the day's close", At(17, 20), sized, 1600, 1800, true},
        {"just before the cut-off", At(11, 29), cutoff, 800, 1200, true},
        {"at the cut-off", At(11, 30), cutoff, 1200, 1800, true},
        {"no windows", At(10, 37), none, 0, 0, false},
        // A window planned late runs on past midnight: it is moved back inside the day.
        {"planned at 23:30", At(23, 30), sized, 1600, 1800, true},
        {"planned at 23:30, not rounded", At(23, 30), WindowMode{120, 0, 0, 800, 1800, 0}, 1600, 1800, true},
        {"planned at 23:30, the day to midnight", At(23, 30), WindowMode{120, 0, 0, 0, 2359, 60}, 2159, 2359, true},
        {"longer than the day: cut to it", At(10, 37), WindowMode{720, 0, 0, 800, 1800, 60}, 800, 1800, true},
        {"rounding would close it: it keeps its size", At(10, 10), WindowMode{30, 0, 0, 800, 1800, 60}, 1000, 1030, true},
        // Bounds that leave no room set no window (the import refuses them first).
        {"sized, the day ends before it opens", At(10, 37), WindowMode{120, 0, 0, 1800, 800, 60}, 0, 0, false},
        {"sized, a bound past midnight", At(10, 37), WindowMode{120, 0, 0, 800, 2400, 60}, 0, 0, false},
        {"cut-off, the morning window backwards", At(10, 0), WindowMode{0, 1200, 800, 1200, 1800, 1130}, 0, 0, false},
        {"cut-off, no time of day", At(10, 0), WindowMode{0, 800, 1200, 1200, 1875, 1130}, 0, 0, false},
    };
    for (const auto &c : cases) {
        const PtvRules::Window w = PtvRules::DeliveryWindow(c.planned, c.mode);
        EXPECT_EQ(w.dws, c.dws) << c.name;
        EXPECT_EQ(w.dwf, c.dwf) << c.name;
        EXPECT_EQ(w.set, c.set) << c.name;
    }
    // The text names the pair of bounds at fault, and the import shows it after the tour's name,
    // as the refusal test checks. An empty text means the mode can be used.
    EXPECT_EQ(PtvRules::WindowModeProblem(WindowMode{120, 0, 0, 1800, 800, 60}),
              QStringLiteral("the delivery day 1800 to 0800 is no part of a day"));
    EXPECT_EQ(PtvRules::WindowModeProblem(WindowMode{0, 1200, 800, 1200, 1800, 1130}),
              QStringLiteral("the window before the cut-off 1200 to 0800 is no part of a day"));
    EXPECT_EQ(PtvRules::WindowModeProblem(sized), QString());

    // Whenever a job is planned, its window lies within the day's bounds, starts
    // before it finishes and is a time of day at both ends.
    for (const WindowMode &mode : {sized, sized45, cutoff, WindowMode{90, 0, 0, 0, 2359, 0},
                                   WindowMode{600, 0, 0, 900, 1700, 45}, WindowMode{15, 0, 0, 1000, 1030, 60}}) {
        for (int minute = 0; minute < 24 * 60; ++minute) {
            const PtvRules::Window w = PtvRules::DeliveryWindow(At(minute / 60, minute % 60), mode);
            // A cut-off mode may use either window, so its bounds are the earlier start and the
            // later finish: 800 and 1800 for cutoff.
            const int low = mode.mins > 0 ? mode.opentime : std::min(mode.st, mode.opentime);
            const int high = mode.mins > 0 ? mode.closetime : std::max(mode.ft, mode.closetime);
            // The strict dws < dwf also rules out a window of no length, and the % 100 checks
            // catch hhmm sums such as 1060, which are no time of day.
            ASSERT_TRUE(w.set && w.dws < w.dwf && w.dws >= low && w.dwf <= high && w.dwf % 100 < 60 && w.dws % 100 < 60)
                << mode.mins << " minutes within " << mode.opentime << "-" << mode.closetime << ", planned at minute "
                << minute << ": " << w.dws << "-" << w.dwf;
        }
    }

    EXPECT_TRUE(PtvRules::Ignored(QStringLiteral("trk"), {QStringLiteral("TRK"), QStringLiteral("RTS")}));
    EXPECT_FALSE(PtvRules::Ignored(QStringLiteral("STD"), {QStringLiteral("TRK")}));
}

TEST(PtvRules, OrderIdsNameAJobAndItsDay)
{
    // An id is a prefix, which may be empty, then the job number and the day as yyyymmdd. The day
    // less 19000000 is the job day: 20210107 gives 1210107. The job number may go up to
    // 2147483647, the largest 32-bit int, and one more is refused.
    const struct {
        const char *id;
        bool read;
        int book, jobDay;
        bool refused = false; // whole numbers that name no job and day
    } cases[] = {
        {"CVC_12345_20210107", true, 12345, 1210107},
        {"_12345_20210107", true, 12345, 1210107},
        {"12345_20210107", false, 0, 0},  // one "_": no prefix
        {"CVC_12a45_20210107", false, 0, 0},
        {"CVC_12345_2021-01-07", false, 0, 0},
        {"CVC_12345_20210107_2", false, 0, 0},
        {"", false, 0, 0},
        {"CVC_2147483647_20991231", true, 2147483647, 1991231},
        {"P_1_-2147483648", false, 0, 0, true},
        {"P_-5_20210107", false, 0, 0, true},
        {"P_0_20210107", false, 0, 0, true},
        {"P_2147483648_20210107", false, 0, 0, true},
        {"P_1_99999999999999999999", false, 0, 0, true},
        {"P_1_20211301", false, 0, 0, true},
        {"P_1_20210230", false, 0, 0, true},
        {"P_1_19001231", false, 0, 0, true}, // job day 0 is no day
        {"P_1_0", false, 0, 0, true},
    };
    for (const auto &c : cases) {
        QString problem;
        const auto id = PtvRules::ParseOrderId(QString::fromLatin1(c.id), &problem);
        ASSERT_EQ(id.has_value(), c.read) << c.id;
        // Two kinds of failure are kept apart. An id of another shape, such as CVC_12a45_20210107,
        // gives no value and no problem text; one of whole numbers that cannot be a job and day,
        // such as P_0_20210107, also sets the problem.
        EXPECT_EQ(problem.isEmpty(), !c.refused) << c.id;
        if (id) {
            EXPECT_EQ(id->book, c.book) << c.id;
            EXPECT_EQ(id->jobDay, c.jobDay) << c.id;
        }
    }
}

// Each test starts from a planner file with two new tours and one already imported, and adds three
// jobs to the development server. ImportPTV reads the file and calls hooks.choose, which records
// the rows in offered and answers from chosenOptions and chosenTours; manifestCreated records the
// names of new manifests.
class PtvImportTest : public ManifestServerTest {
protected:
    void SetUp() override
    {
        ManifestServerTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("planner.sqlite"));
        connection.sqlDriver = QStringLiteral("QSQLITE");
        connection.database = file;
        addJob(501, kPtvDay, QStringLiteral("serv=\"STD\""));
        addJob(502, kPtvDay, QStringLiteral("serv=\"trk\""));
        addJob(503, kPtvDay);

        devserver::PtvTour north;
        north.reference = QStringLiteral("EXP'1"); // a quote cannot change a statement
        north.name = QStringLiteral("NORTH AM");
        north.start = At(7, 0);
        north.drivers = {QStringLiteral("Sam"), QStringLiteral("Lee")}; // two resources, one tour
        north.vehicle = QStringLiteral("VAN3");
        north.driveFactor = QStringLiteral("1.2");
        // The first and third stops lie on either side of the 11:30 cut-off. The middle one names
        // a job the server does not have, so places 1 and 3 must become 0 and 1 on the manifest. A
        // drive time and distance of -1 are left out of the request.
        north.stops = {{QStringLiteral("CVC_502_20210107"), At(11, 29), -33.5, 151.25, 600, 12500, 10, QStringLiteral("0.5"), QString()},
                       {QStringLiteral("CVC_999_20210107"), At(11, 40), 0, 0, -1, -1, 5, {}, {}}, // not in the list
                       {QStringLiteral("CVC_501_20210107"), At(11, 30), -33.6, 151.3, -1, -1, 15, {}, QStringLiteral("30")}};
        devserver::PtvTour south;
        south.reference = QStringLiteral("EXP-2");
        south.name = QStringLiteral("SOUTH PM");
        south.start = At(12, 0);
        south.stops = {{QStringLiteral("CVC_503_20210107"), At(13, 0), 0, 0, -1, -1, 5, {}, {}}};
        // Copied from south, so it differs just in reference and process code. Code 50 marks an
        // imported tour and 20 a new one, so this one must not be offered.
        devserver::PtvTour done = south;
        done.reference = QStringLiteral("EXP-0");
        done.processCode = QStringLiteral("50");
        QString error;
        ASSERT_TRUE(devserver::WritePtvTours(file, {north, south, done}, &error)) << qPrintable(error);
        tours.north = north;

        hooks.manifestCreated = [this](tman &&m) { created << m.manDescription; };
        // Makes the user's choice. The lambda reads the members when it is called, so options or
        // rows set after SetUp still count. Returning true lets the import go on.
        hooks.choose = [this](QList<TPTV> &tours, PtvImportOptions &options, QList<int> &chosen) {
            offered = tours;
            options = chosenOptions;
            chosen = chosenTours;
            return true;
        };
        chosenOptions.mode = PtvRules::WindowMode{0, 800, 1200, 1200, 1800, 1130};
        chosenOptions.ignoreServices = QStringLiteral("TRK,RTS");
    }

    QString ptvRequest() const { return lastRequest(); }

    QTemporaryDir dir;
    QString file;
    PtvConnection connection;
    PtvImportHooks hooks;
    PtvImportOptions chosenOptions;
    QList<int> chosenTours{0};
    QList<TPTV> offered;
    QStringList created;
    struct {
        devserver::PtvTour north;
    } tours;
};

TEST_F(PtvImportTest, ATourBecomesAManifestOfTheListedJobsInPlannedOrder)
{
    __global_ptvstate = QString();
    ImportPTV(connection, hooks);

    // Each new tour once per resource, under its driver; imported tours not at all.
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[0].ptvid, QStringLiteral("EXP'1"));
    EXPECT_EQ(offered[1].ptvid, QStringLiteral("EXP'1"));
    // The two rows of one tour may come in either order, so the names are sorted before the
    // comparison.
    QStringList drivers{offered[0].ptvdriver, offered[1].ptvdriver};
    drivers.sort();
    EXPECT_EQ(drivers, (QStringList{QStringLiteral("Lee"), QStringLiteral("Sam")}));
    EXPECT_EQ(offered[1].ptvdate, At(7, 0));
    EXPECT_EQ(offered[2].ptvid, QStringLiteral("EXP-2"));
    EXPECT_EQ(PtvRules::ImportName(offered[0].ptvname, QStringLiteral("Sam")), QStringLiteral("NORTH AM Sam"));
    EXPECT_EQ(created, QStringList{QStringLiteral("NORTH AM")});
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList());

    // The server gives out the number, so the newest id is read back and put into the expected
    // request; one arg fills both %1.
    const int manid = manifests.manifestIds().last();
    // ptvseq keeps the planner's 1 and 3, while manifestseq closes the gap with 0 and 1. Job 502
    // has no dws or dwf because its service "trk" matches the ignored TRK. The distance goes out
    // divided by 1000: 12500 becomes 12.5.
    EXPECT_EQ(ptvRequest(),
              QStringLiteral("ptv command=createmanifest "
                             "[job book=502 bday=07012021 routed_eta_time=2021-01-07 11:29:00 stopid=0 servarea=1 "
                             "optr=anna manifestid=%1 manifestseq=0 lat=-33.5 lon=151.25 handling=10 ptvseq=1 "
                             "ptvdrivetime=600 ptvdistance=12.5 ptvvolume=0.5 ptvvehicle=VAN3 ptvmanifest=NORTH AM "
                             "ptvdrivefactor=1.2] "
                             "[job book=501 bday=07012021 routed_eta_time=2021-01-07 11:30:00 stopid=0 servarea=1 "
                             "dws=1200 dwf=1800 optr=anna manifestid=%1 manifestseq=1 lat=-33.6 lon=151.3 handling=15 "
                             "ptvseq=3 ptvweight=30 ptvvehicle=VAN3 ptvmanifest=NORTH AM ptvdrivefactor=1.2]")
                  .arg(manid));
    EXPECT_TRUE(cachedJob(501, kPtvDay, [&](const TListJob &j) { return j.manid == manid && j.manseq == 1 && j.mandws == 1200; }));
    EXPECT_TRUE(cachedJob(502, kPtvDay, [&](const TListJob &j) { return j.manid == manid && j.manseq == 0 && j.mandws == 0; }));
    EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("EXP'1")), QStringLiteral("50"));
    EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("EXP-2")), QStringLiteral("20"));

    // Imported tours are no longer offered.
    ImportPTV(connection, hooks);
    // The choice is again row 0, which is now EXP-2; offered was recorded before that tour's own
    // import.
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].ptvid, QStringLiteral("EXP-2"));
}

// Both drivers' rows of one tour chosen: its jobs make one manifest, under
// the first row's name; the second is said and not imported.
TEST_F(PtvImportTest, ATourChosenForTwoDriversIsImportedOnce)
{
    __global_ptvstate = QString();
    chosenTours = {0, 1};
    // This hook adds the drivers to the names before it copies the rows, so offered has the names
    // that the manifest and the message are expected to use.
    hooks.choose = [this](QList<TPTV> &tours, PtvImportOptions &options, QList<int> &chosen) {
        for (TPTV &t : tours)
            t.ptvname = PtvRules::ImportName(t.ptvname, t.ptvdriver);
        offered = tours;
        options = chosenOptions;
        chosen = chosenTours;
        return true;
    };
    ImportPTV(connection, hooks);
    ASSERT_GE(offered.size(), 2);
    EXPECT_EQ(created, QStringList{offered[0].ptvname});
    EXPECT_EQ(corvane::test::dialogs().shownTexts(),
              QStringList{QStringLiteral("%1 was not imported: its tour's jobs are on the manifest %2.")
                              .arg(offered[1].ptvname, offered[0].ptvname)});
    EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("EXP'1")), QStringLiteral("50"));
}

TEST_F(PtvImportTest, OnlyToursOfTheSitesStateAreOffered)
{
    __global_ptvstate = QStringLiteral("PM");
    chosenTours.clear();
    ImportPTV(connection, hooks);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].ptvname, QStringLiteral("SOUTH PM"));
    __global_ptvstate = QStringLiteral("pm"); // the same case only
    ImportPTV(connection, hooks);
    // offered still held one row from the first import, so it is empty here because the hook was
    // called again with an empty list.
    EXPECT_TRUE(offered.isEmpty());
}

TEST_F(PtvImportTest, ARefusedImportOrAnSqlErrorLeavesTheTourNew)
{
    // The server refuses the jobs: the tour stays new.
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("ptv"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<ptv STATUS=\"FAILED\" REASON=\"Jobs locked\"/>"));
    });
    ImportPTV(connection, hooks);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Failed to import tour NORTH AM Jobs locked")});
    EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("EXP'1")), QStringLiteral("20"));

    // The tables break between the listing and the import: no manifest, no
    // mark, and the connection free for the next request.
    manifests.install(server);
    corvane::test::dialogs().clear();
    created.clear();
    // hooks.choose runs after the tours are listed and before their stops are read, which makes it
    // the place to drop the stop table. The second connection needs its own name, as addDatabase
    // replaces one of the same name.
    hooks.choose = [this](QList<TPTV> &, PtvImportOptions &, QList<int> &chosen) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("breaker"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE ETPS_TOUR_STOP"));
        db.close();
        // Rows 0 and 2 belong to different tours. The first failure must not stop the second tour
        // from being tried, so two messages are expected.
        chosen = {0, 2};
        return true;
    };
    ImportPTV(connection, hooks);
    // Done after the hook has returned, when its QSqlDatabase is gone; Qt warns about a connection
    // removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("breaker"));
    const QStringList shown = corvane::test::dialogs().shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Failed to read tour NORTH AM from the SQL Database")));
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("EXP'1")), QStringLiteral("20"));
    EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("EXP-2")), QStringLiteral("20"));
    // A failed read must not leave the connection held: it is not busy, and a real request still
    // gets through.
    EXPECT_FALSE(zelp.busy());
    EXPECT_TRUE(ManifestRequests::ListActive().accepted);
}

// Figures no planner gives, order ids that name no job, and window bounds
// that leave no room refuse the whole tour by name: no manifest, nothing
// sent, and the tour stays new.
TEST_F(PtvImportTest, ATourWithOutOfRangeFiguresIsRefusedByName)
{
    const QString refused = QStringLiteral("Tour NORTH AM cannot be imported: ");
    // One fault per case, so the message can be matched whole. 60020210107 is past 2147483647, the
    // largest 32-bit int. P_1_-2147483648 replaces the id of the unlisted job: that stop was
    // merely left out before, but a bad id refuses the tour. "SELECT 1" changes nothing, so in the
    // last case the mode alone is at fault.
    const struct {
        const char *what;
        const char *change; // run on the planner's file
        PtvRules::WindowMode mode;
        QString message;
    } cases[] = {
        {"a driving period past the integer range",
         "UPDATE ETPS_TOUR_STOP SET ETPS_DRIVING_PERIOD = 60020210107 WHERE ETPS_TOURPOINT_SEQUENCE = 1",
         chosenOptions.mode,
         refused + QStringLiteral("ETPS_DRIVING_PERIOD 60020210107 of order \"CVC_502_20210107\" is out of range")},
        {"a distance of 1e12", "UPDATE ETPS_TOUR_STOP SET ETPS_PRED_DISTANCE = 1e12 WHERE ETPS_TOURPOINT_SEQUENCE = 3",
         chosenOptions.mode,
         refused + QStringLiteral("ETPS_PRED_DISTANCE 1000000000000 of order \"CVC_501_20210107\" is out of range")},
        {"a negative service period", "UPDATE ETPS_TOUR_STOP SET ETPS_SERVICE_PERIOD = -3 WHERE ETPS_TOURPOINT_SEQUENCE = 3",
         chosenOptions.mode,
         refused + QStringLiteral("ETPS_SERVICE_PERIOD -3 of order \"CVC_501_20210107\" is out of range")},
        {"a latitude off the globe", "UPDATE ETPS_TOUR_STOP SET ETPS_LATITUDE = 1e12 WHERE ETPS_TOURPOINT_SEQUENCE = 1",
         chosenOptions.mode,
         refused + QStringLiteral("ETPS_LATITUDE %1 of order \"CVC_502_20210107\" is out of range")
                       .arg(QVariant(1e12).toString())},
        {"an order id of a negative day",
         "UPDATE ETPA_TOUR_ACTIONPOINT SET ETPA_ORDER_EXTID1 = 'P_1_-2147483648' WHERE ETPA_ORDER_EXTID1 = 'CVC_999_20210107'",
         chosenOptions.mode, refused + QStringLiteral("the order id \"P_1_-2147483648\" names no job and day")},
        {"an order id of a negative job",
         "UPDATE ETPA_TOUR_ACTIONPOINT SET ETPA_ORDER_EXTID1 = 'P_-501_20210107' WHERE ETPA_ORDER_EXTID1 = 'CVC_501_20210107'",
         chosenOptions.mode, refused + QStringLiteral("the order id \"P_-501_20210107\" names no job and day")},
        {"a planned start that does not read",
         "UPDATE ETPA_TOUR_ACTIONPOINT SET ETPA_START_SERVICE_TIME = 'soon' WHERE ETPA_ORDER_EXTID1 = 'CVC_501_20210107'",
         chosenOptions.mode, refused + QStringLiteral("the planned start of order \"CVC_501_20210107\" is no date and time")},
        {"window bounds backwards", "SELECT 1", PtvRules::WindowMode{120, 0, 0, 1800, 800, 60},
         refused + QStringLiteral("the delivery day 1800 to 0800 is no part of a day")},
    };
    for (const auto &c : cases) {
        QString error;
        // The previous case's change is still in the file, so each case starts from a new one. It
        // has just the north tour, whose first row is the one chosen.
        ASSERT_TRUE(QFile::remove(file) && devserver::WritePtvTours(file, {tours.north}, &error)) << qPrintable(error);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("changer"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery change(db);
            ASSERT_TRUE(change.exec(QString::fromLatin1(c.change))) << c.what;
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("changer"));
        corvane::test::dialogs().clear();
        created.clear();
        // Counted just before the import, so a request sent by it would show as a difference.
        const qsizetype requests = server.received().size();
        // The hook copies chosenOptions when it is called, so this sets the mode for the import
        // below.
        chosenOptions.mode = c.mode;
        ImportPTV(connection, hooks);
        EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{c.message}) << c.what;
        EXPECT_TRUE(created.isEmpty()) << c.what;
        EXPECT_EQ(server.received().size(), requests) << c.what << ": nothing sent";
        EXPECT_EQ(devserver::PtvProcessCode(file, QStringLiteral("EXP'1")), QStringLiteral("20")) << c.what;
    }
}

TEST_F(PtvImportTest, AMissingDatabaseIsReportedAndNothingIsOffered)
{
    // SQLite creates a missing file when it opens one, so the path needs a missing folder for the
    // connection to fail.
    connection.database = dir.filePath(QStringLiteral("missing/none.sqlite"));
    ImportPTV(connection, hooks);
    EXPECT_EQ(corvane::test::dialogs().shownTexts(), QStringList{QStringLiteral("Failed to connect to the SQL Database")});
    EXPECT_TRUE(offered.isEmpty());
}

TEST(PtvConnection, OdbcValuesAreBracedSoTheyCannotAddKeys)
{
    PtvConnection c;
    c.odbcDriver = QStringLiteral("FreeTDS");
    c.server = QStringLiteral("sql01");
    c.database = QStringLiteral("PTV");
    c.user = QStringLiteral("reader");
    c.password = QStringLiteral("p;w}d");
    // Braces keep the ";" within the password, and a "}" in a value is doubled so that it does not
    // end the braces: p;w}d becomes {p;w}}d}. With no port in the server name, 1433 is used.
    EXPECT_EQ(c.OdbcConnectionString(),
              QStringLiteral("DRIVER={FreeTDS};SERVER={sql01};PORT={1433};DATABASE={PTV};UID={reader};PWD={p;w}}d};"));
    c.server = QStringLiteral("sql01,14330");
    EXPECT_TRUE(c.OdbcConnectionString().contains(QStringLiteral("SERVER={sql01};PORT={14330};")));
    // A server name with an instance after the backslash gets no PORT, not even 1433.
    c.server = QStringLiteral("sql01\\PTV");
    EXPECT_FALSE(c.OdbcConnectionString().contains(QStringLiteral("PORT")));
}

}
