/*
 * Checks the rules behind the despatch query screens: reading records, wording and ordering them,
 * deciding who sees them, colouring rows, allowing deletes, picking a window and composing
 * replies. Most tests build a query with Query or QueryFromRecord, pass it to a free function and
 * compare the result, often through a table of named cases traced with SCOPED_TRACE. Rules that
 * depend on drivers, listed jobs or preferences read global state, so a test fills dlHandler
 * through PutDriver, jlHandler through PutListJob, or the Pref variables before it calls the rule.
 * The current time is passed in as an argument, which keeps the results independent of the
 * machine's clock.
 */
#include "QueryTestData.h"

#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "worklists/QueryRequests.h"
#include "worklists/QueryRules.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::PutDriver;
using corvane::test::PutListJob;
using corvane::test::Query;
using corvane::test::QueryFromRecord;
using corvane::test::QueryRecordXml;

// The fixed "now" falls on the day that Query gives its records, 11 March 2026, whose job-day
// integer is 1260311. Query's default time of 09:00 is therefore earlier today; moving this date
// alone would turn today's cases into past ones.
const QDateTime kQueryNow(QDate(2026, 3, 11), QTime(14, 0));

TEST(QueryItems, ReadFromTheList)
{
    // The job day arrives either as yyyymmdd or as the job-day integer.
    for (const char *bday : {"20210107", "1210107"}) {
        SCOPED_TRACE(bday);
        const query::TQuery q = QueryFromRecord(QueryRecordXml(5, 1, 2, QStringLiteral("book=\"9\" bday=\"%1\"").arg(QLatin1String(bday))));
        // The job-day integer is yyyymmdd less 19000000, so 20210107 becomes 1210107, while the
        // second input already has that form and must pass through unchanged.
        EXPECT_EQ(q.date, 1210107);
    }

    // The file number 212 and the display number "12" differ on purpose: dno must come out as 212,
    // which shows that "drv 12" is looked up by display number and not simply parsed as a number.
    PutDriver(212, QStringLiteral("12"));
    const query::TQuery logoff = QueryFromRecord(QueryRecordXml(6, 0, 2, QStringLiteral("fromoptr=\"drv 12\" msg=\"!reqlogoff!\"")));
    EXPECT_TRUE(logoff.flgDriverRequest);
    EXPECT_EQ(logoff.dno, 212);
    // The coded message is replaced by readable text, and the request itself survives as
    // flgDriverRequest, which the choice of window relies on later.
    EXPECT_EQ(logoff.data, QStringLiteral("** DRIVER REQUESTING TO LOG OFF **"));

    // The notify mark is a capital N among any letters.
    EXPECT_TRUE(QueryFromRecord(QueryRecordXml(7, 1, 2, QStringLiteral("mask=\"XNC\""))).flgNotify);
    EXPECT_FALSE(QueryFromRecord(QueryRecordXml(8, 1, 2, QStringLiteral("mask=\"n\""))).flgNotify);
}

