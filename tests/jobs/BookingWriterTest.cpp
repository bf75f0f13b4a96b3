/*
 * Checks how a TZELJob is written as a booking element and that the result can be read back. All
 * tests but the last start from the same two-stop job, change the fields in question, pass it to
 * write() and look at the attributes of the booking, its address children and their service lines.
 * The last one begins with a server reply: it is parsed, written, compared with what was sent,
 * then parsed again. What is written also depends on globals, the site key and PrefTimeModPays
 * among them, so a test must set them before it calls write().
 */
#include "JobXml.h"

#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using corvane::test::at;
using corvane::test::money;

class BookingWriter : public ::testing::Test {
protected:
    // PrefTimeModPays outlives the fixture object. Left on by the service line test, it would
    // change the dunits that a later test in the same process reads.
    void TearDown() override
    {
        ResetLayoutOptions();
        PrefTimeModPays = false;
    }

    void useSite(const QString &key)
    {
        __global_specific = key;
    }

    // Writes the job into a fresh booking element and returns it.
    pugi::xml_node write(const TZELJob &job, bool isreplace = true, bool withdrivertimes = false)
    {
        // pugixml nodes are handles into their document and do not own it. Replacing m_doc
        // therefore ends the life of every node an earlier write() returned, so read those before
        // writing again.
        m_doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node booking = m_doc->append_child("zel").append_child("booking");
        // This has to be an EXPECT: the ASSERT macros return void on failure and cannot be used in
        // a function that returns a node.
        EXPECT_TRUE(job.CreateXMLJobWithDriverTimes(booking, isreplace, withdrivertimes));
        return booking;
    }

    // Some values are chosen to show what the writer changes: the customer code has spaces around
    // it that must go, and the booking time has 45 seconds that must not appear. The first stop is
    // given no stopid, so the test can see that attribute left out.
    static TZELJob twoStopJob()
    {
        TZELJob job;
        job.book = 777;
        job.clno = " ACME ";
        job.driver = 41;
        job.ref1 = "R1";
        job.ownno = "PO-1";
        job.volume = 3;
        job.caller = "Jo";
        job.timeB = at(2021, 1, 7, 8, 30, 45);
        job.breaks = {1, 2, 3, 4, 5, 6};
        job.Stops.resize(2);
        job.Stops[0].isPickup = true;
        job.Stops[0].SCode = 101;
        job.Stops[0].SAddress = "Acme\n1 George St";
        job.Stops[1].SCode = 202;
        job.Stops[1].pieces = 2;
        job.Stops[1].weight = 7;
        job.Stops[1].stopid = 502;
        job.Stops[1].SAddress = "3 Church St";
        return job;
    }

private:
    // Keeps the last written document alive while a test walks its nodes.
    std::shared_ptr<pugi::xml_document> m_doc;
};

}

TEST_F(BookingWriter, WritesTheJobAttributesInTheirWireForms)
{
    const pugi::xml_node b = write(twoStopJob());
    EXPECT_EQ(attr(b, "cust"), "ACME");
    EXPECT_EQ(attr(b, "drno"), "41");
    EXPECT_EQ(attr(b, "ref1"), "R1");
    EXPECT_EQ(attr(b, "ref2"), "");
    EXPECT_EQ(attr(b, "userno"), "PO-1");
    EXPECT_EQ(attr(b, "volume"), "3");
    EXPECT_EQ(attr(b, "caller"), "Jo");
    EXPECT_EQ(attr(b, "newbtime"), "true");
    // Twelve digits, year first: 08:30:45 goes out as 0830, without the seconds.
    EXPECT_EQ(attr(b, "btime"), "202101070830");
    EXPECT_EQ(attr(b, "breaks0"), "1");
    EXPECT_EQ(attr(b, "breaks5"), "6");
    // No ready time, return mark, swapped pickup or site times were set, so these attributes must
    // be missing altogether. Comparing with an empty string would not tell a missing attribute
    // from an empty one.
    EXPECT_TRUE(b.attribute("reqtime").empty());
    EXPECT_TRUE(b.attribute("btype").empty());
    EXPECT_TRUE(b.attribute("pickupisdrop").empty());
    EXPECT_TRUE(b.attribute("brox0").empty());
    // Values the server keeps are not sent back.
    for (const char *name : {"name", "allocatedTo", "flags", "levy", "boxno", "despnote"})
        EXPECT_TRUE(b.attribute(name).empty()) << name;

    const pugi::xml_node pu = b.child("puaddress");
    EXPECT_EQ(attr(pu, "book"), "777");
    EXPECT_EQ(attr(pu, "subno"), "101");
    // The pickup carries no stop number, while the drop's stopno is 1, its index in Stops.
    EXPECT_TRUE(pu.attribute("stopid").empty());
    EXPECT_TRUE(pu.attribute("stopno").empty());
    EXPECT_EQ(QString::fromUtf8(pu.text().get()), "Acme\n1 George St");
    const pugi::xml_node drop = pu.next_sibling();
    EXPECT_STREQ(drop.name(), "stopaddress");
    EXPECT_EQ(attr(drop, "stopid"), "502");
    EXPECT_EQ(attr(drop, "stopno"), "1");
    EXPECT_EQ(attr(drop, "pieces"), "2");
    EXPECT_EQ(attr(drop, "weight"), "7");
    EXPECT_TRUE(drop.attribute("dropispickup").empty());
}

