// The heading bar's counts and mail alert, the job search criteria and the
// driver panels' texts, as plain rules.
#include "support/TestMain.h"

#include "board/Frames/DriverShiftRules.h"
#include "board/Frames/HeadingRules.h"
#include "board/Frames/JobSearchRules.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Globals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Checks rule functions that turn jobs, mail counts, search criteria and driver records into the
// numbers, texts and yes or no answers a screen shows, with no window built. Many tests run a
// table of cases through one function, while the heading counts take jobs that Push has sent
// through the real list handler. Some rules read globals or preferences, so those tests set them
// before the call and clear or reset them at the end. The fixed date below stands in for the
// current day wherever a rule takes one.
const QDate kToday(2024, 3, 14);

// One pushed job item for the cache's list handler.
void Push(TJobListHandler &jobs, bool completed, int book, const QDateTime &ready, const QString &rate)
{
    // The handlers take a job as XML, wrapped in an item whose type says what to do with it. The
    // item is only a handle into doc, which is destroyed when Push returns.
    pugi::xml_document doc;
    pugi::xml_node item = doc.append_child("item");
    XMLSetAttribute(item, "type", QStringLiteral("Insert"));
    pugi::xml_node j = item.append_child("job");
    XMLSetAttribute(j, "book", QString::number(book));
    // The day is packed as years since 1900, month and day, so 14 March 2024 is 1240314. Every job
    // gets this same day whatever its ready time, so the differing day counts below cannot come
    // from it.
    XMLSetAttribute(j, "bday", QString::number(124'03'14));
    XMLSetAttribute(j, "ready", XMLGetStringDateTime(ready));
    XMLSetAttribute(j, "serv", rate);
    // A completed job also carries timec, here equal to its ready time, and goes through the other
    // handler, which puts it among the completed jobs instead of the active ones.
    if (completed) {
        XMLSetAttribute(j, "timec", XMLGetStringDateTime(ready));
        jobs.CompletedJobListHandler(0, item, 0);
    } else {
        jobs.JobListHandler(0, item, 0);
    }
}

}

TEST(HeadingRules, CountsByTheServersDayLeavingOutServicesNotCounted)
{
    // Jobs whose service is in this global list are left out of the counts. Job 5 must be dropped
    // although its service is in lower case, and job 8 shows that the rule covers completed jobs
    // too.
    __global_servs = {QStringLiteral("TEST")};
    TJobListHandler jobs;
    const QDateTime noon(kToday, QTime(12, 0));
    Push(jobs, false, 1, noon, QStringLiteral("STD"));              // today
    Push(jobs, false, 2, noon.addDays(1), QStringLiteral("STD"));   // tomorrow
    Push(jobs, false, 3, noon.addDays(2), QStringLiteral("STD"));   // only active
    Push(jobs, false, 4, noon.addDays(-3), QStringLiteral("STD"));  // old
    Push(jobs, false, 5, noon, QStringLiteral("test"));             // not counted, any case
    Push(jobs, true, 6, noon, QStringLiteral("STD"));               // completed and today
    Push(jobs, true, 7, noon.addDays(-1), QStringLiteral("STD"));   // completed only
    Push(jobs, true, 8, noon, QStringLiteral("TEST"));              // not counted
    // In order: active, completed, today, tomorrow, old. Jobs 1 to 4 are active, 6 and 7
    // completed, 1 and 6 are today's, 2 is tomorrow's and 4 is old. Job 7 was ready yesterday but
    // is not old, since only active jobs count there. One day later job 2 is today's, 3 is
    // tomorrow's, and 1 joins 4 as old.
    EXPECT_EQ(CountHeadingJobs(jobs, kToday), (HeadingCounts{4, 2, 2, 1, 1}));
    // At the server's midnight the day moves on.
    EXPECT_EQ(CountHeadingJobs(jobs, kToday.addDays(1)), (HeadingCounts{4, 2, 1, 1, 2}));
    __global_servs.clear();
}

TEST(HeadingRules, MailPictureAndSound)
{
    struct Step {
        int unread;
        bool visible;
        const char *hint;
        bool sound;
    };
    // The rows are a sequence, so their order matters. The sound goes with a count that is not
    // zero and differs from the one before: 2 after 2 is silent, while 1 after 3 sounds although
    // the count fell.
    const Step steps[] = {
        {0, false, "", false},
        {2, true, "You have 2 unread E-Mails in ZEL", true},
        {2, true, "You have 2 unread E-Mails in ZEL", false},
        {3, true, "You have 3 unread E-Mails in ZEL", true},
        {1, true, "You have 1 unread E-Mail in ZEL", true},
        {0, false, "", false},
        {1, true, "You have 1 unread E-Mail in ZEL", true},
    };
    // One object serves the whole loop, because only a remembered count can tell the repeated 2
    // from the first.
    MailAlertState mail;
    for (const Step &s : steps) {
        const MailAlertState::Step got = mail.update(s.unread);
        EXPECT_EQ(got.visible, s.visible) << s.unread;
        EXPECT_EQ(got.hint, QString::fromLatin1(s.hint)) << s.unread;
        EXPECT_EQ(got.sound, s.sound) << s.unread;
    }
}