TEST(QueryTexts, PartiesTimesAndCells)
{
    const char *labels[] = {"Driver", "Bookings", "Radio", "Log"};
    // The position in the array is the party number handed to GetQueryType, so the order of the
    // labels is part of the check.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(GetQueryType(p), QLatin1String(labels[p]));
    // Numbers just outside 0 to 3, on either side, give an empty text.
    EXPECT_EQ(GetQueryType(4), QString());
    EXPECT_EQ(GetQueryType(-1), QString());

    struct TimeCase {
        const char *name;
        QDateTime t;
        bool usa;
        const char *text;
    } times[] = {
        {"today", QDateTime(kQueryNow.date(), QTime(9, 5)), false, "09:05"},
        {"another day", QDateTime(QDate(2026, 3, 2), QTime(9, 5)), false, "2/03 09:05"},
        {"another day, month first", QDateTime(QDate(2026, 3, 2), QTime(9, 5)), true, "3/2 09:05"},
        // The same day of last month is not today.
        {"a month ago", QDateTime(QDate(2026, 2, 11), QTime(9, 5)), false, "11/02 09:05"},
        {"no time", QDateTime(), false, ""},
    };
    for (const TimeCase &c : times) {
        SCOPED_TRACE(c.name);
        // With now at 11 March, 09:05 today shows the time alone, while 2 March gains a date:
        // "2/03" day first, with the month padded, but "3/2" month first, without padding.
        EXPECT_EQ(QueryTimeText(c.t, kQueryNow, c.usa), QLatin1String(c.text));
    }

    // One query is altered step by step from here on, so each expectation depends on the
    // assignments before it.
    query::TQuery q = Query(1, Q_RADIO, Q_OPTR, 4567, QStringLiteral("Where is it?"));
    q.fromoptr = QStringLiteral("anna");
    q.userno = QStringLiteral("PO-77");
    q.drno = QStringLiteral("B15");
    // The sender is followed by ">" and the destination's label, except when the query is for the
    // radio, where the sender stands alone, as the third check shows.
    EXPECT_EQ(MessageGetText(qcFrom, q, kQueryNow), QStringLiteral("anna>Bookings"));
    q.destination = Q_DRIVER;
    EXPECT_EQ(MessageGetText(qcFrom, q, kQueryNow), QStringLiteral("anna>Driver"));
    q.destination = Q_RADIO;
    EXPECT_EQ(MessageGetText(qcFrom, q, kQueryNow), QStringLiteral("anna"));
    EXPECT_EQ(MessageGetText(qcJobno, q, kQueryNow), QStringLiteral("4567"));
    // With this preference on, the job column shows userno in place of the job number. It stays on
    // for the rest of the test.
    PrefShowOwnNo = true;
    EXPECT_EQ(MessageGetText(qcJobno, q, kQueryNow), QStringLiteral("PO-77"));
    q.jobno = 0;
    // A job number of 0 blanks the column even though userno still holds "PO-77" and the
    // preference is on.
    EXPECT_EQ(MessageGetText(qcJobno, q, kQueryNow), QString());
    EXPECT_EQ(MessageGetText(qcDrno, q, kQueryNow), QStringLiteral("B15"));
    EXPECT_EQ(MessageGetText(qcMessage, q, kQueryNow), QStringLiteral("Where is it?"));
    q.claimed = QStringLiteral(" bob ");
    // The claimant's name is trimmed before it goes in front of the message, so " bob " reads
    // "bob".
    EXPECT_EQ(MessageGetText(qcMessage, q, kQueryNow), QStringLiteral("Claimed by: bob... Where is it?"));
}

TEST(QueryOrder, DespatchFirstThenByTime)
{
    // The queries start in descending id order, so a stable sort without a tie-break on the number
    // would leave 3 ahead of 2 and fail the first expectation.
    std::vector<query::TQuery> qs = {Query(4, Q_OPTR, Q_OPTR), Query(3, Q_OPTR, Q_RADIO), Query(2, Q_OPTR, Q_RADIO),
                                      Query(1, Q_RADIO, Q_DRIVER)};
    qs[0].time = kQueryNow.addSecs(-600); // oldest of all, but not for despatch
    qs[1].time = kQueryNow.addSecs(-60);
    qs[2].time = kQueryNow.addSecs(-60);  // same time as 3: the number decides
    qs[3].time = kQueryNow.addSecs(-30);
    auto order = [&](bool recent) {
        // Sorting a copy gives both orders the same unsorted starting point.
        std::vector<query::TQuery> v = qs;
        std::stable_sort(v.begin(), v.end(), recent ? SortQueriesRecent : SortQueries);
        QList<int> ids;
        for (const query::TQuery &q : v)
            ids << q.id;
        return ids;
    };
    // Queries 2 and 3 are for the radio and come first, ahead of 4, although 4 is the oldest. The
    // others follow by time, 4 at 600 seconds ago and then 1 at 30.
    EXPECT_EQ(order(false), (QList<int>{2, 3, 4, 1}));
    // The recent order reverses times and numbers inside each group, but the radio's queries still
    // lead: 3, 2, then 1 and 4.
    EXPECT_EQ(order(true), (QList<int>{3, 2, 1, 4}));
}

