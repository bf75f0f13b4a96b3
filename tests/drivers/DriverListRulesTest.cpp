// The driver list's rules: which drivers it shows, their order in each view,
// their pictures and texts, and the layout of the grouped and detailed views.
#include "drivers/DriverFixtures.h"
#include "support/TestMain.h"

#include "drivers/DriverListRules.h"
#include "link/LayoutOptions.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace corvane::test;
using namespace driverlist;

// Calls the list's sorting, picture, caption, layout and gathering functions directly on small
// driver records and compares the plain values they return. Most tests walk a table of cases whose
// "what" text is printed on failure, so a case can be added without new code. Records come from
// AddDriver where the function works on registered drivers, and are built locally where it takes a
// record as an argument. "Today" is passed in as the date of Noon() or read from the clock, which
// is why SetUp fixes the clock before a test body runs.
class DriverListRulesTest : public ::testing::Test {
protected:
    void SetUp() override { FixClock(); }
    void TearDown() override { SetLocalClockForTest(QDateTime()); }

    // Takes the vector by value, so SortDrivers reorders a copy and the caller's sequence stays as
    // built. The result is the display numbers, which lets a case state its expected order as
    // text. This method's name hides the enum of the same name inside the fixture and its tests,
    // so the parameter type has to be written driverlist::Order.
    static QStringList Order(std::vector<TdriverDetails *> drivers, driverlist::Order order, bool vacantFirst,
                             const std::map<int, int> &allocated = {})
    {
        // Stands in for the allocated counter: a driver number missing from the map counts as 0,
        // so a case names just the drivers with allocated work.
        SortDrivers(drivers, order, vacantFirst, Noon().date(), [&](int drno) {
            const auto it = allocated.find(drno);
            return it == allocated.end() ? 0 : it->second;
        });
        QStringList out;
        for (const TdriverDetails *d : drivers)
            out << d->despno;
        return out;
    }
};

