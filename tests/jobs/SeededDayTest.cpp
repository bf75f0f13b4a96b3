// The development server's generated day: the same seed gives the same day,
// the requested size is honoured, every state a despatcher meets is in the
// default day, and the live day reaches a console's caches.
#include "ListCacheFixture.h"

#include "devserver/DaySeeder.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "devserver/LiveDay.h"
#include "jobs/ListCacheChannels.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/TFZELP.h"

#include <QCryptographicHash>

#include <functional>
#include <map>
#include <set>

namespace {

using corvane::test::waitFor;

// A fixed clock for the plans: seeding from the real time would make the states and digests depend
// on when the test runs.
const QDateTime Noon(QDate(2024, 6, 3), QTime(12, 0));

// A day's stores, not listening: the lists keep their items all the same.
struct Day {
    // The body runs after all members are built, so seeding finds the lists, the despatch store
    // and the job store ready.
    explicit Day(const devserver::DayPlan &plan) : seeder(plan) { seeder.seed(store, &jobs); }

    // Hashes every item of the eight lists and then the driver records, in the order the stores
    // give them, so a changed order alters the digest just as changed content does. Type and
    // content go in through one arg() call, which keeps a percent sign in the type from being
    // taken for a place marker.
    QByteArray digest() const
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const char *list : {"joblist", "complete", "drloc", "drvac", "mydrvs", "driver", "query", "drmsg"})
            for (const devserver::ListItem &item : lists.listItems(QLatin1String(list)))
                h.addData(QStringLiteral("%1 %2 %3 %4\n").arg(item.id).arg(item.subid).arg(item.type, item.content).toUtf8());
        for (const devserver::ListRecord &d : store.drivers())
            h.addData(d.xml().toUtf8());
        return h.result().toHex();
    }
    // A job counts towards the requested size whether it is still active or already completed, so
    // both lists are joined.
    QList<devserver::ListRecord> all() const
    {
        return store.jobs(QStringLiteral("joblist")) + store.jobs(QStringLiteral("complete"));
    }

    // The order of these members matters: store is built on lists and keeps to it, so lists must
    // be constructed first and destroyed last.
    devserver::ListServer lists;
    devserver::DespatchListStore store{lists};
    devserver::JobStore jobs;
    devserver::DaySeeder seeder;
};

devserver::DayPlan Plan(int jobs, int drivers, quint32 seed = 26)
{
    devserver::DayPlan s;
    s.jobs = jobs;
    s.drivers = drivers;
    s.seed = seed;
    s.now = Noon;
    return s;
}

TEST(SeededDayTest, SameSeedGivesTheSameDayAndTheSameMoves)
{
    // Two days share seed 26 and the third differs only in its seed, 27, so an unequal digest can
    // come only from the seed.
    Day a(Plan(600, 60)), b(Plan(600, 60)), other(Plan(600, 60, 27));
    EXPECT_EQ(a.digest(), b.digest());
    EXPECT_NE(a.digest(), other.digest());

    // Each live day works on its own lists, stores and command server; sharing any of them would
    // let the moves of one day influence the other.
    devserver::DespatchCommandServer commandsA(a.lists), commandsB(b.lists);
    devserver::LiveDay liveA(a.seeder, a.lists, a.store, commandsA, &a.jobs);
    devserver::LiveDay liveB(b.seeder, b.lists, b.store, commandsB, &b.jobs);
    QStringList movesA, movesB;
    // Both days advance in turn, and the descriptions of all 60 moves are compared in order, so
    // one differing choice fails the test.
    for (int i = 0; i < 60; ++i) {
        movesA << liveA.step();
        movesB << liveB.step();
    }
    EXPECT_EQ(movesA, movesB);
}

