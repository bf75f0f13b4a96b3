// The manifest wires' value forms and the readers of their records.
#include "manifests/ManifestRecords.h"

#include "link/XMLValues.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The result of load_string is dropped, so malformed XML would show up as wrong values later, not
// as a parse error here.
pugi::xml_document Parse(const char *xml)
{
    pugi::xml_document doc;
    doc.load_string(xml);
    return doc;
}

TEST(ManifestValues, DaysReadInBothFormsAndBadOnesAsNone)
{
    // A job day is the year less 1900, then month and day: 2021 gives 121, so 5 March is 1210305.
    // The eight-digit form is 19000000 higher, so 20210305 reads as the same day.
    const struct {
        const char *text;
        int day;
    } cases[] = {
        {"1210305", 1210305},  // 5 March 2021
        {"20210305", 1210305}, // the same day with the full year
        {"991231", 991231},    // 31 December 1999 is a job day too
        {"", 0},
        {"abc", 0},
        {"-5", 0},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child("m");
        e.append_attribute("date") = c.text;
        EXPECT_EQ(ReadManifestDay(e, "date"), c.day) << c.text;
    }
    // A null node has no attributes, so a missing record reads as day 0, like bad text.
    EXPECT_EQ(ReadManifestDay(pugi::xml_node(), "date"), 0);
}

TEST(ManifestValues, TimesOfDayConvertBothWays)
{
    // The hhmm form is not a count of minutes: 1430 is 14 * 60 + 30 = 870 minutes, and AddMinutes
    // turns 870 back into 1430. 2359 goes through 1439 and must come back unchanged.
    EXPECT_EQ(GetMins(1430), 14 * 60 + 30);
    EXPECT_EQ(GetMins(0), 0);
    EXPECT_EQ(AddMinutes(14 * 60 + 30), 1430);
    EXPECT_EQ(AddMinutes(GetMins(2359)), 2359);
    EXPECT_EQ(HHMMOf(QTime(9, 5)), 905);
    // An invalid QTime reports -1 for both hour and minute, so plain arithmetic would give -101
    // here instead of 0.
    EXPECT_EQ(HHMMOf(QTime()), 0);
    EXPECT_EQ(AnsiDateStrToDate(QStringLiteral("2021-01-07 10:37:05")), QDateTime(QDate(2021, 1, 7), QTime(10, 37, 5)));
    EXPECT_FALSE(AnsiDateStrToDate(QStringLiteral("2021-13-07 10:37:05")).isValid());
    EXPECT_FALSE(AnsiDateStrToDate(QStringLiteral("2021-01-07")).isValid());
    EXPECT_FALSE(AnsiDateStrToDate(QString()).isValid());
}

TEST(ManifestValues, ARecordGivesTheHeaderAndItsJobsCutToWidth)
{
    // Times are day, month, year, hour and minute run together: 070120211015 is 10:15 on 7 January
    // 2021. The description has spaces to trim, and some texts are longer than their fields.
    const auto doc = Parse(
        "<manifest manifestid='77' manifestno='5003' date='20210107' description=' North run ' company='2' "
        "startsub='10' finishsub='30' driver='12' note='Dock 4' a_time='070120211015' a_optr='kate' blobid='9' "
        "bill_doc='1' bill_docday='0' bill_optr='a-very-long-operator-name'>"
        "<job book='1234' bday='1210107' cust='ACMEWIDGETSLTD' dws='930' dwf='1130' wgt='30' time_c='070120211600' "
        "bflags='yc' frs='10' tos='20' topostcode='2000' rate='EXPRESS' tolvan='nrtg' fromsub='Alpha'/>"
        "<job book='1235' bday='bad'/>"
        "</manifest>");
    const tman m = ReadManifestWithJobs(doc.document_element());
    EXPECT_EQ(m.manid, 77);
    EXPECT_EQ(m.manno, 5003);
    EXPECT_EQ(m.manDate, 1210107);
    EXPECT_EQ(m.manDescription, QStringLiteral("North run"));
    EXPECT_EQ(m.manCompany, 2);
    EXPECT_EQ(m.manStartSuburb, 10);
    EXPECT_EQ(m.manFinishSuburb, 30);
    EXPECT_EQ(m.manDriverNumber, 12);
    EXPECT_EQ(m.manAllocated, QDateTime(QDate(2021, 1, 7), QTime(10, 15)));
    EXPECT_EQ(m.manAllocBy, QStringLiteral("kate"));
    EXPECT_EQ(m.blobID, 9);
    EXPECT_TRUE(IsDontBill(m));
    // The operator's name has 25 characters and is cut to 20; below, cust keeps 10 of 14 and rate
    // 5 of 7.
    EXPECT_EQ(m.manBillingOptr.size(), 20);
    // An ASSERT, because the lines below index both jobs.
    ASSERT_EQ(m.manJobs.size(), 2u);
    const tmanjob &j = *m.manJobs[0];
    EXPECT_EQ(j.book, 1234);
    EXPECT_EQ(j.cust, QStringLiteral("ACMEWIDGET"));
    EXPECT_EQ(j.rate, QStringLiteral("EXPRE"));
    EXPECT_EQ(j.dws, 930);
    EXPECT_EQ(j.dwf, 1130);
    EXPECT_EQ(j.topcode, 2000);
    EXPECT_EQ(j.time_c, QDateTime(QDate(2021, 1, 7), QTime(16, 0)));
    EXPECT_TRUE(IsPickupOnly(j));
    EXPECT_EQ(j.tolvanCode, QStringLiteral("nrtg"));
    // A value that does not read is 0 and takes nothing else with it.
    EXPECT_EQ(m.manJobs[1]->book, 1235);
    EXPECT_EQ(m.manJobs[1]->bday, 0);
}

TEST(ManifestValues, AStopRecordBecomesAStopJob)
{
    const auto doc = Parse("<stop sequence='3' subsequence='1' minutes='45' name='Depot' address1='1 Dock Rd' "
                           "suburb='Alpha' swindow='930' fwindow='1015' subno='44'/>");
    // Stop attributes land in job fields under other names: subno in tos, swindow and fwindow in
    // mandws and mandwf.
    const TListJob s = ReadManifestStop(doc.document_element());
    EXPECT_TRUE(s.isStop);
    EXPECT_EQ(s.manseq, 3);
    EXPECT_EQ(s.manSubSeq, 1);
    EXPECT_EQ(s.mins, 45);
    EXPECT_EQ(s.stopName.str(), QStringLiteral("Depot"));
    EXPECT_EQ(s.stopadd1.str(), QStringLiteral("1 Dock Rd"));
    EXPECT_EQ(s.fromsub.str(), QStringLiteral("Alpha"));
    EXPECT_EQ(s.mandws, 930);
    EXPECT_EQ(s.mandwf, 1015);
    EXPECT_EQ(s.tos, 44);
}

TEST(ManifestValues, APickupOnlyJobStopsAtItsPickup)
{
    TListJob j;
    j.frs = 10;
    j.tos = 20;
    // With no flags the suburb is tos, 20; the flags "cy" switch it to frs, 10. The record test
    // has the same letters the other way round, "yc", and IsPickupOnly accepts those.
    EXPECT_EQ(ManifestStopSuburb(j), 20);
    j.bflags = QStringLiteral("cy");
    EXPECT_EQ(ManifestStopSuburb(j), 10);
}

}
