/*
 * Sends a job's price, extra pay, start and finish time, return minute and customer requests to a
 * test server, and checks both the XML that goes out and what the reply changes. The tests load
 * seeded jobs, call the request methods on them and read the sent XML back with lastRequest().
 * Where the rules for reading a reply matter, script() supplies one by hand, and hangUp() covers
 * the case where no usable reply comes. After a save, a second copy of the job is loaded to show
 * that the server kept the values.
 */
#include "JobServerFixture.h"
#include "JobXml.h"
#include "support/TestMain.h"

#include "jobs/TCustomer.h"
#include "link/XMLValues.h"

// The requests alone: the windows send them within their own words.
class PayTimeRequests : public JobServerTest {
    // As a member it exists before SetUp runs and until TearDown is over, so it covers the whole
    // of each test.
    const corvane::test::WordlessSendsAllowed m_requestsAlone;
};

namespace {

QDateTime at(int h, int m)
{
    return QDateTime(QDate(2021, 1, 7), QTime(h, m));
}

}

TEST_F(PayTimeRequests, PricePayTakesThePayAndLeavesTimes)
{
    TZELJob job = load(1003);
    // A reference into the job, so the checks below read what the replies wrote. It stays valid
    // only as long as the price calls fill the lines in place.
    TService &hourly = job.Stops[1].SServices[0];
    // With the pay cleared, the 162.00 below can only come from the reply. The start is set to
    // 8:00 because the server holds 7:00 for this line, so a time taken from the reply would show.
    hourly.dpay = Currency();
    hourly.cstart = QTime(8, 0);
    job.Stops[1].SServices[1].f10 = true;
    job.Stops[1].SServices[1].dpay = money("1");
    ASSERT_TRUE(job.PricePay());

    const pugi::xml_node sent = lastRequest().child("pricepay");
    EXPECT_EQ(server.received().last().module, "despatch");
    EXPECT_EQ(attr(sent, "command"), "price");
    EXPECT_EQ(attr(sent, "book"), "1003");
    EXPECT_EQ(attr(sent, "bday"), "1210107");
    EXPECT_FALSE(sent.child("stopaddress").empty()) << "the whole job goes with it";

    EXPECT_EQ(hourly.dpay, money("162.00"));
    EXPECT_EQ(hourly.charge, money("270.00"));
    EXPECT_EQ(hourly.cstart, QTime(8, 0)) << "a price reply carries no times";
    EXPECT_EQ(job.Stops[1].SServices[1].dpay, money("1")) << "a hand-set line is left alone";

    // The second pricing goes over a line that already has 162.00 and replaces it, so pay set by
    // an earlier reply does not count as set by hand.
    ASSERT_TRUE(job.PriceGlimstrowJob());
    EXPECT_EQ(attr(lastRequest().child("pricepay"), "command"), "priceglimstrow");
    EXPECT_EQ(hourly.dpay, money("189.00"));
}

TEST_F(PayTimeRequests, ExtraPayInfoLoadsTimesBreaksAndDrivers)
{
    TZELJob job = load(1003);
    for (TService &line : job.Stops[1].SServices)
        line.dpay = Currency();
    ASSERT_TRUE(job.LoadExtraPayInfo());
    EXPECT_EQ(attr(lastRequest().child("pricepay"), "command"), "load");
    // Loading sends no stops, whereas pricing sends the whole job.
    EXPECT_TRUE(lastRequest().child("pricepay").child("stopaddress").empty());

    const TService &hourly = job.Stops[1].SServices[0];
    EXPECT_EQ(hourly.dpay, money("162.00"));
    EXPECT_EQ(hourly.cstart, QTime(7, 0));
    EXPECT_EQ(hourly.cfinish, QTime(11, 30));
    EXPECT_EQ(hourly.dfinish, QTime(11, 30));
    EXPECT_EQ(hourly.drno, 15);
    const TService &waiting = job.Stops[1].SServices[1];
    EXPECT_EQ(waiting.preturn, 5);
    EXPECT_EQ(waiting.creturn, 10);
    EXPECT_FALSE(waiting.cstart.isValid());
    EXPECT_EQ(waiting.drno, 0);
}