TEST(HeadingRules, DateAndChannels)
{
    // Day and month differ and are both below ten, which shows the order of the fields and that no
    // zeros are padded in. The flag puts the month first.
    const QDateTime t(QDate(2024, 3, 4), QTime(9, 5, 7));
    EXPECT_EQ(HeadingDateText(t, false), QStringLiteral("4/3/24"));
    EXPECT_EQ(HeadingDateText(t, true), QStringLiteral("3/4/24"));

    PrefChannels.clear();
    for (const char *name : {" City ", "Hills", "Port"}) {
        TRadioChannel c;
        c.name = QString::fromLatin1(name);
        PrefChannels.push_back(c);
    }
    __global_channels.fill(false);
    // Flags and channels are matched by position, so 0 and 2 pick City and Port and leave out
    // Hills. The blanks around City must be trimmed in the text.
    __global_channels[0] = __global_channels[2] = true;
    // With the preference off the text is empty, even though two channels are switched on.
    PrefShowVisibleChannels = false;
    EXPECT_EQ(HeadingChannelsText(), QString());
    PrefShowVisibleChannels = true;
    EXPECT_EQ(HeadingChannelsText(), QStringLiteral("CHANNELS: City, Port"));
    ResetPreferences();
    // Set after the reset, so the preference ends up off whatever value the reset gives it.
    PrefShowVisibleChannels = false;
    __global_channels.fill(false);
}

TEST(JobSearchRules, JobNumberTyped)
{
    // Zero is the answer for anything that is not a positive number. Leading zeros do not mean
    // octal, so 00123 is 123 and not 83, and blanks around the digits are ignored.
    const std::pair<const char *, int> cases[] = {{"", 0}, {"0", 0}, {"-4", 0}, {"abc", 0}, {"00123", 123}, {" 77 ", 77}};
    for (const auto &[text, n] : cases)
        EXPECT_EQ(ParseSearchJobNo(QString::fromLatin1(text)), n) << text;
}

TEST(JobSearchRules, EveryCriterionGivenMustHold)
{
    TListJob job;
    job.book = 4711;
    job.frs = 12;
    job.tos = 30;
    // The trailing blanks here and in the rate must not stop a match, nor may blanks in the typed
    // text.
    job.client = QStringLiteral("ACME ");
    job.CustName = QStringLiteral("Acme Freight");
    job.userno = QStringLiteral("PO-9");
    job.cref1 = QStringLiteral("ZX100");
    job.cref2 = QStringLiteral("ab77");
    job.rate = QStringLiteral("STD ");

    struct Case {
        const char *what;
        JobSearchCriteria c;
        // Chooses what the typed client is compared with: the whole client code when false, the
        // start of the customer's name when true. That is why AC fails against ACME but "acme f"
        // finds Acme Freight.
        bool customerName;
        bool match;
    };
    // Lets each row change a fresh object in place. Criteria that a row does not set keep their
    // defaults and put no condition on the job.
    auto crit = [](auto f) {
        JobSearchCriteria c;
        f(c);
        return c;
    };
    const Case cases[] = {
        {"no criterion", {}, false, true},
        {"number", crit([](auto &c) { c.jobno = 4711; }), false, true},
        {"other number", crit([](auto &c) { c.jobno = 4712; }), false, false},
        {"suburbs", crit([](auto &c) { c.pickupSuburb = 12; c.deliverySuburb = 30; }), false, true},
        {"wrong delivery", crit([](auto &c) { c.pickupSuburb = 12; c.deliverySuburb = 31; }), false, false},
        {"customer job number any case", crit([](auto &c) { c.custJobNo = QStringLiteral(" po-9 "); }), false, true},
        {"reference prefix of the first", crit([](auto &c) { c.reference = QStringLiteral("zx"); }), false, true},
        {"reference prefix of the second", crit([](auto &c) { c.reference = QStringLiteral("AB"); }), false, true},
        {"reference inside is no match", crit([](auto &c) { c.reference = QStringLiteral("X1"); }), false, false},
        {"rate trimmed", crit([](auto &c) { c.rate = QStringLiteral("std"); }), false, true},
        {"client equals the code", crit([](auto &c) { c.client = QStringLiteral("acme"); }), false, true},
        {"client prefix is not the code", crit([](auto &c) { c.client = QStringLiteral("AC"); }), false, false},
        {"client starts the name", crit([](auto &c) { c.client = QStringLiteral("acme f"); }), true, true},
        {"client not the name's start", crit([](auto &c) { c.client = QStringLiteral("Freight"); }), true, false},
        {"all together", crit([](auto &c) { c.jobno = 4711; c.rate = QStringLiteral("STD"); c.reference = QStringLiteral("ab"); }), false, true},
    };
    for (const Case &k : cases)
        EXPECT_EQ(JobSearchMatches(job, k.c, k.customerName), k.match) << k.what;
    EXPECT_TRUE(JobSearchCriteria{}.empty());
    // A criterion of blanks alone counts as not given.
    EXPECT_TRUE(crit([](auto &c) { c.client = QStringLiteral("  "); }).empty());
}