TEST_F(DriverListRulesTest, SortOrdersAndTheirTieBreak)
{
    struct Case {
        const char *what;
        // A function, not a finished vector, so that a case's drivers are made after the reset in
        // the loop below. Built inside the table, the drivers of all cases would exist before the
        // first one ran.
        std::function<std::vector<TdriverDetails *>()> drivers;
        driverlist::Order order;
        bool vacantFirst;
        std::map<int, int> allocated;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"equal jobs stand by number, a text display number by text so 10A comes before 9",
         [] {
             // Drivers 1 to 3 tie on 2 jobs. "9" and "12" compare as numbers, while "10A" meets
             // both as text: "10A" < "12" and "10A" < "9". That gives 10A, 9, 12, and then 3 with
             // its 5 jobs.
             TdriverDetails *a = AddDriver(1, QStringLiteral("9")), *b = AddDriver(2, QStringLiteral("10A")),
                            *c = AddDriver(3, QStringLiteral("12")), *d = AddDriver(4, QStringLiteral("3"));
             a->drJobs = b->drJobs = c->drJobs = 2;
             d->drJobs = 5;
             return std::vector<TdriverDetails *>{a, b, c, d};
         },
         Order::Jobs, false, {}, {"10A", "9", "12", "3"}},
        {"jobs reversed keeps the tie-break's direction",
         [] {
             TdriverDetails *a = AddDriver(11), *b = AddDriver(12), *c = AddDriver(13);
             // Drivers 11 and 13 tie on 1 job and are handed over with 13 first. Expecting 12, 11,
             // 13 shows that the reversal applies to the job count alone; sorting upwards and
             // flipping the whole list would put 13 before 11.
             a->drJobs = 1, b->drJobs = 4, c->drJobs = 1;
             return std::vector<TdriverDetails *>{c, a, b};
         },
         Order::JobsReverse, false, {}, {"12", "11", "13"}},
        {"earnings both ways",
         [] {
             TdriverDetails *a = AddDriver(21), *b = AddDriver(22), *c = AddDriver(23);
             a->drPay = Currency::fromUnits(50), b->drPay = Currency::fromUnits(10), c->drPay = Currency::fromUnits(30);
             return std::vector<TdriverDetails *>{a, b, c};
         },
         Order::Earnings, false, {}, {"22", "23", "21"}},
        {"earnings reversed",
         [] {
             TdriverDetails *a = AddDriver(31), *b = AddDriver(32);
             a->drPay = Currency::fromUnits(5), b->drPay = Currency::fromUnits(9);
             return std::vector<TdriverDetails *>{a, b};
         },
         Order::EarningsReverse, false, {}, {"32", "31"}},
        {"vacant first: free drivers longest waiting first, an unknown update time last of them, then the busy",
         [] {
             // Driver 45 has the oldest update, 7:00, and would lead if he were free, but his
             // allocated counter of 1 puts him among the busy although drJobs is not set. The free
             // ones follow as 8:00, 9:30, unknown; the busy, 41 and 45, stand by number.
             TdriverDetails *busy = AddDriver(41), *late = AddDriver(42), *early = AddDriver(43), *never = AddDriver(44),
                            *allocated = AddDriver(45);
             busy->drJobs = 1;
             late->drUpdated = At(9, 30);
             early->drUpdated = At(8, 0);
             never->drUpdated = QDateTime();
             allocated->drUpdated = At(7, 0);
             return std::vector<TdriverDetails *>{busy, never, late, early, allocated};
         },
         Order::Number, true, {{45, 1}}, {"43", "42", "44", "41", "45"}},
        {"a text display number stands by text against a number too, without regard to case",
         [] {
             // "b2" before "C1" is the pair that tests case: by character code the capital C would
             // come first.
             TdriverDetails *a = AddDriver(71, QStringLiteral("C1")), *b = AddDriver(72, QStringLiteral("b2")),
                            *c = AddDriver(73, QStringLiteral("9")), *d = AddDriver(74, QStringLiteral("A1"));
             return std::vector<TdriverDetails *>{a, b, c, d};
         },
         Order::Number, false, {}, {"9", "A1", "b2", "C1"}},
        {"number order alone ignores the work",
         [] {
             TdriverDetails *a = AddDriver(52), *b = AddDriver(51);
             a->drJobs = 0, b->drJobs = 3;
             return std::vector<TdriverDetails *>{a, b};
         },
         Order::Number, false, {}, {"51", "52"}},
        {"vehicle classes by their display position",
         [] {
             // The vehicle table ends with an empty entry. The position array is offset by one
             // from it: CAR is element 0 of the table and has its position in slot 1.
             __global_vehicles = {{QStringLiteral("CAR"), QStringLiteral("Car")}, {QStringLiteral("VAN"), QStringLiteral("Van")},
                                  TVehicle()};
             __global_quick_vehicle.fill(0);
             __global_quick_vehicle[1] = 2; // CAR
             __global_quick_vehicle[2] = 1; // VAN
             // VAN has position 1 and CAR position 2, so van 62 precedes the cars, and "van" has
             // to match "VAN". Driver 63 has no class and comes before both. Cars 60 and 61 tie
             // and fall back to their numbers, although 61 is handed over first.
             TdriverDetails *car = AddDriver(61), *van = AddDriver(62), *none = AddDriver(63), *car2 = AddDriver(60);
             car->drclass = car2->drclass = QStringLiteral("CAR");
             van->drclass = QStringLiteral("van");
             return std::vector<TdriverDetails *>{car, van, none, car2};
         },
         Order::VehicleClass, false, {}, {"63", "62", "60", "61"}},
    };
    for (const Case &c : cases) {
        // Drivers are registered in shared state, so it is reset before the next case adds its
        // own.
        ResetDriverListHandler();
        EXPECT_EQ(Order(c.drivers(), c.order, c.vacantFirst, c.allocated), c.expected) << c.what;
    }

    // The chosen sort order counts in the list view. The detailed view falls back to number order,
    // and the grouped view sorts by vehicle class unless the last argument is true, when it too
    // goes by number.
    EXPECT_EQ(OrderFor(View::Detailed, ByJobs, false), Order::Number);
    EXPECT_EQ(OrderFor(View::List, ByEarningsReverse, false), Order::EarningsReverse);
    EXPECT_EQ(OrderFor(View::Grouped, ByJobs, false), Order::VehicleClass);
    EXPECT_EQ(OrderFor(View::Grouped, ByJobs, true), Order::Number);
}

