/*
 * Checks the rules behind job actions as plain calls: inputs go in, a value or text comes back,
 * and no dialog or server takes part. The current day or moment is passed in as an argument, so
 * results don't depend on when the tests run. Tables of named cases are looped through one rule at
 * a time, and the name is attached to a failure so the row can be found. The one shared state is
 * the process-wide default locale, which the text test sets and puts back.
 */
#include "jobactions/ActionRules.h"
#include "jobs/TListJob.h"
#include "link/LayoutOptions.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Stands for today throughout; the cases reach yesterday, tomorrow and later days by adding to it
// or by naming a nearby date.
const QDate kToday(2021, 3, 3);

// Seconds are zero, so a case that needs a part minute has to add it itself.
QDateTime at(const QDate &d, int h, int m) { return QDateTime(d, QTime(h, m)); }

// The typed time lands on the ready day, or on today if that day has passed or there is no ready
// time. Minutes count from the ready time, else from booking: with ready at 9:00 tomorrow, 10:30
// gives 90, not the 1650 that booking at 7:00 today would give. Ready yesterday at 9:00 and typed
// 9:30 gives 24 h 30 min, so 1470.
TEST(ActionRules, ChangeEtdDayAndMinutes)
{
    struct Case {
        const char *name;
        QDateTime timeR, timeB;
        QTime typed;
        std::optional<QDateTime> etd;
        // Whole minutes only: 9:00:30 to 9:10 is 570 seconds, so 9. With neither a ready nor a
        // booking time there is nothing to count from and it is 0.
        int minutes;
    } cases[] = {
        {"ready tomorrow", at(kToday.addDays(1), 9, 0), at(kToday, 7, 0), QTime(10, 30), at(kToday.addDays(1), 10, 30), 90},
        // Before the ready time: negative, so the server does not place the ETD later.
        {"ready today, earlier ETD", at(kToday, 9, 0), at(kToday, 7, 0), QTime(8, 15), at(kToday, 8, 15), -45},
        {"no ready time: from booking", QDateTime(), at(kToday, 7, 50), QTime(9, 0), at(kToday, 9, 0), 70},
        {"ready yesterday: today", at(kToday.addDays(-1), 9, 0), QDateTime(), QTime(9, 30), at(kToday, 9, 30), 1470},
        {"part minute dropped", at(kToday, 9, 0).addSecs(30), QDateTime(), QTime(9, 10), at(kToday, 9, 10), 9},
        {"seconds of the typed time dropped", at(kToday, 9, 0), QDateTime(), QTime(9, 10, 59), at(kToday, 9, 10), 10},
        {"neither time", QDateTime(), QDateTime(), QTime(9, 0), at(kToday, 9, 0), 0},
        // No time typed: no ETD rather than midnight.
        {"empty time", at(kToday, 9, 0), QDateTime(), QTime(), std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto change = ChangeEtd(c.timeR, c.timeB, c.typed, kToday);
        // Must come before the dereferences below: on a mismatch it ends the test, so neither
        // optional is read while empty.
        ASSERT_EQ(change.has_value(), c.etd.has_value());
        if (!change)
            continue;
        EXPECT_EQ(change->etd, *c.etd);
        EXPECT_EQ(change->minutes, c.minutes);
    }
}

TEST(ActionRules, NoteAndQueryTexts)
{
    // Fixes the language and date order for texts built through the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    EXPECT_EQ(DelayNoteText(15, QStringLiteral("Traffic on the bridge")), QStringLiteral("Delay Added 15 Mins : Traffic on the bridge"));
    EXPECT_EQ(DelayQueryText(-5, QStringLiteral("Early")), QStringLiteral("Delay added -5 Mins : Early"));
    // The name goes in as given: its leading space survives, hence two spaces after "by".
    EXPECT_EQ(PODQueryText(QStringLiteral(" J Smith"), at(kToday, 14, 5)),
              QStringLiteral("POD Taken, please notify customer. Signed for by  J Smith at 14:05"));
    // An invalid time leaves nothing after "at ", and the sentence is still produced.
    EXPECT_EQ(PODQueryText(QStringLiteral("Lee"), QDateTime()), QStringLiteral("POD Taken, please notify customer. Signed for by Lee at "));
    // Only the two ends are compared, leaving the written form of the date and time between them
    // open.
    EXPECT_TRUE(EtdNoteText(at(kToday, 10, 30), QStringLiteral("Truck late")).startsWith(QStringLiteral("ETD Changed to ")));
    EXPECT_TRUE(EtdNoteText(at(kToday, 10, 30), QStringLiteral("Truck late")).endsWith(QStringLiteral(" : Truck late")));
    // The setting outlives this test, so it is returned to the system locale for whatever runs
    // next in the process.
    QLocale::setDefault(QLocale::system());
}

TEST(ActionRules, StartingTimesOfPODAndCompletion)
{
    const QDateTime now = at(kToday, 16, 0);
    const QDateTime pod = at(kToday, 11, 20);
    struct Case {
        const char *name;
        QDateTime t;
        // Underscored because name already labels the case; this is the signer's name handed to
        // the rule.
        QString name_;
        QDateTime timePod;
        DateAndTime expected;
    } podCases[] = {
        {"given time", at(kToday, 12, 0), QStringLiteral("Bo"), pod, {kToday, QTime(12, 0), QStringLiteral("Bo")}},
        {"nothing given: the job's POD", QDateTime(), QString(), pod, {kToday, QTime(11, 20), QStringLiteral("Kim")}},
        {"nothing given, no POD: now", QDateTime(), QString(), QDateTime(), {kToday, QTime(16, 0), QString()}},
        {"a name given: now", QDateTime(), QStringLiteral("Bo"), pod, {kToday, QTime(16, 0), QStringLiteral("Bo")}},
    };
    for (const auto &c : podCases) {
        SCOPED_TRACE(c.name);
        // "Kim" is the job's own signer in all rows, yet appears only when the job's POD time is
        // used too. With no POD time the name stays empty, and a given name without a time takes
        // now rather than 11:20.
        const DateAndTime s = PODStart(c.t, c.name_, c.timePod, QStringLiteral("Kim"), now);
        EXPECT_EQ(s.date, c.expected.date);
        EXPECT_EQ(s.time, c.expected.time);
        EXPECT_EQ(s.name, c.expected.name);
    }
    // A given time wins. Otherwise the POD time is used, but only when the second argument is
    // valid; without it the result is now, 16:00, even though a POD time exists.
    EXPECT_EQ(CompleteStart(QDateTime(), at(kToday, 12, 0), pod, now).time, QTime(11, 20));
    EXPECT_EQ(CompleteStart(QDateTime(), QDateTime(), pod, now).time, QTime(16, 0));
    EXPECT_EQ(CompleteStart(at(kToday, 9, 5), at(kToday, 12, 0), pod, now).time, QTime(9, 5));
}

TEST(ActionRules, StopTimeEntries)
{
    const QDateTime arrived = at(kToday, 9, 10);
    struct Case {
        const char *name;
        QDateTime current;
        // Says which half of the entered value counts; the other half comes from the current
        // value. Entering 14:30 two days later as a Time therefore stays on the arrival's day.
        StopTimePart part;
        QDateTime entered;
        QDateTime expected;
    } cases[] = {
        {"time keeps the date", arrived, StopTimePart::Time, at(kToday.addDays(2), 14, 30), at(kToday, 14, 30)},
        {"date keeps the time", arrived, StopTimePart::Date, at(QDate(2021, 3, 5), 0, 0), at(QDate(2021, 3, 5), 9, 10)},
        {"date on no arrival: midnight", QDateTime(), StopTimePart::Date, at(QDate(2021, 3, 5), 8, 0), at(QDate(2021, 3, 5), 0, 0)},
        {"time on no arrival: the whole value", QDateTime(), StopTimePart::Time, at(kToday, 7, 45), at(kToday, 7, 45)},
        {"unreadable: unchanged", arrived, StopTimePart::Time, QDateTime(), arrived},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyStopTime(c.current, c.part, c.entered), c.expected);
    }
}