TEST(QueryVisibility, FiltersAndOnlyMine)
{
    const int day = 1260311;
    PutDriver(7, QStringLiteral("7"));
    PutDriver(8, QStringLiteral("8"), 4); // logged off
    PutDriver(9, QStringLiteral("9"));
    // The first index is the company as it stands, and the second is the service area less one, so
    // area 1 is at index 0.
    PrefChannelsSelected[0][0] = true; // company 0, service area 1
    // An hour ago is well past the half hour of grace, so the jobs completed at this time are
    // judged by their driver and not by their channel.
    const QString done = XMLGetStringDateTime(kQueryNow.addSecs(-3600));
    PutListJob(100, day, QStringLiteral("sa=\"1\" company=\"0\""));             // unallocated, worked
    PutListJob(101, day, QStringLiteral("sa=\"2\" company=\"0\""));             // unallocated, not worked
    PutListJob(102, day, QStringLiteral("sa=\"1\" company=\"40\""));            // beyond the channel table
    PutListJob(103, day, QStringLiteral("driver=\"7\" timea=\"%1\"").arg(done)); // allocated, driver shown
    PutListJob(104, day, QStringLiteral("driver=\"9\" timea=\"%1\"").arg(done)); // allocated, driver not shown
    PutListJob(105, day, QStringLiteral("driver=\"8\" timea=\"%1\"").arg(done)); // allocated, driver logged off
    PutListJob(106, day, QStringLiteral("driver=\"9\" timea=\"%1\" timec=\"%1\"").arg(done), true); // done long ago
    PutListJob(107, day, QStringLiteral("driver=\"77\" timea=\"%1\" timec=\"%1\"").arg(done), true);

    // Stands in for the despatcher's choice of drivers: all but 9 are shown. It also accepts 8 and
    // 77, so those drivers pass it whatever their state.
    const auto shown = [](int drno) { return drno != 9; };
    auto jobQuery = [&](int book) {
        // The book number doubles as the query id. Book 999 is not put in any list here, which
        // gives the case of a job that cannot be found.
        query::TQuery q = Query(book, Q_OPTR, Q_RADIO, book);
        q.date = day;
        return q;
    };
    auto noJob = [&](int dno) {
        query::TQuery q = Query(dno, Q_DRIVER, Q_RADIO);
        q.dno = dno;
        return q;
    };
    // Each filter changes one flag from the defaults, so a hidden query can be put down to that
    // flag.
    QueryFilter mine;
    mine.onlyMine = true;
    QueryFilter pendingOff;
    pendingOff.showPending = false;
    QueryFilter hideJobs;
    hideJobs.hideJobQueries = true;
    QueryFilter hideOthers;
    hideOthers.hideNonJobQueries = true;

    struct Case {
        const char *name;
        query::TQuery q;
        QueryFilter filter;
        bool visible;
    } cases[] = {
        {"no filter", jobQuery(999), QueryFilter(), true},
        {"job query hidden", jobQuery(100), hideJobs, false},
        {"non-job query hidden", noJob(0), hideOthers, false},
        {"awaiting bookings hidden", Query(1, Q_RADIO, Q_OPTR, 100), pendingOff, false},
        {"for despatch with pending off", jobQuery(100), pendingOff, true},
        {"mine: no job, no driver", noJob(0), mine, true},
        {"mine: no job, driver shown", noJob(7), mine, true},
        {"mine: no job, driver not shown", noJob(9), mine, false},
        {"mine: job not in the lists", jobQuery(999), mine, true},
        {"mine: unallocated, channel worked", jobQuery(100), mine, true},
        {"mine: unallocated, channel not worked", jobQuery(101), mine, false},
        // A company beyond the table is not worked, and nothing past it is read.
        {"mine: unallocated, company beyond the table", jobQuery(102), mine, false},
        {"mine: allocated to a shown driver", jobQuery(103), mine, true},
        {"mine: allocated to another's driver", jobQuery(104), mine, false},
        {"mine: allocated, driver logged off", jobQuery(105), mine, true},
        {"mine: completed long ago, another's driver", jobQuery(106), mine, false},
        {"mine: completed long ago, driver unknown", jobQuery(107), mine, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QueryVisible(c.q, c.filter, shown, kQueryNow), c.visible);
    }
    // A driver of another despatcher who has logged off: shown again.
    EXPECT_TRUE(QueryVisible(noJob(8), mine, [](int) { return false; }, kQueryNow));
}