TEST(SeededDayTest, RequestedSizeIsHonoured)
{
    // The sizes run from a large day down to a single driver and to an empty day, which must seed
    // without jobs or drivers.
    const struct {
        int jobs, drivers;
    } cases[] = {{10000, 2000}, {600, 60}, {3, 1}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 jobs, %2 drivers").arg(c.jobs).arg(c.drivers).toStdString());
        Day day(Plan(c.jobs, c.drivers));
        const QList<devserver::ListRecord> jobs = day.all();
        EXPECT_EQ(jobs.size(), c.jobs);
        EXPECT_EQ(day.store.drivers().size(), c.drivers);
        // Every driver has exactly one location item, whatever the driver's state.
        EXPECT_EQ(day.lists.listItems(QStringLiteral("drloc")).size(), c.drivers);
        // A set drops repeats, so its size equals the number of jobs only if no two share a book
        // number.
        std::set<int> books;
        for (const devserver::ListRecord &j : jobs) {
            books.insert(j.number(QStringLiteral("book")));
            // The list record is only a summary; the full booking must be found in the job store
            // under the same number and job day.
            EXPECT_TRUE(day.jobs.booking(j.number(QStringLiteral("book")), day.seeder.jobDay()))
                << "no full job for " << j.number(QStringLiteral("book"));
        }
        EXPECT_EQ(int(books.size()), c.jobs);
    }
}

TEST(SeededDayTest, DefaultDayHoldsEveryStateAndAgreesWithTheReferenceData)
{
    Day day(Plan(600, 60));
    const QDateTime now = Noon;
    const auto time = [](const devserver::ListRecord &j, const char *name) {
        return XMLTextToDateTime(j.value(QLatin1String(name)));
    };
    // The queried state is not on the job record: it is found by matching the job's book number
    // with those named by the query items.
    std::set<int> queried;
    for (const devserver::ListItem &q : day.lists.listItems(QStringLiteral("query"))) {
        Item item(q.content);
        queried.insert(XMLGetNodeInteger(item.node(), "book"));
    }
    using Test = std::function<bool(const devserver::ListRecord &)>;
    // Each row names a state, the list to search and a predicate that at least one job there must
    // meet. The states overlap, so one job may satisfy several rows. For the late row, a job ready
    // at 11:00 with a timesup of 30 is due at 11:30, which is before noon and therefore late.
    const struct {
        const char *name;
        const char *list;
        Test test;
    } states[] = {
        {"unallocated", "joblist", [](auto &j) { return j.value("driver").isEmpty() && j.value("box").isEmpty(); }},
        {"preallocated", "joblist", [](auto &j) { return !j.value("driver").isEmpty() && j.value("timea").isEmpty(); }},
        {"allocated", "joblist", [](auto &j) { return !j.value("timea").isEmpty() && j.value("timep").isEmpty(); }},
        {"picked up", "joblist", [](auto &j) { return !j.value("timep").isEmpty(); }},
        {"completed", "complete", [](auto &j) { return !j.value("timec").isEmpty(); }},
        {"late", "joblist", [&](auto &j) { return time(j, "ready").addSecs(60 * j.number("timesup")) < now; }},
        {"advanced", "joblist", [](auto &j) { return j.number("adv") == 1 && j.value("bflags").contains(u'A'); }},
        {"box", "joblist", [](auto &j) { return j.value("box") == "B" && j.number("boxno") > 0; }},
        {"preallocated from a box", "joblist",
         [](auto &j) { return j.value("box") == "B" && j.number("driver2") > 0 && j.number("driver") == j.number("driver2"); }},
        {"on its way into a box", "joblist",
         [](auto &j) { return j.value("box") == "P" && j.number("driver") > 0 && !j.value("timep").isEmpty(); }},
        {"in a hub beyond the first", "joblist", [](auto &j) { return !j.value("box").isEmpty() && j.number("boxno") > 1; }},
        {"multi-driver", "joblist", [](auto &j) { return j.number("mdrno1") > 0 && j.number("driver2") > 0; }},
        {"multi-stop", "joblist", [](auto &j) { return j.children.size() > 2; }},
        {"queried", "joblist", [&](auto &j) { return queried.count(j.number("book")) > 0; }},
        {"with notes", "joblist", [](auto &j) { return j.value("bflags").contains(u'N'); }},
        {"dangerous goods", "joblist", [](auto &j) { return !j.value("dg").isEmpty(); }},
        {"priority", "joblist", [](auto &j) { return j.value("pri") == "True"; }},
    };
    for (const auto &s : states) {
        // The jobs are kept in a local variable because begin() and end() must come from the same
        // list.
        const QList<devserver::ListRecord> jobs = day.store.jobs(QLatin1String(s.list));
        EXPECT_TRUE(std::any_of(jobs.begin(), jobs.end(), s.test)) << "no job " << s.name;
    }

    // Drivers: logged off, vacant, on a break, logged on or heading out, at a pickup or a drop.
    std::set<int> statuses;
    for (const devserver::ListItem &loc : day.lists.listItems(QStringLiteral("drloc"))) {
        Item item(loc.content);
        statuses.insert(XMLGetNodeInteger(item.node(), "status"));
        // A driver on a break must also say when it started; the other statuses are not checked
        // for it.
        if (XMLGetNodeInteger(item.node(), "status") == devserver::DaySeeder::Holding) {
            EXPECT_FALSE(XMLGetNodeString(item.node(), "startbreak").isEmpty());
        }
    }
    // The sets are compared whole, so an unexpected status fails the test as surely as an absent
    // one.
    EXPECT_EQ(statuses, (std::set<int>{1, 2, 3, 4, 5, 6, 8}));

    // Customers, services, suburbs and drivers of every job are known.
    std::set<std::pair<int, int>> suburbs;
    for (const devserver::DaySeeder::Suburb &s : day.seeder.suburbs())
        suburbs.insert({s.company, s.code});
    std::set<int> drivers;
    for (const devserver::ListRecord &d : day.store.drivers())
        drivers.insert(d.number(QStringLiteral("dr_number")));
    for (const devserver::ListRecord &j : day.all()) {
        const int company = j.number(QStringLiteral("company"));
        EXPECT_TRUE(day.jobs.customer(j.value(QStringLiteral("client")))) << j.xml().toStdString();
        EXPECT_TRUE(day.jobs.rate(j.value(QStringLiteral("serv")))) << j.xml().toStdString();
        EXPECT_TRUE(suburbs.count({company, j.number(QStringLiteral("pu"))})) << j.xml().toStdString();
        EXPECT_TRUE(suburbs.count({company, j.number(QStringLiteral("dp"))})) << j.xml().toStdString();
        // Driver 0 means that no driver is set, as on an unallocated job, so only other numbers
        // are looked up.
        if (const int drno = j.number(QStringLiteral("driver"))) {
            EXPECT_TRUE(drivers.count(drno)) << j.xml().toStdString();
        }
    }
}