TEST_F(PayTimeRequests, PayReplyRulesOnScriptedReplies)
{
    TZELJob job = load(1002);
    job.Stops[2].SServices[0].dpay = money("1");
    script("despatch", "pricepay", "", QStringLiteral(
        R"(<zel><pricepay STATUS="SUCCESS">
             <stopaddress stopno="7"><service servno="0" code="STD" dpay="1"/></stopaddress>
             <stopaddress stopno="1"><service servno="0" number="11" code="std" name="Std" dpay="0" pay="1800"
                 fee="3000" schfee="3100" gst="300" basis="F" units="0" dunits="0" cstart="915" cfinish="2575"
                 cbreak="15" drno="12"/>
               <service servno="1" number="12" code="OTHER" fee="1"/>
               <service servno="5" code="STD" fee="1"/>
               <service servno="0" code="STD" fee="4000"/></stopaddress>
             <stopaddress stopno="2"><service servno="0" code="AD" dpay="650"/></stopaddress></pricepay></zel>)"));
    ASSERT_TRUE(job.LoadExtraPayInfo());

    const TService &first = job.Stops[1].SServices[0];
    EXPECT_EQ(first.rateno, 11);
    EXPECT_EQ(first.desc, "Std");
    EXPECT_EQ(first.Code, "std");
    EXPECT_EQ(first.dpay, money("18.00")) << "pay when dpay is not above 0";
    EXPECT_EQ(first.charge, money("30.00")) << "a missing line ends the stop before the later line 0";
    EXPECT_EQ(first.scharge, money("31.00"));
    EXPECT_EQ(first.qty, money("1"));
    // Times arrive as hour times 100 plus minute: 915 is 9:15, while 2575 would be hour 25, minute
    // 75, which leaves an invalid QTime.
    EXPECT_EQ(first.cstart, QTime(9, 15));
    EXPECT_FALSE(first.cfinish.isValid());
    EXPECT_EQ(first.cbreak, 15);
    EXPECT_EQ(first.drno, 12);
    const TService &other = job.Stops[1].SServices[1];
    EXPECT_EQ(other.rateno, 12) << "another code takes only the rate number";
    EXPECT_EQ(other.Code, "WT");
    EXPECT_EQ(other.charge, money("20.00"));
    // Ending stop 1 early does not end the reply: stop 2 is still read, and its 650 replaces the
    // 1.00 set above.
    EXPECT_EQ(job.Stops[2].SServices[0].dpay, money("6.50"));
}

TEST_F(PayTimeRequests, PayFailures)
{
    TZELJob job = load(1003);
    job.book = 999;
    // An error answer still counts as a reply, so the result is true and the loaded 162.00 stays.
    // Only the hang-up below makes the call return false.
    EXPECT_TRUE(job.LoadExtraPayInfo()) << "an error answer changes nothing";
    EXPECT_EQ(job.Stops[1].SServices[0].dpay, money("162.00"));
    hangUp("despatch", "pricepay", "");
    EXPECT_FALSE(job.PricePay());
    EXPECT_FALSE(job.LoadExtraPayInfo());
}

TEST_F(PayTimeRequests, JobStartAndFinishTimesLoadAndSave)
{
    TZELJob job = load(1003);
    ASSERT_TRUE(job.LoadExtraJobTimes());
    const pugi::xml_node sent = lastRequest();
    // The expected order of the four elements. Both start kinds carry the id of stop 0 and both
    // finish kinds that of stop 1.
    const char *const kinds[] = {"startjob", "finishjob", "startjobdriver", "finishjobdriver"};
    const char *const stops[] = {"5006", "5007", "5006", "5007"};
    int k = 0;
    for (pugi::xml_node el = sent.child("stoptime"); el; el = el.next_sibling("stoptime"), ++k) {
        // Stops the test before a fifth element would read past the arrays; the check of k after
        // the loop catches too few.
        ASSERT_LT(k, 4);
        EXPECT_EQ(attr(el, "command"), "load");
        EXPECT_EQ(attr(el, "type"), kinds[k]);
        EXPECT_EQ(attr(el, "stopid"), stops[k]);
    }
    EXPECT_EQ(k, 4);
    EXPECT_EQ(job.startJob, at(7, 0));
    EXPECT_EQ(job.finishJob, at(11, 30));
    EXPECT_EQ(job.startJobDriver, at(6, 45));
    EXPECT_FALSE(job.finishJobDriver.isValid());

    job.finishJobDriver = at(11, 45);
    job.startJob = at(7, 5);
    ASSERT_TRUE(job.SaveExtraJobTimes());
    // A save names the kind in the "kind" attribute and has "stoptime" as its command, whereas a
    // load uses "type" and "load".
    const pugi::xml_node saved = lastRequest().find_child_by_attribute("stoptime", "kind", "finishjobdriver");
    EXPECT_EQ(attr(saved, "command"), "stoptime");
    EXPECT_EQ(attr(saved, "stopid"), "5007");
    EXPECT_EQ(attr(saved, "stopno"), "1");
    EXPECT_EQ(attr(saved, "book"), "1003");
    EXPECT_EQ(attr(saved, "bday"), "1210107");
    EXPECT_EQ(attr(saved, "driver"), "15");
    EXPECT_EQ(attr(saved, "optr"), "anna");
    // Day, month, year, hour and minute without separators: 7 January 2021, 11:45 becomes 07 01
    // 2021 11 45.
    EXPECT_EQ(attr(saved, "time"), "070120211145");
    EXPECT_EQ(attr(lastRequest().find_child_by_attribute("stoptime", "kind", "startjob"), "stopno"), "0");

    TZELJob fresh = load(1003);
    ASSERT_TRUE(fresh.LoadExtraJobTimes());
    EXPECT_EQ(fresh.finishJobDriver, at(11, 45));
    EXPECT_EQ(fresh.startJob, at(7, 5));
}

TEST_F(PayTimeRequests, JobTimesNeedTwoStopsAndAReply)
{
    TZELJob single = load(1001);
    // Start and finish times belong to two different stops, so with one stop left both calls must
    // return false before anything is sent.
    single.Stops.resize(1);
    const auto sentBefore = server.received().size();
    EXPECT_FALSE(single.LoadExtraJobTimes());
    EXPECT_FALSE(single.SaveExtraJobTimes());
    EXPECT_EQ(server.received().size(), sentBefore) << "nothing is sent";

    TZELJob job = load(1001);
    job.Stops[0].stopid = 42; // a stop the server does not know
    job.startJob = at(9, 0);
    EXPECT_TRUE(job.LoadExtraJobTimes());
    EXPECT_EQ(job.startJob, at(9, 0)) << "an error answer sets nothing";

    hangUp("despatch", "stoptime", "");
    EXPECT_FALSE(job.LoadExtraJobTimes());
}

TEST_F(PayTimeRequests, ReturnMinutesLoadAndSave)
{
    TZELJob job = load(1003);
    ASSERT_TRUE(job.LoadReturnTimes());
    EXPECT_EQ(attr(lastRequest().child("returntime"), "bday"), "1210107");
    auto &lines = job.Stops[1].SServices;
    EXPECT_EQ(lines[0].preturn, 10) << "the server's estimate when none was saved";
    EXPECT_EQ(lines[0].creturn, 20);
    EXPECT_EQ(lines[1].preturn, 5);
    EXPECT_EQ(lines[1].creturn, 10);

    lines[0].preturn = 7;
    lines[0].creturn = 9;
    lines[1].basis = QLatin1Char('M'); // only "T" lines are saved
    ASSERT_TRUE(job.SaveReturnTimes());
    const pugi::xml_node sent = lastRequest().child("returntime");
    EXPECT_EQ(attr(sent, "command"), "save");
    EXPECT_EQ(attr(sent.child("serv"), "line"), "0");
    EXPECT_EQ(attr(sent.child("serv"), "pickup"), "7");
    EXPECT_EQ(attr(sent.child("serv"), "drop"), "9");
    EXPECT_TRUE(sent.child("serv").next_sibling("serv").empty());

    TZELJob fresh = load(1003);
    ASSERT_TRUE(fresh.LoadReturnTimes());
    EXPECT_EQ(fresh.Stops[1].SServices[0].preturn, 7);
    EXPECT_EQ(fresh.Stops[1].SServices[0].creturn, 9);
}

TEST_F(PayTimeRequests, ReturnMinutesReplyRules)
{
    TZELJob job = load(1003);
    script("despatch", "returntime", "load", QStringLiteral(
        R"(<zel><returntime><serv line="1" pickupcalc="3" drop="4" dropcalc="99"/><serv line="8" pickup="1"/>
             <serv line="0"/></returntime></zel>)"));
    ASSERT_TRUE(job.LoadReturnTimes());
    EXPECT_EQ(job.Stops[1].SServices[1].preturn, 3);
    EXPECT_EQ(job.Stops[1].SServices[1].creturn, 4);
    EXPECT_EQ(job.Stops[1].SServices[0].preturn, 0) << "an empty entry leaves the line";

    // A returntime element is present but stands second, so the load must look at the first
    // element and not search for one that fits.
    script("despatch", "returntime", "load", QStringLiteral("<zel><other/><returntime/></zel>"));
    EXPECT_FALSE(job.LoadReturnTimes()) << "the first answer must be returntime";
}

TEST_F(PayTimeRequests, ReturnMinutesFailures)
{
    TZELJob job = load(1003);
    job.book = 999;
    // Unlike LoadExtraPayInfo, an error answer makes this call return false.
    EXPECT_FALSE(job.LoadReturnTimes()) << "unknown job";
    EXPECT_FALSE(job.SaveReturnTimes());
    hangUp("despatch", "returntime", "");
    // The known job number is put back so that the last failure comes from the hang-up and not
    // from an unknown job.
    job.book = 1003;
    EXPECT_FALSE(job.LoadReturnTimes());
}

TEST_F(PayTimeRequests, CustomerDetailsWithRates)
{
    const std::optional<TCustomer> acme = LoadCustomer(QStringLiteral(" acme "));
    ASSERT_TRUE(acme);
    const pugi::xml_node sent = lastRequest().child("customer");
    EXPECT_EQ(server.received().last().module, "customer");
    EXPECT_EQ(attr(sent, "type"), "details");
    // The blanks around the number are trimmed but its case is sent as typed; the server still
    // finds the customer.
    EXPECT_EQ(attr(sent, "clno"), "acme");
    EXPECT_EQ(attr(sent, "despatch"), "true");

    EXPECT_EQ(acme->name, "Acme Pty Ltd");
    EXPECT_EQ(acme->daddr[1], "10 Pitt St");
    EXPECT_EQ(acme->cbal[1], money("310.50"));
    EXPECT_EQ(acme->references, (QStringList{"PO-1001", "PO-1002"}));
    EXPECT_EQ(acme->rates.size(), 7u);
    const TRate *standard = acme->GetRate(QStringLiteral("std"));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->addrop, "AD");
    EXPECT_EQ(standard->cost, 2500);

    const std::optional<TCustomer> beta = LoadCustomer(QStringLiteral("BETA"));
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->crstat.left(1), "4");
    EXPECT_EQ(beta->GetRate(QStringLiteral("EXP")), nullptr);

    // An unknown customer and a lost reply both give an empty optional, so the caller cannot tell
    // them apart by the result.
    EXPECT_FALSE(LoadCustomer(QStringLiteral("NOBODY")));
    hangUp("customer", "customer", "");
    EXPECT_FALSE(LoadCustomer(QStringLiteral("ACME")));
}