// A completed job's half hour of grace ends when more than 1,800 whole
// seconds have passed, to the millisecond, whichever way the clock is read.
TEST(QueryVisibility, TheGraceOfACompletedJobEndsAtItsSecond)
{
    const int day = 1260311;
    PutDriver(9, QStringLiteral("9"));
    PrefChannelsSelected[0][0] = true;
    const QDateTime completed(kQueryNow.date(), QTime(13, 0));
    // Within its grace the unallocated job shows for its worked channel;
    // past it, for its driver, whom this despatcher does not show.
    PutListJob(120, day, QStringLiteral("sa=\"1\" company=\"0\" driver=\"9\" timec=\"%1\"").arg(XMLGetStringDateTime(completed)),
               true);
    query::TQuery q = Query(120, Q_OPTR, Q_RADIO, 120);
    q.date = day;
    QueryFilter mine;
    mine.onlyMine = true;
    const auto shown = [](int drno) { return drno != 9; };
    const struct {
        qint64 afterMs;
        bool visible;
    } cases[] = {{-1000, true}, {0, true}, {1800000, true}, {1800999, true}, {1801000, false}, {1801001, false}, {3600000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.afterMs);
        const QDateTime now = completed.addMSecs(c.afterMs);
        // Checks the table itself against QDateTime, so a wrong row is told apart from a wrong
        // rule.
        EXPECT_EQ(completed.secsTo(now) <= 30 * 60, c.visible) << "the table holds the clock's own reading";
        EXPECT_EQ(QueryVisible(q, mine, shown, now), c.visible);
        // The form that takes a prepared QueryVisibility works from milliseconds since the epoch
        // and must agree with the QDateTime form at each boundary.
        EXPECT_EQ(QueryVisible(q, QueryVisibility(mine, shown, now.toMSecsSinceEpoch())), c.visible);
    }
}

TEST(QueryLook, HighlightsAndRowColours)
{
    PrefQueryText[1] = QStringLiteral("URGENT");
    PrefQueryBG[1] = 0x0000FF;
    PrefQueryFG[1] = 0xFFFFFF;
    PrefQueryText[2] = QStringLiteral("late");
    PrefQueryBG[2] = 0x00FF00;
    PrefQueryFG[2] = 0x000001;
    // The second argument is the colour to fall back on. A highlight applies when its text occurs
    // anywhere in the message, and the colour comes from the same slot as the text.
    EXPECT_EQ(GetQueryBGColor(QStringLiteral("URGENT: call"), 5), 0x0000FF);
    EXPECT_EQ(GetQueryFGColor(QStringLiteral("running late"), 5), 0x000001);
    EXPECT_EQ(GetQueryBGColor(QStringLiteral("urgent, Late"), 5), 5) << "the test is case-sensitive";
    // A blank first text switches every highlight off.
    PrefQueryText[1] = QStringLiteral("  ");
    // "late" is still set in slot 2 and would match, yet the fallback 5 comes back because slot 1
    // holds nothing but spaces.
    EXPECT_EQ(GetQueryBGColor(QStringLiteral("running late"), 5), 5);

    // Four different values let each expectation tell which field the colour came from. The driver
    // colour is left at its default, so a query for a driver falls back to gridColour.
    QueryLook look;
    look.gridColour = 0x111111;
    look.textColour = 0x222222;
    look.despatchColour = 0x333333;
    look.bookingColour = 0x444444;
    const QueryRowColours forDespatch = QueryRowColour(Query(1, Q_OPTR, Q_RADIO), look, false);
    EXPECT_EQ(forDespatch.background, 0x333333);
    EXPECT_EQ(forDespatch.text, 0x222222);
    EXPECT_EQ(QueryRowColour(Query(1, Q_RADIO, Q_OPTR), look, false).background, 0x444444);
    EXPECT_EQ(QueryRowColour(Query(1, Q_RADIO, Q_DRIVER), look, false).background, 0x111111) << "no driver colour chosen";
    const QueryRowColours selected = QueryRowColour(Query(1, Q_OPTR, Q_RADIO), look, true);
    // A selected row takes fixed colours that match none of those set in look.
    EXPECT_EQ(selected.background, 0xFF953D);
    EXPECT_EQ(selected.text, 0x00FFFF);
}