// A comparison that runs in a circle breaks the strict weak ordering std::sort requires, and the
// behaviour is then undefined. No single result is right for such input, so the test asks that the
// call returns with the number of entries unchanged.
TEST_F(DriverListRulesTest, DisplayNumbersThatDefeatAStrictOrderStillSortSafely)
{
    // "2" < "10" by number, "10" < "1X" and "1X" < "2" by text: no order fits.
    std::vector<TdriverDetails *> drivers;
    const QStringList numbers = {"2", "10", "1X", "B7", "0", "", "7", "1X"};
    // The eight texts repeat, and every third driver gets an "A" appended, which mixes numbers,
    // texts, duplicates and an empty display number over 200 entries.
    for (int i = 0; i < 200; ++i)
        drivers.push_back(AddDriver(100 + i, numbers[i % numbers.size()] + (i % 3 ? QString() : QStringLiteral("A"))));
    // The counter argument is left empty, so with vacant first switched off the sort has to manage
    // without it.
    SortDrivers(drivers, Order::Jobs, false, Noon().date(), {});
    EXPECT_EQ(drivers.size(), 200u);
}

TEST_F(DriverListRulesTest, StatePictures)
{
    struct Case {
        const char *what;
        bool prealloc;
        // p is the preallocated count and a the allocated count, passed to the function in that
        // order. jobs and multi go into the record instead.
        int state, jobs, multi, p, a;
        int expected;
    };
    // The picture numbers mean different things in the two modes: 4 is a free driver with
    // preallocations shown and a logged off one without. The expected values with preallocations
    // fit a sum: 0 for no work, 1 allocated only, 2 both, 3 preallocated only, plus 4 unless
    // logged off. Preallocated only while on duty is thus 3 + 4 = 7. Without preallocations,
    // drJobs, drMulti or the allocated counter each suffice for picture 3, but holding and logged
    // off take precedence over work.
    const Case cases[] = {
        {"2 allocated and 1 preallocated, logged on, with preallocations", true, dsLoggedon, 2, 0, 1, 2, 6},
        {"the same without", false, dsLoggedon, 2, 0, 1, 2, 3},
        {"logged off without work", true, dsLoggedOff, 0, 0, 0, 0, 0},
        {"logged off with allocated work only", true, dsLoggedOff, 1, 0, 0, 1, 1},
        {"preallocated only", true, dsClear, 0, 0, 2, 0, 7},
        {"free, with preallocations shown", true, dsClear, 0, 0, 0, 0, 4},
        {"no state", false, -1, 3, 0, 0, 3, 0},
        {"logged off", false, dsLoggedOff, 3, 0, 0, 3, 4},
        {"holding without work", false, dsHolding, 0, 0, 0, 0, 1},
        {"holding with work", false, dsHolding, 2, 0, 0, 2, 1},
        {"shared work only", false, dsClear, 0, 1, 0, 0, 3},
        {"allocated counter only", false, dsClear, 0, 0, 0, 1, 3},
        {"free", false, dsClear, 0, 0, 1, 0, 5},
    };
    for (const Case &c : cases) {
        TdriverDetails d;
        d.drloggedon = c.state;
        d.drJobs = c.jobs;
        d.drMulti = c.multi;
        EXPECT_EQ(GetImageIndexFromDriver(c.prealloc, d, c.p, c.a), c.expected) << c.what;
    }
}