// The four times are numbered across both pairs: broxTime1 gives brox0 and brox1, and the second
// entry of broxTime2 gives brox3. Their form is day first without seconds, so 17:05 on 7 January
// 2021 becomes 070120211705. The site key must match as a whole, which is why "brox2" writes
// nothing.
TEST_F(BookingWriter, BroxTimesOnlyForBroxAndDweSites)
{
    TZELJob job = twoStopJob();
    job.broxTime1 = {at(2021, 1, 7, 7, 0), at(2021, 1, 7, 17, 5)};
    job.broxTime2 = {at(2021, 1, 8, 6, 0), at(2021, 1, 8, 9, 0)};
    const struct {
        const char *site;
        bool written;
    } cases[] = {{"Brox", true}, {"DWE", true}, {"brox2", false}, {"", false}};
    for (const auto &c : cases) {
        useSite(QString::fromLatin1(c.site));
        const pugi::xml_node b = write(job);
        EXPECT_EQ(!b.attribute("brox0").empty(), c.written) << c.site;
        if (c.written) {
            EXPECT_EQ(attr(b, "brox0"), "070120210700");
            EXPECT_EQ(attr(b, "brox1"), "070120211705");
            EXPECT_EQ(attr(b, "brox3"), "080120210900");
        }
    }
}

// A changed time takes the place of the ready time and brings the trimmed reason with it; without
// a change the reason stays out although the job holds one. The form depends on both: an unchanged
// time is year first with seconds either way, but a changed one is day first without seconds
// unless isreplace is set. So 11:15:30 goes out as 070120211115 or as 20210107111530.
TEST_F(BookingWriter, ReadyTimeForms)
{
    const struct {
        QDateTime ready, changed;
        bool isreplace;
        const char *reqtime;
        const char *reason;
    } cases[] = {
        {at(2021, 1, 7, 9, 0, 5), {}, true, "20210107090005", nullptr},
        {at(2021, 1, 7, 9, 0, 5), {}, false, "20210107090005", nullptr},
        {{}, {}, false, nullptr, nullptr},
        {at(2021, 1, 7, 9, 0), at(2021, 1, 7, 11, 15, 30), false, "070120211115", "Customer late"},
        {at(2021, 1, 7, 9, 0), at(2021, 1, 7, 11, 15, 30), true, "20210107111530", "Customer late"},
    };
    for (const auto &c : cases) {
        TZELJob job = twoStopJob();
        job.timeR = c.ready;
        job.reqTimeChanged = c.changed;
        job.reqTimeChangeReason = " Customer late ";
        const pugi::xml_node b = write(job, c.isreplace);
        EXPECT_EQ(b.attribute("reqtime").empty(), c.reqtime == nullptr);
        // A null pointer becomes a null QString, which compares equal to an empty one, so the
        // check above is what proves the attribute is absent.
        EXPECT_EQ(attr(b, "reqtime"), QString::fromLatin1(c.reqtime));
        EXPECT_EQ(b.attribute("reqtimereason").empty(), c.reason == nullptr);
        EXPECT_EQ(attr(b, "reqtimereason"), QString::fromLatin1(c.reason));
    }
}