// Just after midnight the work done before now all starts at the day's
// first minute: every time of a job (but its booking) and of its stops is on
// the day and none comes before the one it follows.
TEST(SeededDayTest, AtTheStartOfTheDayEveryJobKeepsToTheDayAndToItsOrder)
{
    devserver::DayPlan plan = Plan(600, 60);
    // With only ten minutes of the day gone, work placed hours before now would fall on the
    // previous date.
    plan.now = QDateTime(Noon.date(), QTime(0, 10));
    Day day(plan);
    for (const devserver::ListRecord &j : day.all()) {
        SCOPED_TRACE(j.xml().toStdString());
        QList<QDateTime> times;
        // Empty values are left out, since a job that has not reached a step has no time for it.
        for (const char *name : {"ready", "timea", "timeap", "timep", "timec"})
            if (const QString v = j.value(QLatin1String(name)); !v.isEmpty())
                times << XMLTextToDateTime(v);
        // The stops are XML children with times of their own, which are gathered too; an invalid
        // time there means the step has not happened.
        for (const QString &stop : j.children) {
            Item item(stop);
            for (const char *name : {"timead", "timeld"})
                if (const QDateTime t = XMLGetNodeDateTime(item.node(), name); t.isValid())
                    times << t;
        }
        // This checks the date alone. The order is checked below for allocation, pickup and
        // completion, with equal times allowed because early work can share the first minute.
        for (const QDateTime &t : times)
            EXPECT_EQ(t.date(), Noon.date());
        const auto time = [&j](const char *name) { return XMLTextToDateTime(j.value(QLatin1String(name))); };
        // A job not yet picked up has nothing to compare, and an invalid QDateTime would make the
        // comparison meaningless.
        if (time("timea").isValid() && time("timep").isValid()) {
            EXPECT_LE(time("timea"), time("timep"));
        }
        if (time("timep").isValid() && time("timec").isValid()) {
            EXPECT_LE(time("timep"), time("timec"));
        }
    }
}