TEST_F(DriverListRulesTest, ButtonCaptions)
{
    TdriverDetails d;
    d.despno = QStringLiteral("42");
    d.drname = QStringLiteral("Josephine Bartholomew-Smith");
    d.drfromsub = QStringLiteral("Parramatta");
    d.drgpslocation = QStringLiteral("Granville");
    d.drtosub = QStringLiteral("Strathfield South");
    d.drtostate = QStringLiteral("NSW");
    struct Case {
        const char *what;
        // Filled by position, so the order of its fields matters here: name, second line, state
        // headed to, destination suburb, GPS suburb. With the second line on and no source chosen,
        // it shows drfromsub.
        CaptionOptions o;
        std::function<void(TdriverDetails &)> set;
        QString expected;
    };
    // The name is cut to 15 characters: "Josephine " is 10, leaving "Barth". The second line is
    // cut to 15 beside a name and to 5 without one, so "Granville" becomes "Granv". The dash for
    // an empty line is indented only when the name is off.
    const std::vector<Case> cases = {
        {"number alone", {}, {}, "42"},
        {"number and name", {true}, {}, "42    Josephine Barth"},
        {"name and the state headed to", {true, true, true}, {}, "42    Josephine Barth\nNSW"},
        {"destination suburb cut to 15", {true, true, false, true}, {}, "42    Josephine Barth\nStrathfield Sou"},
        {"GPS suburb without the name cut to 5", {false, true, false, false, true}, {}, "42\nGranv"},
        {"no GPS suburb: where he is", {false, true, false, false, true}, [](TdriverDetails &x) { x.drgpslocation.clear(); },
         "42\nParra"},
        {"an empty second line with the name", {true, true}, [](TdriverDetails &x) { x.drfromsub.clear(); },
         "42    Josephine Barth\n-"},
        {"an empty second line without", {false, true}, [](TdriverDetails &x) { x.drfromsub.clear(); }, "42\n  -"},
    };
    for (const Case &c : cases) {
        TdriverDetails x = d;
        // Cases without a change leave set empty, and calling an empty std::function throws.
        if (c.set)
            c.set(x);
        EXPECT_EQ(GetDriverButtonCaption(x, c.o), c.expected) << c.what;
    }
}

TEST_F(DriverListRulesTest, DetailedCells)
{
    // The base record was updated today at 9:55 and has both suburbs and a GPS suburb, so a case
    // differs from it just by the field under test.
    const auto make = [](int state, int jobs) {
        TdriverDetails d;
        d.drno = QStringLiteral("0042");
        d.drNumber = 42;
        d.despno = QStringLiteral("42");
        d.drloggedon = state;
        d.drJobs = jobs;
        d.drfromsub = QStringLiteral("Parramatta");
        d.drtosub = QStringLiteral("Strathfield");
        d.drgpslocation = QStringLiteral("Granville North");
        d.drUpdated = At(9, 55);
        return d;
    };
    struct Case {
        const char *what;
        TdriverDetails d;
        int allocated;
        bool gps;
        DetailedCell::Line line;
        QString left, right, centre;
    };
    TdriverDetails heading = make(dsHeadingTo, 1);
    heading.drFromSubAbbrev = QStringLiteral("PMTA");
    TdriverDetails yesterday = make(dsClear, 0);
    // 17:00 the day before is only 19 hours before noon, yet the suburb is replaced by dashes: the
    // calendar date decides, not the time elapsed.
    yesterday.drUpdated = At(17, 0, -1);
    TdriverDetails unknown = make(dsClear, 0);
    unknown.drfromsub = QStringLiteral("unknown suburb");
    TdriverDetails working = make(dsPickup, 2);
    // An abbreviation is shown in place of the suburb cut to 5 characters: "STR" here, against
    // "Strat" in the case that has none.
    working.drToSubAbbrev = QStringLiteral("STR");
    TdriverDetails nowhere = make(dsPickup, 1);
    // The two sides treat a missing suburb differently: dashes for where he is, an empty text for
    // where he is going.
    nowhere.drfromsub.clear();
    nowhere.drtosub.clear();
    const std::vector<Case> cases = {
        {"heading to: arrow and abbreviated origin", heading, 0, false, DetailedCell::Line::HeadingTo, ">>>", "PMTA", ""},
        {"free: where he is, 11 characters", make(dsClear, 0), 0, false, DetailedCell::Line::Free, "", "", "Parramatta"},
        {"free with the GPS suburb", make(dsClear, 0), 0, true, DetailedCell::Line::Free, "", "", "Granville N"},
        {"free but last updated yesterday", yesterday, 0, false, DetailedCell::Line::Free, "", "", "-----"},
        {"free somewhere unknown", unknown, 0, false, DetailedCell::Line::Free, "", "", "-----"},
        {"allocated counter makes him working", make(dsClear, 0), 1, false, DetailedCell::Line::Working, "Parra", "Strat", ""},
        {"working: from and abbreviated to", working, 0, false, DetailedCell::Line::Working, "Parra", "STR", ""},
        {"working with the GPS suburb", working, 0, true, DetailedCell::Line::Working, "Granv", "STR", ""},
        {"working nowhere known", nowhere, 0, false, DetailedCell::Line::Working, "-----", "", ""},
    };
    for (const Case &c : cases) {
        const DetailedCell cell = DetailedCellText(c.d, c.allocated, c.gps, Noon().date());
        EXPECT_EQ(cell.number, "42") << c.what;
        EXPECT_EQ(cell.line, c.line) << c.what;
        EXPECT_EQ(cell.left, c.left) << c.what;
        EXPECT_EQ(cell.right, c.right) << c.what;
        EXPECT_EQ(cell.centre, c.centre) << c.what;
    }
    // When the display number merely repeats the zero-padded drno, the cell shows the plain
    // number, 42 instead of 0042.
    TdriverDetails same = make(dsClear, 0);
    same.despno = QStringLiteral("0042");
    EXPECT_EQ(DetailedCellText(same, 0, false, Noon().date()).number, "42") << "a display number equal to the number text";
}