// The element name follows the position of the stop, not its isPickup flag: the first stop is
// still a puaddress when it is a drop. The flag shows only as a mark when it goes against the
// position, and for the first stop that mark sits on the booking, not on the address.
TEST_F(BookingWriter, PickupAndDropMarks)
{
    TZELJob job = twoStopJob();
    job.ReturnJob = true;
    job.Stops[0].isPickup = false;
    job.Stops[1].isPickup = true;
    const pugi::xml_node b = write(job);
    EXPECT_EQ(attr(b, "btype"), "R");
    EXPECT_EQ(attr(b, "pickupisdrop"), "true");
    EXPECT_TRUE(b.child("puaddress").attribute("pickupisdrop").empty());
    EXPECT_EQ(attr(b.child("stopaddress"), "dropispickup"), "true");
}

// Money goes out as whole cents, and the two half cents here both go down: 12.345 is 1234.5 cents
// and gives 1234, -0.005 is -0.5 cents and gives -1. Quantities keep their decimals.
TEST_F(BookingWriter, ServiceLinesInCentsWithLineDrivers)
{
    TZELJob job = twoStopJob();
    job.multiDrno[1] = 12;
    job.multiDrno[2] = 13;
    auto &lines = job.Stops[1].SServices;
    lines.resize(3);
    lines[0].Code = "STD";
    lines[0].charge = money("12.345");
    lines[0].scharge = money("12.50");
    lines[0].gst = money("-0.005");
    lines[0].dpay = money("7");
    lines[0].qty = money("2.5");
    lines[0].dqty = money("3");
    // A code alone is enough for a line to be written, with zero fee and units.
    lines[2].Code = "WT";
    const pugi::xml_node stop = write(job).child("stopaddress");

    // Line 1 has no rate and nothing in it: it is no service and is not written.
    std::vector<pugi::xml_node> written;
    for (pugi::xml_node s = stop.child("service"); s; s = s.next_sibling("service"))
        written.push_back(s);
    // An ASSERT, because the checks below index both elements.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(attr(written[0], "code"), "STD");
    EXPECT_EQ(attr(written[0], "fee"), "1234");
    EXPECT_EQ(attr(written[0], "schfee"), "1250");
    EXPECT_EQ(attr(written[0], "gst"), "-1");
    EXPECT_EQ(attr(written[0], "dpay"), "700");
    EXPECT_EQ(attr(written[0], "units"), "2.5");
    EXPECT_EQ(attr(written[0], "dunits"), "2.5"); // driver quantity only with PrefTimeModPays
    EXPECT_EQ(attr(written[0], "servno"), "0");
    EXPECT_EQ(attr(written[0], "drno"), "41");
    EXPECT_TRUE(written[0].attribute("drserv").empty());
    EXPECT_EQ(attr(written[1], "code"), "WT");
    EXPECT_EQ(attr(written[1], "fee"), "0");
    EXPECT_EQ(attr(written[1], "units"), "0");
    // servno is the line's index in the stop, so a skipped line leaves a gap: 0 is followed by 2.
    EXPECT_EQ(attr(written[1], "servno"), "2");
    EXPECT_EQ(attr(written[1], "drno"), "13");

    // Stays on for the remaining writes of this test; TearDown turns it off.
    PrefTimeModPays = true;
    EXPECT_EQ(attr(write(job).child("stopaddress").child("service"), "dunits"), "3");

    // A line without a rate that holds something (a quantity, a pay, a basis
    // and the times of the docket's span line) is written as it stands.
    const std::function<void(TService &)> holding[] = {
        [](TService &l) { l.qty = money("90"); },
        [](TService &l) { l.dpay = money("90"); },
        [](TService &l) {
            l.basis = QLatin1Char('T');
            l.cstart = QTime(8, 10);
        },
    };
    for (std::size_t i = 0; i < std::size(holding); ++i) {
        // Starts from a blank line each time, so that only the one value set next can be the
        // reason it is written.
        lines[1] = TService();
        holding[i](lines[1]);
        const pugi::xml_node second = write(job).child("stopaddress").child("service").next_sibling("service");
        EXPECT_EQ(attr(second, "servno"), "1") << i;
        EXPECT_EQ(attr(second, "code"), "") << i;
    }
}