TEST(QueryDeletes, RestrictedDeletes)
{
    const QDate today = kQueryNow.date();
    // Builds a query from the three things the delete checks weigh, its parties, its subid and its
    // age in days, with the time kept at 09:00.
    auto of = [&](int raised, int destination, int subid, int daysAgo) {
        query::TQuery q = Query(1, raised, destination);
        q.subid = subid;
        q.time = QDateTime(today.addDays(-daysAgo), QTime(9, 0));
        return q;
    };
    struct Case {
        const char *name;
        query::TQuery q;
        QueryDeleteCheck panel;
        // The two checks disagree on purpose. The panel lets yesterday's bookings query go while
        // the handler, which is given no date, still wants a reply; for despatch's own query of
        // today it is the other way round.
        QueryDeleteCheck handler;
    } cases[] = {
        {"bookings' query of today", of(Q_OPTR, Q_RADIO, 0, 0), QueryDeleteCheck::MustReply, QueryDeleteCheck::MustReply},
        {"bookings' query of yesterday", of(Q_OPTR, Q_RADIO, 0, 1), QueryDeleteCheck::Delete, QueryDeleteCheck::MustReply},
        {"despatch to itself", of(Q_RADIO, Q_RADIO, 0, 0), QueryDeleteCheck::MustReply, QueryDeleteCheck::Delete},
        {"awaiting bookings", of(Q_RADIO, Q_OPTR, 1, 0), QueryDeleteCheck::NotForYou, QueryDeleteCheck::NotForYou},
        {"a driver's", of(Q_DRIVER, Q_RADIO, 0, 0), QueryDeleteCheck::Delete, QueryDeleteCheck::Delete},
        {"bookings' answer", of(Q_OPTR, Q_RADIO, 2, 0), QueryDeleteCheck::Delete, QueryDeleteCheck::Delete},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelDeleteCheck(c.q, today), c.panel);
        EXPECT_EQ(HandlerDeleteCheck(c.q), c.handler);
    }
    EXPECT_EQ(QueryDeleteRefusal(QueryDeleteCheck::MustReply), QStringLiteral("You cannot delete this query, must be replied to."));
    EXPECT_EQ(QueryDeleteRefusal(QueryDeleteCheck::NotForYou), QStringLiteral("You cannot delete this query, it's not for you"));
    EXPECT_EQ(QueryDeletedText(QStringLiteral("anna")), QStringLiteral("**** DELETED BY anna ****"));
}

TEST(QueryWindows, ChosenByKind)
{
    PutDriver(215, QStringLiteral("B15"));
    auto from = [](const char *sender, int jobno, const char *msg) {
        query::TQuery q = Query(1, Q_DRIVER, Q_RADIO, jobno, QLatin1String(msg));
        q.fromoptr = QLatin1String(sender);
        return q;
    };
    // The log-off query has no job and a driver as sender, which would otherwise lead to
    // MessageDriver, so the flag has to be tested first.
    query::TQuery logoff = from("Drv 15", 0, "x");
    logoff.flgDriverRequest = true;
    query::TQuery notify = from("bookings", 12, "Notify");
    notify.flgNotify = true;
    struct Case {
        const char *name;
        query::TQuery q;
        QueryWindow window;
    } cases[] = {
        {"log-off request", logoff, QueryWindow::DriverLogOff},
        {"notify", notify, QueryWindow::Notify},
        {"unit status", from("DRV 15", 0, "unit status: battery low"), QueryWindow::MobileInfo},
        {"unit status on a job", from("Drv 15", 12, "Unit Status: ok"), QueryWindow::Handler},
        {"job query", from("Drv 15", 12, "Gate locked"), QueryWindow::Handler},
        {"no job, not a driver", from("bookings", 0, "Airport run?"), QueryWindow::Handler},
        {"no job, a driver", from("Drv 15", 0, "Running late"), QueryWindow::MessageDriver},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QueryWindowFor(c.q), c.window);
    }
    // The text after "Drv" is tried as a display number first: "B15" gives 215. "33" belongs to no
    // driver put here, so its own value is used, and "x" is neither, which gives 0.
    EXPECT_EQ(QueryMessageDriver(from("Drv B15", 0, "")), 215) << "a known display number";
    EXPECT_EQ(QueryMessageDriver(from("Drv 33", 0, "")), 33) << "else the number itself";
    EXPECT_EQ(QueryMessageDriver(from("Drv x", 0, "")), 0);
    // The sender is not a driver here, so 215 can only come from the drno text. The next check
    // leaves drno alone and gets the same driver from the sender, and with neither the result is
    // 0.
    query::TQuery byText = from("bookings", 12, "");
    byText.drno = QStringLiteral("B15");
    EXPECT_EQ(QueryClickDriver(byText), 215);
    EXPECT_EQ(QueryClickDriver(from("Drv B15", 12, "")), 215);
    EXPECT_EQ(QueryClickDriver(from("bookings", 12, "")), 0);
}