TEST_F(DriverListRulesTest, ListColumnsInBothSets)
{
    TdriverDetails d;
    d.drNumber = 7;
    d.despno = QStringLiteral("B7");
    d.drname = QStringLiteral("Ann Lee");
    d.drJobs = 3;
    d.drPay = Currency::fromUnits(120);
    d.drCharge = Currency::fromUnits(40);
    d.drWeeklyCustCharge = Currency::fromUnits(200);
    d.drgpslocation = QStringLiteral("Ryde");
    d.drclass = QStringLiteral("VAN");
    // Hours are kept in a Currency with two decimals, so 1250 cents reads as 12.50 hours.
    d.drPHours = Currency::fromCents(1250);
    d.drPCharge = Currency::fromUnits(300);
    d.drPPay = Currency::fromUnits(150);
    d.drMinPay = Currency::fromUnits(100);
    d.drDailyRate = Currency::fromUnits(20);
    QStringList earnings, names, topUps;
    // The first flag selects the earnings set, the second the top-up. Without earnings, column 2
    // holds the name and the last three columns have neither heading nor text, which leaves a bare
    // "=".
    for (int c = 0; c < ListColumns; ++c) {
        earnings << ListHeaderText(c, true, false) + QLatin1Char('=') + ListCellText(d, c, true, false);
        names << ListHeaderText(c, false, false) + QLatin1Char('=') + ListCellText(d, c, false, false);
    }
    EXPECT_EQ(earnings, (QStringList{"DrNo=B7", "Jobs=3", "Earnings=" + PrintDollar(Currency::fromUnits(120)),
                                     "Suburb=Ryde", "Vehicle=VAN", "Prev Hours=12.50 Hrs",
                                     "Prev Charge=" + PrintDollar(Currency::fromUnits(300)),
                                     "Prev Pay=" + PrintDollar(Currency::fromUnits(150))}));
    EXPECT_EQ(names, (QStringList{"DrNo=B7", "Jobs=3", "Name=Ann Lee", "Suburb=Ryde", "Vehicle=VAN", "=", "=", "="}));

    // Set after the two full comparisons because it changes what column 2 means: with an hourly
    // rate the cell shows drCharge plus drWeeklyCustCharge, 40 + 200 = 240, in place of drPay.
    d.drHourlyRate = Currency::fromUnits(30);
    EXPECT_EQ(ListCellText(d, 2, true, false), PrintDollar(Currency::fromUnits(240))) << "hourly drivers: charges";
    EXPECT_EQ(ListHeaderText(3, true, true), "Top Up");
    EXPECT_EQ(ListCellText(d, 3, true, true), "") << "not started today";
    // Indexed by drNumber, not by the display number "B7". An entry dated today marks the driver
    // as started; until then the top-up cell stays empty.
    dlFirstAction[7] = At(6, 0);
    EXPECT_EQ(ListCellText(d, 3, true, true), PrintDollar(Currency::fromUnits(120)));
    // Top-up takes over the suburb column only together with the earnings set.
    EXPECT_EQ(ListCellText(d, 3, false, true), "Ryde");
}