// Bookings and drivers ask about jobs; only the completion of a job marked
// for it asks despatch to notify the customer of extra charges, so no
// seeded or live query carries that mark.
TEST(SeededDayTest, QueriesComeFromBookingsAndFromTheJobsDrivers)
{
    Day day(Plan(600, 60));
    // Maps each driver's number to the displayed number, because a query carries the first in drno
    // and the second in its sender's name.
    std::map<int, QString> despno;
    for (const devserver::ListRecord &d : day.store.drivers())
        despno[d.number(QStringLiteral("dr_number"))] = d.value(QStringLiteral("dr_despno"));
    std::set<int> parties;
    // The check is shared by the seeded and the live queries. It also gathers who raised them, so
    // that the caller can confirm both kinds occurred.
    const auto check = [&](const devserver::ListItem &q) {
        Item item(q.content);
        const pugi::xml_node n = item.node();
        EXPECT_FALSE(XMLGetNodeString(n, "mask").contains(u'N')) << q.content.toStdString();
        EXPECT_EQ(XMLGetNodeInteger(n, "destination"), 2) << q.content.toStdString();
        const int raised = XMLGetNodeInteger(n, "raised");
        parties.insert(raised);
        if (raised == 0) {
            // A driver with displayed number B15 must send as "Drv B15". For a number not among
            // the drivers the map yields an empty text, so the expected sender would be just "Drv
            // ".
            EXPECT_EQ(XMLGetNodeString(n, "fromoptr"), QStringLiteral("Drv ") + despno[XMLGetNodeInteger(n, "drno")])
                << q.content.toStdString();
        } else {
            EXPECT_EQ(raised, 1) << q.content.toStdString();
            EXPECT_FALSE(XMLGetNodeString(n, "fromoptr").startsWith(QLatin1String("Drv"))) << q.content.toStdString();
        }
    };
    for (const devserver::ListItem &q : day.lists.listItems(QStringLiteral("query")))
        check(q);
    // Without this the checks above could pass on an empty list or on queries of one kind only.
    EXPECT_EQ(parties, (std::set<int>{0, 1}));

    devserver::DespatchCommandServer commands(day.lists);
    devserver::LiveDay live(day.seeder, day.lists, day.store, commands, &day.jobs);
    // The steps run directly, without a timer, so the list can be read straight afterwards; the
    // second pass covers both the seeded queries still listed and those added since.
    for (int i = 0; i < 200; ++i)
        live.step();
    for (const devserver::ListItem &q : day.lists.listItems(QStringLiteral("query")))
        check(q);
}

// The live day against a console's caches, fed through both list channels.
class LiveDayTest : public ListCacheServerTest {
protected:

    // The lists and the despatch store come from the base fixture, which is constructed before
    // these members, so commands can bind to lists here.
    devserver::JobStore jobs;
    devserver::DespatchCommandServer commands{lists};
};

TEST_F(LiveDayTest, MovesReachTheConsolesCaches)
{
    // Only the sizes are set: the clock and the seed keep the plan's defaults, unlike the fixed
    // noon of the other tests.
    devserver::DayPlan plan;
    plan.jobs = 40;
    plan.drivers = 12;
    devserver::DaySeeder day(plan);
    day.seed(store, &jobs);
    devserver::LiveDay live(day, lists, store, commands, &jobs);

    ASSERT_TRUE(openChannels());
    // Waits until all 40 jobs are in the cache and the drloc list has its subscriber, so the moves
    // cannot start before the console is listening.
    ASSERT_TRUE(waitFor([&] {
        return jlHandler->ActiveCount() + jlHandler->CompletedCount() == 40 && lists.subscriberCount(QStringLiteral("drloc")) == 1;
    }));
    // Taken once the load is over; an earlier count would let the loading of already completed
    // jobs pass for a live completion.
    const int completedAtStart = jlHandler->CompletedCount();

    std::set<int> told; // listener actions
    // Registered after the load, so the inserts awaited below are those of live moves. The handler
    // refers to the local set, which therefore has to outlive the moves.
    jlHandler->AddJobListHandler([&](int action, int, int, TListJob *) { told.insert(action); }, false);
    live.start(1);
    // Waits for the outcomes instead of a set number of steps: an insert, a modification and one
    // more completed job than at the start.
    EXPECT_TRUE(waitFor([&] {
        return told.count(lcInsert) && told.count(lcModify) && jlHandler->CompletedCount() > completedAtStart;
    }, 30000));
    live.stop();
    EXPECT_GT(live.steps(), 0);
    EXPECT_TRUE(GetDriverDetails(101)); // the day's drivers are the console's drivers
}

}