TEST(QueryDriverTexts, ReferencesAndBodies)
{
    EXPECT_EQ(QueryReference(4567, 20210107, 89), QStringLiteral("![4567:20210107:89]"));
    // Adding 19000000 turns the job-day integer 1210107 into the yyyymmdd form used inside the
    // reference. The last argument appends ">>".
    EXPECT_EQ(QueryReference(4567, 1210107 + 19000000, 89, true), QStringLiteral("![4567:20210107:89]>>"));

    query::TQuery first = Query(3, Q_DRIVER, Q_RADIO);
    first.fromoptr = QStringLiteral(" Drv 12 ");
    first.data = QStringLiteral(" Gate locked ");
    query::TQuery second = Query(3, Q_RADIO, Q_DRIVER);
    second.fromoptr = QStringLiteral("anna");
    second.data = QStringLiteral("Ring 555");
    const std::vector<query::TQuery> thread{first, second};
    // With a blank first text and the flag on, the result is the second text, trimmed, with no
    // name and no thread.
    EXPECT_EQ(CreateQueryTextToDriver(QStringLiteral("  "), QStringLiteral(" Gate? "), QStringLiteral("bob"), thread, true),
              QStringLiteral("Gate?"));
    // Here the operator's name and trimmed text lead, followed by one "sender: text" line per
    // thread entry in the order given. The lines are joined by a carriage return, with none at the
    // end.
    EXPECT_EQ(CreateQueryTextToDriver(QStringLiteral(" On my way "), QStringLiteral("Gate?"), QStringLiteral("bob"), thread, false),
              QStringLiteral("bob: On my way\rDrv 12: Gate locked\ranna: Ring 555"));
}

TEST(QueryJobKeys, PhrasesBySubPhrases)
{
    // Thirteen slots let a key number index the array directly, F1 at 1 up to F12 at 12. Empty
    // slots keep the built-in phrases.
    std::array<QString, 13> none;
    QueryPhraseKeys keys(QueryCategories(none));
    EXPECT_EQ(keys.labels().value(0), QStringLiteral("F1: No one home, CAN leave safe "));
    // A press returns the phrase and, when it has sub-phrases, moves the keys on to them. That is
    // why the label checked next for F2 belongs to the list below F1, and why the order of these
    // presses matters.
    EXPECT_EQ(keys.press(1), QStringLiteral("No one home, CAN leave safe "));
    EXPECT_EQ(keys.labels().value(1), QStringLiteral("F2: At door "));
    EXPECT_EQ(keys.press(2), QStringLiteral("At door "));
    EXPECT_EQ(keys.labels(), QStringList(12, QString())) << "a phrase without sub-phrases blanks the labels";
    EXPECT_EQ(keys.press(2), QStringLiteral("At door ")) << "and the keys stay on that list";
    EXPECT_FALSE(keys.f7option());
    // F7 in this sub-list sets f7option. In the "No Pickup " list F7 has no phrase, so the press
    // returns nothing and leaves the option off.
    EXPECT_EQ(keys.press(7), QStringLiteral("Can confirm address"));
    EXPECT_TRUE(keys.f7option());

    QueryPhraseKeys noPickup(QueryCategories(none));
    EXPECT_EQ(noPickup.press(8), QStringLiteral("No Pickup "));
    EXPECT_EQ(noPickup.press(7), std::nullopt) << "\"No Pickup \" has four sub-phrases";
    EXPECT_FALSE(noPickup.f7option());
    EXPECT_EQ(noPickup.press(13), std::nullopt);

    std::array<QString, 13> site;
    site[1] = QStringLiteral("Where is my driver?");
    QueryPhraseKeys replaced(QueryCategories(site));
    // The site's text takes over F1 and brings no sub-phrases, so the labels go blank after the
    // press.
    EXPECT_EQ(replaced.press(1), QStringLiteral("Where is my driver?"));
    EXPECT_EQ(replaced.labels(), QStringList(12, QString()));
}

TEST(QueryJobKeys, DaysSent)
{
    TZELJob job;
    job.bday = QDate(2026, 3, 11);
    // Without a timeB both days fall back to bday.
    EXPECT_EQ(QueryJobSendDay(job), job.bday);
    EXPECT_EQ(QueryJobLogDay(job), job.bday);
    job.timeB = QDateTime(QDate(2026, 3, 10), QTime(16, 0)); // booked the day before
    // The send day follows the earlier timeB while the log day stays on bday. With a timeB after
    // bday, the log day moves to it, so of the two dates the log day is the later.
    EXPECT_EQ(QueryJobSendDay(job), QDate(2026, 3, 10));
    EXPECT_EQ(QueryJobLogDay(job), job.bday);
    job.timeB = QDateTime(QDate(2026, 3, 12), QTime(8, 0));
    EXPECT_EQ(QueryJobLogDay(job), QDate(2026, 3, 12));
}