TEST_F(DriverListRulesTest, GroupedLayoutPlacesHeadingsAndRows)
{
    __global_vehicles = {{QStringLiteral("CAR"), QStringLiteral("Car")}, TVehicle()};
    // Sized up front, because the order list below keeps pointers into this vector and growing it
    // would leave them dangling.
    std::vector<TdriverDetails> drivers(5);
    // "CAR" and "car" must share one group. "UTE" is not in the vehicle table and is headed by its
    // own code, while an empty class gets the text for unknown types.
    const char *classes[] = {"CAR", "car", "CAR", "UTE", ""};
    std::vector<const TdriverDetails *> order;
    for (size_t i = 0; i < drivers.size(); ++i) {
        drivers[i].drclass = QString::fromLatin1(classes[i]);
        order.push_back(&drivers[i]);
    }
    const QSize button = ButtonSize(8, false, false);
    EXPECT_EQ(button, QSize(60, 25));
    EXPECT_EQ(ButtonSize(12, true, true), QSize(225, 45));
    // Room for two buttons a row: 24 + 60 + 2 + 60 + 10 = 156.
    const GroupedLayout l = LayoutGrouped(order, true, button, 160, 13);
    QStringList placed;
    // Writes a heading as text@y and a button as index:x,y, so one list comparison covers both the
    // sequence and the places.
    for (const GroupedItem &i : l.items)
        placed << (i.heading ? QStringLiteral("%1@%2").arg(i.text).arg(i.rect.y())
                             : QStringLiteral("%1:%2,%3").arg(i.index).arg(i.rect.x()).arg(i.rect.y()));
    // A heading takes 20 pixels and a button row 28, its height of 25 plus 3. So Car at 16 puts
    // its rows at 36 and 64, and the next heading at 92. The third car wraps because a third
    // button would start at 148 and end past the width of 160.
    EXPECT_EQ(placed, (QStringList{"Car@16", "0:24,36", "1:86,36", "2:24,64", "UTE@92", "3:24,112",
                                   "Unknown Vehicle Type@140", "4:24,160"}));
    EXPECT_EQ(l.height, 160 + 25 + 2);

    const GroupedLayout flat = LayoutGrouped(order, false, button, 160, 13);
    EXPECT_EQ(flat.items.size(), 5u);
    // Without headings the rows start at 16 themselves, so the third button, first of the second
    // row, stands at 16 + 28 = 44.
    EXPECT_EQ(flat.items[2].rect.topLeft(), QPoint(24, 44));
}

TEST_F(DriverListRulesTest, DetailedGridShape)
{
    // (480 - 30) / 75 gives 6 columns, and the rows are rounded up: 13 drivers need 3, 12 need 2.
    EXPECT_EQ(DetailedShape(480, 13).columns, 6);
    EXPECT_EQ(DetailedShape(480, 13).rows, 3);
    EXPECT_EQ(DetailedShape(480, 12).rows, 2);
    EXPECT_EQ(DetailedShape(60, 3).columns, 1) << "too narrow for one column still gets one";
    EXPECT_EQ(DetailedShape(60, 3).rows, 3);
    EXPECT_EQ(DetailedShape(480, 0).rows, 0);
    // The grid's first 30 pixels hold no column: a width just short of
    // 30 + 2 x 75 has one column, that width two.
    struct Shape {
        int width, drivers, columns, rows;
    };
    // 104 pixels leave 74, too few for a column, and get one through the minimum; 105 leave
    // exactly the 75 that one needs.
    for (const Shape &c : {Shape{179, 5, 1, 5}, Shape{180, 5, 2, 3}, Shape{104, 2, 1, 2}, Shape{105, 2, 1, 2}})
        EXPECT_EQ(std::make_pair(DetailedShape(c.width, c.drivers).columns, DetailedShape(c.width, c.drivers).rows),
                  std::make_pair(c.columns, c.rows))
            << c.width << " pixels";
}

