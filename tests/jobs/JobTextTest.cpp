/*
 * Checks how GetJobSMSText fills a message template from a job. In the two-stop sample the pick-up
 * texts come from the first stop, the delivery texts and the service from the second. The ready
 * time also depends on the clock and on two global settings.
 */
#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"

#include <gtest/gtest.h>

namespace {

class JobText : public ::testing::Test {
protected:
    void TearDown() override
    {
        // These globals outlive a test, and the last ready-time case leaves both on.
        Pref24hour = false;
        __global_usa = false;
    }

    static TZELJob job()
    {
        TZELJob j;
        j.book = 1002;
        j.bday = QDate(2021, 1, 7);
        j.ref1 = "R1";
        j.ref2 = "R2";
        j.caller = "Sam";
        j.Stops.resize(2);
        j.Stops[0].SSuburb = "SYDNEY";
        // Only three address placeholders exist, so the third takes all remaining lines: trimmed,
        // without the blank one and joined by \r, giving "Gate 3\rDock 2".
        j.Stops[0].SAddress = "Acme Warehouse\n10 Pitt St\n Gate 3 \n\nDock 2";
        j.Stops[1].SSuburb = "PARRAMATTA";
        j.Stops[1].SAddress = "Beta House";
        j.Stops[1].SServices.resize(1);
        j.Stops[1].SServices[0].Code = "STD";
        return j;
    }
};

}

TEST_F(JobText, FillsEveryPlaceholder)
{
    const QString text = job().GetJobSMSText(QStringLiteral(
        "{JOBNO} {SERVICE} {DATE} {CALLER}|{PUSUBURB}|{PUADDRESS1}|{PUADDRESS2}|{PUADDRESS3}|"
        "{DELSUBURB}|{DELADDRESS1}|{DELADDRESS2}|{DELADDRESS3}|{REFERENCE1}/{REFERENCE2}|{READYTIME}|{JOBNO}"));
    EXPECT_EQ(text, QStringLiteral("1002 STD 7/01/2021 Sam|SYDNEY|Acme Warehouse|10 Pitt St|Gate 3\rDock 2|"
                                   "PARRAMATTA|Beta House|||R1/R2||1002"));
}

TEST_F(JobText, MissingStopsAndOtherTextsStayEmptyOrUnchanged)
{
    TZELJob j;
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("[{PUSUBURB}{DELADDRESS1}{SERVICE}]")), "[]");
    // Placeholders are case-sensitive, so {jobno} stays as written.
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("Plain {jobno} text")), "Plain {jobno} text");
    const QString stamped = j.GetJobSMSText(QStringLiteral("{TIMESTAMP}"));
    EXPECT_FALSE(stamped.isEmpty());
    EXPECT_FALSE(stamped.contains(QLatin1Char('{')));
}

TEST_F(JobText, ReadyTimeOnlyWhileStillAhead)
{
    // Three days ahead keeps each case in the future at whatever hour the test runs.
    const QDate ahead = LocalToday().addDays(3);
    // The two settings act separately: h24 picks the clock (13:30 is "1:30 pm" without it, 0:15 is
    // "12:15 am"), and usa puts the month before the day.
    const struct {
        bool h24, usa;
        QTime time;
        QString expected;
    } cases[] = {
        {true, false, QTime(9, 5), QStringLiteral("Ready:09:05 %1/%2").arg(ahead.day()).arg(ahead.month())},
        {false, false, QTime(13, 30), QStringLiteral("Ready:1:30 pm %1/%2").arg(ahead.day()).arg(ahead.month())},
        {false, true, QTime(0, 15), QStringLiteral("Ready:12:15 am %1/%2").arg(ahead.month()).arg(ahead.day())},
        {true, true, QTime(23, 0), QStringLiteral("Ready:23:00 %1/%2").arg(ahead.month()).arg(ahead.day())},
    };
    TZELJob j = job();
    for (const auto &c : cases) {
        Pref24hour = c.h24;
        __global_usa = c.usa;
        j.timeR = QDateTime(ahead, c.time);
        EXPECT_EQ(j.GetJobSMSText(QStringLiteral("{READYTIME}")), c.expected);
    }
    // A past time and an unset one both give an empty text.
    j.timeR = QDateTime(LocalToday().addDays(-1), QTime(9, 0));
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("{READYTIME}")), "");
    j.timeR = QDateTime();
    EXPECT_EQ(j.GetJobSMSText(QStringLiteral("{READYTIME}")), "");
}