TEST(QueryHandlerRules, WhereADriverReplyGoes)
{
    PutDriver(12, QStringLiteral("12"));
    PutDriver(40, QStringLiteral("40"));
    // The table keeps pointers to this job, so it has to outlive the cases.
    TListJob job;
    job.book = 55;
    job.drno = 12;
    auto from = [](const char *sender) {
        query::TQuery q = Query(1, Q_DRIVER, Q_RADIO, 55);
        q.fromoptr = QLatin1String(sender);
        return q;
    };
    struct Case {
        const char *name;
        query::TQuery q;
        const TListJob *job;
        const char *tooptr;
        int destination;
        int driver;
        int other;
    } cases[] = {
        {"the job's driver", from("Drv 12"), &job, "12", Q_DRIVER, 12, 0},
        {"another known driver", from("Drv 40"), &job, "40", Q_DRIVER, 40, 40},
        {"a number nobody has", from("Drv 66"), &job, "66", Q_DRIVER, 0, 66},
        {"not a number", from("Drv ?"), &job, "12", Q_LOG, 12, 0},
        {"the job left the lists", from("Drv 12"), nullptr, "", Q_LOG, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DriverReplyAddress a = ChooseDriverReplyAddress(c.q, c.job, QString());
        EXPECT_EQ(a.tooptr, QLatin1String(c.tooptr));
        EXPECT_EQ(a.destination, c.destination);
        EXPECT_EQ(a.messageDriver, c.driver);
        EXPECT_EQ(a.otherDriver, c.other);
    }
}

TEST(QueryNotify, FieldsAndMessage)
{
    // Accepted input comes back in plain form: " 007 " becomes "7" and "0" becomes empty. Refused
    // input comes back as typed with an error that names the field.
    struct Case {
        const char *typed;
        const char *shown;
        const char *error;
    } cases[] = {{"", "", ""}, {"12", "12", ""}, {" 007 ", "7", ""}, {"0", "", ""},
                 {"abc", "abc", "Extra Weight: \"abc\" is not a whole number. Please enter a whole number such as 1,500."},
                 {"1.5", "1.5", "Extra Weight: please enter a valid whole number, such as 1,500."},
                 {"-5", "-5", "Extra Weight cannot be negative."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QString error;
        EXPECT_EQ(NormaliseExtraField(QStringLiteral("Extra Weight"), QLatin1String(c.typed), &error),
                  QLatin1String(c.shown));
        EXPECT_EQ(error, QLatin1String(c.error));
    }
    // The arguments are weight, waiting at pickup, waiting at delivery and a free note. An empty
    // value drops its line, but the blank line before the note stays even when there is no note.
    const QString m = FormatNotifyMessage(QStringLiteral("12"), QString(), QStringLiteral("15"), QString());
    EXPECT_EQ(m, QStringLiteral("Notify Customer of Additional Charges\rExtra Weight: 12\rWaiting time at delivery: 15\r\r"));
    EXPECT_EQ(FormatNotifyMessage(QString(), QStringLiteral("5"), QString(), QStringLiteral("Tail lift")),
              QStringLiteral("Notify Customer of Additional Charges\rWaiting time at pickup: 5\r\rTail lift"));
}

TEST(QueryThreads, NewestThreadFirstUnderHeadings)
{
    auto line = [](int id, int subid, const char *from, int hour) {
        query::TQuery q = Query(id, Q_RADIO, Q_OPTR);
        q.subid = subid;
        q.fromoptr = QLatin1String(from);
        // Thread 7 is put on the day before, so its 10:00 line is older than all of thread 9 and
        // its heading needs a date.
        q.time = QDateTime(kQueryNow.date().addDays(id == 7 ? -1 : 0), QTime(hour, 0));
        return q;
    };
    const std::vector<query::TQuery> lines = {line(7, 0, "anna", 8), line(9, 1, "bookings", 11), line(7, 2, "anna", 10),
                                              line(9, 0, "Drv 4", 9), line(7, 1, "bookings", 9)};
    const std::vector<QueryList::TQuery> rows = BuildQueryThreads(lines, kQueryNow, false);
    QStringList shape;
    for (const QueryList::TQuery &r : rows)
        shape << (r.heading ? QStringLiteral("H%1").arg(r.id) : QStringLiteral("%1.%2").arg(r.id).arg(r.subid));
    // Thread 9 leads because its newest line is today's. Below each heading the lines run from the
    // highest subid to 0, whatever order they arrived in.
    EXPECT_EQ(shape, (QStringList{"H9", "9.1", "9.0", "H7", "7.2", "7.1", "7.0"}));
    // The creator and time come from the line with subid 0, not from the newest line, which is
    // from bookings at 11:00.
    EXPECT_EQ(rows[0].data, QStringLiteral("Thread created by Drv 4 at 09:00")) << "today: the time alone";
    EXPECT_EQ(rows[3].data, QStringLiteral("Thread created by anna at 10/03 08:00"));
    EXPECT_EQ(GetQueryText(qtTime, rows[0], kQueryNow, false), rows[0].data);
    EXPECT_EQ(GetQueryText(qtFrom, rows[1], kQueryNow, false), QStringLiteral("Radio"));
    EXPECT_EQ(GetQueryText(qtTo, rows[1], kQueryNow, false), QStringLiteral("Bookings"));
    EXPECT_EQ(GetQueryText(qtOptr, rows[1], kQueryNow, false), QStringLiteral("bookings"));
}

TEST(QueryReplies, AnswersAndHistories)
{
    // The node returned is only a handle into doc, so the caller supplies the document and keeps
    // it alive, one for each reply.
    auto parse = [](const char *text, pugi::xml_document &doc) {
        doc.load_string(text);
        return doc.document_element();
    };
    pugi::xml_document d1, d2, d3, d4, d5, d6;
    const CommandAnswer accepted = ReadQueryReply(parse("<zel><job STATUS=\"success\"/></zel>", d1), true);
    EXPECT_TRUE(accepted.accepted && !accepted.silent);
    // A reply without STATUS is a refusal with nothing to say.
    const CommandAnswer bare = ReadQueryReply(parse("<zel><job/></zel>", d2), true);
    EXPECT_TRUE(bare.refused());
    EXPECT_EQ(bare.reason, QString());
    // A missing job element and an ERROR command both count as silent, unlike the reply above,
    // which has its job element but no STATUS and is a refusal.
    EXPECT_TRUE(ReadQueryReply(parse("<zel><other/></zel>", d3), true).silent);
    EXPECT_TRUE(ReadQueryReply(parse("<zel><job command=\"ERROR\"/></zel>", d4), true).silent);
    // A null node with the flag off stands for no reply at all, so answered is false.
    EXPECT_FALSE(ReadQueryReply(pugi::xml_node(), false).answered);
    // The last argument names the element to read in place of job, and its id becomes the value of
    // the answer.
    const CommandAnswerWith<int> created = ReadQueryReply(parse("<zel><query STATUS=\"SUCCESS\" id=\"88\"/></zel>", d5), true, "query");
    EXPECT_EQ(created.value, 88);

    pugi::xml_document h1, h2, h3;
    // The failed status wins over the content: the reply holds a line, yet no history is returned.
    EXPECT_TRUE(ReadQueryHistory(parse("<?xml version=\"1.0\"?><zel status=\"FAILED\"><q><l id=\"1\"/></q></zel>", h1)).empty());
    // With or without its declaration, the reply's lines are read.
    const std::vector<query::TQuery> lines = ReadQueryHistory(
        parse("<zel><query><line id=\"4\" subid=\"1\" fromoptr=\"bookings-desk-long\" created=\"110320260930\" msg=\"Ok\""
              " raised=\"1\" destination=\"2\"/><line id=\"4\" subid=\"2\"/></query></zel>",
              h2));
    // An assertion that stops the test, because the checks below index into lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].fromoptr, QStringLiteral("bookings-d")) << "ten characters kept";
    // The created attribute reads ddmmyyyyhhmm: 11 03 2026 09 30.
    EXPECT_EQ(lines[0].time, QDateTime(QDate(2026, 3, 11), QTime(9, 30)));
    EXPECT_EQ(lines[0].data, QStringLiteral("Ok"));
    EXPECT_EQ(lines[0].raised, 1);
    EXPECT_EQ(ReadQueryHistory(parse("<?xml version=\"1.0\"?><zel><query><line id=\"1\"/></query></zel>", h3)).size(), 1u);
}

}