TEST_F(DriverListRulesTest, GatheringByChannelOrAvailability)
{
    WorkZones(3);
    // Channel 0 works zones 0 and 2, so driver 2, who is in zone 1 alone, is not found through it.
    PrefChannels[0].drzones = {true, false, true};
    for (int n : {1, 2, 3, 4, 5})
        AddDriver(n);
    PutInZone(1, 0);
    PutInZone(1, 2); // in two zones worked: once
    PutInZone(2, 1); // a zone not worked
    PutInZone(3, 2);
    PutInZone(4, 0);
    // Each of these three drivers fails a different test: 4 is logged off, 5 is not available, and
    // 3 finished yesterday.
    GetDriverDetails(4)->drloggedon = dsLoggedOff;
    GetDriverDetails(5)->drAvailable = false;
    GetDriverDetails(3)->drfinish = Noon().date().addDays(-1);

    const auto numbers = [](const std::vector<TdriverDetails *> &ds) {
        QList<int> out;
        for (const TdriverDetails *d : ds)
            out << d->drNumber;
        return out;
    };
    PrefDriversByChannel = true;
    // By channel, zone membership decides: driver 3 appears despite his finish date, and 5 is
    // missing because he was put in no zone.
    EXPECT_EQ(numbers(GatherDrivers(false, Noon().date())), (QList<int>{1, 3, 4}));
    EXPECT_EQ(numbers(GatherDrivers(true, Noon().date())), (QList<int>{1, 3})) << "logged off left out";
    __global_channels[0] = false;
    EXPECT_TRUE(GatherDrivers(false, Noon().date()).empty()) << "no channel worked";

    // By availability, zones no longer count, so driver 2 comes in, while 3 drops out for his
    // finish date and 5 for not being available.
    PrefDriversByChannel = false;
    EXPECT_EQ(numbers(GatherDrivers(true, Noon().date())), (QList<int>{1, 2, 4}))
        << "available and engaged today; logged on only does not apply";
    GetDriverDetails(2)->drstart = Noon().date().addDays(1);
    EXPECT_EQ(numbers(GatherDrivers(false, Noon().date())), (QList<int>{1, 4}));
}

TEST_F(DriverListRulesTest, HiddenDriversInDisplayNumberOrder)
{
    const QStringList numbers = {"12", "B2", "3", "", "a1", "40", "7"};
    for (int i = 0; i < numbers.size(); ++i)
        AddDriver(100 + i, numbers[i].isEmpty() ? QStringLiteral("x") : numbers[i]);
    // Not on the list either, but his engagement ended two days ago, so he must not turn up among
    // the hidden.
    AddDriver(200, QStringLiteral("5"))->drfinish = Noon().date().addDays(-2);
    // The callback tells which drivers are already shown; those it accepts, here "40", are left
    // out of the result.
    const std::vector<TdriverDetails *> hidden =
        HiddenDrivers([](const TdriverDetails &d) { return d.despno == QLatin1String("40"); }, Noon().date());
    QStringList out;
    for (const TdriverDetails *d : hidden)
        out << d->despno;
    EXPECT_EQ(out, (QStringList{"3", "7", "12", "a1", "B2", "x"}));
    // The display number is right-aligned in five places. "3" is entry 2 of the texts above and
    // therefore driver 102.
    EXPECT_EQ(HiddenDriverText(*hidden.front()), "    3 Driver 102");
}

}