TEST(JobSearchRules, CustomerColumnSortsByCodeEvenWhenShowingNames)
{
    // Codes and names sort in opposite directions here, so ordering by the displayed name would
    // fail the first two checks.
    TListJob a, b;
    a.client = QStringLiteral("AAA");
    a.CustName = QStringLiteral("Zebra Co");
    b.client = QStringLiteral("bbb");
    b.CustName = QStringLiteral("Apple Co");
    EXPECT_TRUE(JobSearchLess(a, b, jsCustomer));
    EXPECT_FALSE(JobSearchLess(b, a, jsCustomer));
    EXPECT_EQ(JobSearchCell(a, jsCustomer, true), QStringLiteral("Zebra Co"));
    EXPECT_EQ(JobSearchCell(a, jsCustomer, false), QStringLiteral("AAA"));
    // Equal codes fall back to the date, then the number.
    b.client = QStringLiteral("aaa");
    a.bday = b.bday = 124'03'14;
    // With code and day equal, the lower number goes first, so b with 3 precedes a with 9. The
    // codes differ only in case, which the order must ignore.
    a.book = 9;
    b.book = 3;
    EXPECT_TRUE(JobSearchLess(b, a, jsCustomer));
}

TEST(DriverShiftRules, WhoIsOnShift)
{
    struct Case {
        const char *what;
        QDate start, finish;
        bool visible, onChannel, listed;
    };
    // A null date leaves that end of the shift open. The finish day still belongs to the shift: a
    // finish of today is listed, one of yesterday is not.
    const Case cases[] = {
        {"neither start nor finish", {}, {}, true, true, true},
        {"shift ended", {}, kToday.addDays(-1), true, true, false},
        {"finishes today", {}, kToday, true, true, true},
        {"not started yet", kToday.addDays(1), {}, true, true, false},
        {"started", kToday.addDays(-10), kToday.addDays(10), true, true, true},
        {"not visible", {}, {}, false, true, false},
        {"another channel", {}, {}, true, false, false},
    };
    for (const Case &c : cases) {
        TdriverDetails d;
        d.drstart = c.start;
        d.drfinish = c.finish;
        d.visible = c.visible;
        EXPECT_EQ(DriverOnShift(d, kToday, c.onChannel), c.listed) << c.what;
    }
}

TEST(DriverShiftRules, LocationTexts)
{
    TdriverDetails d;
    d.drno = QStringLiteral("17");
    d.drlocation = QStringLiteral("Main St, City");
    EXPECT_EQ(DriverDisplayNo(d), QStringLiteral("17"));
    // Once filled in, despno is shown in place of drno.
    d.despno = QStringLiteral("A7");
    EXPECT_EQ(DriverDisplayNo(d), QStringLiteral("A7"));

    d.drUpdated = QDateTime(kToday, QTime(14, 5));
    EXPECT_EQ(DriverUpdatedText(d, kToday, true), QStringLiteral("14:05"));
    EXPECT_EQ(DriverUpdatedText(d, kToday, false), QStringLiteral("2:05 p"));
    // Half past midnight checks the 12-hour form, where hour 0 must read as 12.
    d.drUpdated = QDateTime(kToday, QTime(0, 30));
    EXPECT_EQ(DriverUpdatedText(d, kToday, false), QStringLiteral("12:30 a"));
    EXPECT_EQ(DriverLocationText(d, kToday), QStringLiteral("Main St, City"));
    // Yesterday's position.
    d.drUpdated = QDateTime(kToday.addDays(-1), QTime(23, 50));
    EXPECT_EQ(DriverUpdatedText(d, kToday, true), QString());
    EXPECT_EQ(DriverLocationText(d, kToday), QStringLiteral("   -    "));
}

TEST(DriverShiftRules, EarningsTextsAreEmptyAtZeroOrBelow)
{
    EXPECT_EQ(EarningsText(Currency()), QString());
    EXPECT_EQ(EarningsText(Currency::fromCents(-500)), QString());
    // A positive amount is worded by PrintDollar, so the test compares with its result and does
    // not fix the format itself.
    EXPECT_EQ(EarningsText(Currency::fromCents(1250)), PrintDollar(Currency::fromCents(1250)));
}