// The driver quantity goes out as drqty here because withdrivertimes is passed, without
// PrefTimeModPays being turned on. Pickup and drop both get it.
TEST_F(BookingWriter, DriverTimesOnTheFirstLineOfEveryStop)
{
    TZELJob job = twoStopJob();
    for (TStop &stop : job.Stops) {
        stop.SServices.resize(2);
        stop.SServices[0].Code = "HR";
        stop.SServices[0].dqty = money("95");
    }
    const pugi::xml_node b = write(job, false, true);
    for (pugi::xml_node stop : {b.child("puaddress"), b.child("stopaddress")}) {
        const pugi::xml_node first = stop.child("service");
        EXPECT_EQ(attr(first, "drserv"), "HR");
        EXPECT_EQ(attr(first, "drqty"), "95");
        EXPECT_TRUE(first.next_sibling("service").attribute("drserv").empty());
    }
}

// The reply uses the server's own forms, such as allocatedTo for the driver and fees in cents, so
// this covers reader and writer together. A change to just one of them shows up as a difference.
TEST_F(BookingWriter, WrittenJobReadsBackTheSame)
{
    const auto reply = parseXml(QStringLiteral(
        R"(<zel><booking book="777" bday="07012021" cust="ACME" allocatedTo="41" ref1="R1" ref2="R2" userno="PO-1"
                  volume="3" caller="Jo" btime="20210107083000" reqtime="20210107090000" btype="R"
                  pickupisdrop="true" breaks0="1" breaks3="4">
             <puaddress subno="101" ref1="a" ref2="b" ownno="c" stopid="501">Acme
1 George St<service servno="0" code="STD" units="1" fee="2500" schfee="2500" gst="250" dpay="1500"/></puaddress>
             <stopaddress subno="202" ref1="d" stopid="502" pieces="2" weight="7" dropispickup="true">3 Church St<service
                servno="0" code="STD" units="1" fee="2500" schfee="2600" gst="250" dpay="1500"/><service
                servno="1" code="WT" units="12.5" fee="625" schfee="625" gst="62" dpay="375"/></stopaddress>
           </booking></zel>)"));
    const TZELJob job = TZELJob::fromXML(reply->document_element().first_child());
    const pugi::xml_node sent = reply->document_element().child("booking");
    const pugi::xml_node written = write(job);

    for (const char *name : {"cust", "ref1", "ref2", "userno", "volume", "caller", "btype", "pickupisdrop",
                             "breaks0", "breaks3", "reqtime"})
        EXPECT_EQ(attr(written, name), attr(sent, name)) << name;
    // The driver arrives under one name and goes back under another, so it cannot be part of the
    // loop above.
    EXPECT_EQ(attr(written, "drno"), attr(sent, "allocatedTo"));

    // btime goes back without seconds, which the server sent as zeros.
    EXPECT_EQ(attr(written, "btime") + "00", attr(sent, "btime"));

    pugi::xml_node w = written.first_child();
    // Both lists are walked in step, led by the one that was sent. If the written list is shorter,
    // w becomes a null node whose name is an empty string, and the name check fails instead of
    // crashing.
    for (pugi::xml_node s = sent.first_child(); s; s = s.next_sibling(), w = w.next_sibling()) {
        ASSERT_STREQ(w.name(), s.name());
        for (const char *name : {"subno", "ref1", "ref2", "ownno", "stopid", "pieces", "weight", "dropispickup"}) {
            // Only attributes the server sent are compared; the writer may add others, such as a
            // stopno.
            if (!s.attribute(name).empty()) {
                EXPECT_EQ(attr(w, name), attr(s, name)) << s.name() << " " << name;
            }
        }
        EXPECT_STREQ(w.text().get(), s.text().get());
        pugi::xml_node wl = w.child("service");
        for (pugi::xml_node sl = s.child("service"); sl; sl = sl.next_sibling("service"), wl = wl.next_sibling("service"))
            for (const char *name : {"servno", "code", "units", "fee", "schfee", "gst", "dpay"})
                EXPECT_EQ(attr(wl, name), attr(sl, name)) << name;
    }

    // The parent is the zel element, so its first child is the booking just written.
    const TZELJob again = TZELJob::fromXML(written.parent().first_child());
    EXPECT_EQ(again.Stops.size(), job.Stops.size());
    // The WT line's 625 cents must come back as the same amount after a second pass.
    EXPECT_EQ(again.Stops[1].SServices[1].charge, job.Stops[1].SServices[1].charge);
}