TEST(ActionRules, AdvanceTimeLimitsAndListing)
{
    const QDateTime now = at(kToday, 10, 0);
    // An empty text means accepted. Both ends of the range are allowed: exactly now and exactly
    // four days ahead pass, and a minute beyond either is refused.
    EXPECT_EQ(AdvanceTimeRefusal(now, now), QString());
    EXPECT_EQ(AdvanceTimeRefusal(now.addDays(4), now), QString());
    EXPECT_EQ(AdvanceTimeRefusal(now.addDays(4).addSecs(60), now), QStringLiteral("Can not set date to more then 4 days ahead"));
    EXPECT_EQ(AdvanceTimeRefusal(now.addSecs(-60), now), QStringLiteral("Can not set date to the past"));

    TListJob free;
    // The trailing space is deliberate input: the filter "acme" still has to match, so padding and
    // case must not count.
    free.client = QStringLiteral("ACME ");
    free.CustName = QStringLiteral("Acme Freight");
    TListJob allocated = free;
    // Either an allocation time or, below, a driver number is enough to keep a job off the list,
    // even in the right area.
    allocated.time_a = now;
    TListJob withDriver = free;
    withDriver.drno = 4;
    struct Case {
        const char *name;
        const TListJob &job;
        QString jobArea, filter;
        // Chooses how the filter is applied: off, it must equal the client code, so "AC" fails;
        // on, it must begin the customer name, so "ACME F" passes and "FREIGHT" does not.
        bool byName, listed;
    } cases[] = {
        {"area any case", free, QStringLiteral("north"), QString(), false, true},
        {"other area", free, QStringLiteral("SOUTH"), QString(), false, false},
        {"allocated", allocated, QStringLiteral("NORTH"), QString(), false, false},
        {"with a driver", withDriver, QStringLiteral("NORTH"), QString(), false, false},
        {"code equals", free, QStringLiteral("NORTH"), QStringLiteral("acme"), false, true},
        {"code prefix is not enough", free, QStringLiteral("NORTH"), QStringLiteral("AC"), false, false},
        {"name begins", free, QStringLiteral("NORTH"), QStringLiteral("ACME F"), true, true},
        {"name does not begin", free, QStringLiteral("NORTH"), QStringLiteral("FREIGHT"), true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AdvanceTimeListed(c.job, c.jobArea, QStringLiteral("NORTH"), c.filter, c.byName), c.listed) << c.name;
}

TEST(ActionRules, EventWhenLists)
{
    // The result is a list index. Case is ignored but the whole text must match, so a trailing
    // space gives -1.
    EXPECT_EQ(EventWhenList(QStringLiteral("Pickup")), 0);
    EXPECT_EQ(EventWhenList(QStringLiteral("delivery")), 1);
    EXPECT_EQ(EventWhenList(QStringLiteral("POD")), 2);
    EXPECT_EQ(EventWhenList(QStringLiteral("ANY TIME")), 3);
    EXPECT_EQ(EventWhenList(QStringLiteral("Pickup ")), -1);
}

}
