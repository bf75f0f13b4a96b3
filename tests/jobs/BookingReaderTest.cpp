/*
 * Checks how reply XML is turned into a TZELJob and what the job's lookups answer afterwards. The
 * reader tests write a small reply as text, parse it, hand the root's first child to
 * TZELJob::fromXML and compare the fields that come out. The lookup tests mostly skip the XML and
 * fill a job by hand, which makes missing stops, lines and times easy to set up. The copy test
 * changes the original afterwards to show that the copy has lines of its own. Every test builds
 * its own job, so none depends on another having run.
 */
#include "JobXml.h"

#include "jobs/TZELJob.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::at;
using corvane::test::money;

// The first child of a reply root holding a version element, then the booking.
TZELJob readBooking(const QString &bookingAttrs, const QString &children = QString())
{
    // The node handed on below is the version element, so fromXML has to find the booking among
    // the siblings that follow it. Both markers are filled by one arg call, so a percent sign in
    // the attributes can't be taken for the children's marker.
    const auto doc = parseXml(QStringLiteral("<zel><version version=\"1.0\" id=\"\"/><booking %1>%2</booking></zel>")
                                  .arg(bookingAttrs, children));
    return TZELJob::fromXML(doc->document_element().first_child(), true);
}

TService readService(const QString &serviceAttrs)
{
    // The empty puaddress takes index 0, which puts the service's stop at index 1, where the
    // return below looks for it. Without it the stopaddress would not be the second stop.
    const TZELJob job = readBooking(QString(),
                                    QStringLiteral("<puaddress/><stopaddress><service %1/></stopaddress>").arg(serviceAttrs));
    return job.Stops.at(1).SServices.at(0);
}

// Some of these values must change on the way in: ref1 is padded with blanks and boxno counts from
// 1. The brox and breaks numbers leave gaps, so a reader that packs values together instead of
// placing them by number is caught.
const char *const FullBooking =
    R"(book="12345" bday="07012021" cust="ACME" name="Acme Pty Ltd" caller="Jo" vehicle="VAN" userno="PO-77"
       flags="oF" ref1=" R1 " ref2="R2" projectid="9" sa="3" company="2" allocatedTo="41" palletNote="2 pallets"
       driver2="7" btype="R" btime="20210107083000" atime="20210107090500" ptime="20210107093000"
       arrivepu="20210107092000" reqtime="20210107090000" etatime="20210107110000" queriesExist="Y"
       isnegotiated="true" pickupbat="A" deliverybat="B" despnote="Ring first" box="B" boxno="3"
       offloadinfo="Dock 4" optr="anna" overriderating="T" allocby="bob" jobcosted="TRUE" reqpreload="true"
       levy="1.25" levygst="0.125" brox0="20210107070000" brox3="20210107170000" breaks0="5" breaks5="30"
       pieces="3" weight="12" volume="4")";

}

TEST(BookingReader, ReadsTheBookingHeader)
{
    const TZELJob job = readBooking(QString::fromLatin1(FullBooking));
    EXPECT_EQ(job.book, 12345);
    // The day comes first in bday: 07012021 is 7 January 2021, and month first would give 1 July.
    // The times are the other way about and start with the year.
    EXPECT_EQ(job.bday, QDate(2021, 1, 7));
    EXPECT_EQ(job.clno, "ACME");
    EXPECT_EQ(job.cname, "Acme Pty Ltd");
    EXPECT_EQ(job.caller, "Jo");
    EXPECT_EQ(job.vehicle, "VAN");
    EXPECT_EQ(job.ownno, "PO-77");
    EXPECT_EQ(job.flags, "oF");
    EXPECT_EQ(job.ref1, "R1");
    EXPECT_EQ(job.projectID, 9);
    EXPECT_EQ(job.servarea, 3);
    EXPECT_EQ(job.company, 2);
    // The driver comes from allocatedTo, while driver2 has an attribute of its own name.
    EXPECT_EQ(job.driver, 41);
    EXPECT_EQ(job.driver2, 7);
    EXPECT_EQ(job.palletNote, "2 pallets");
    EXPECT_TRUE(job.ReturnJob);
    EXPECT_EQ(job.timeB, at(2021, 1, 7, 8, 30));
    EXPECT_EQ(job.timeA, at(2021, 1, 7, 9, 5));
    EXPECT_FALSE(job.timeC.isValid());
    EXPECT_EQ(job.timeP, at(2021, 1, 7, 9, 30));
    EXPECT_EQ(job.timeAP, at(2021, 1, 7, 9, 20));
    EXPECT_EQ(job.timeR, at(2021, 1, 7, 9, 0));
    EXPECT_EQ(job.timeE, at(2021, 1, 7, 11, 0));
    EXPECT_TRUE(job.queriesExist);
    EXPECT_TRUE(job.isNegotiated);
    EXPECT_EQ(job.pickupBat, "A");
    EXPECT_EQ(job.deliveryBat, "B");
    EXPECT_EQ(job.despnote, "Ring first");
    EXPECT_EQ(job.box, "B");
    // The attribute counts boxes from 1 and the field from 0, so 3 becomes 2. That leaves 0 for
    // the first box and -1 for none.
    EXPECT_EQ(job.boxno, 2);
    EXPECT_EQ(job.remoteInfo, "Dock 4");
    // Two people are kept apart here: optr goes to optrB and allocby to optrA.
    EXPECT_EQ(job.optrB, "anna");
    EXPECT_EQ(job.optrA, "bob");
    EXPECT_TRUE(job.overriderating);
    EXPECT_TRUE(job.IsCosted);
    EXPECT_TRUE(job.requirePreload);
    EXPECT_EQ(job.levy, money("1.25")); // the job's levy is not in cents
    // Three decimals survive, so the amount is not rounded to whole cents on reading.
    EXPECT_EQ(job.levygst, money("0.125"));
    EXPECT_EQ(job.broxTime1[0], at(2021, 1, 7, 7, 0));
    EXPECT_FALSE(job.broxTime1[1].isValid());
    // The number in brox runs on across both arrays: brox0 is the first entry of broxTime1 and
    // brox3 the second of broxTime2.
    EXPECT_EQ(job.broxTime2[1], at(2021, 1, 7, 17, 0));
    // A value stays in the slot its number names, and a slot with no attribute is 0: 5 lands in
    // slot 0, 30 in slot 5.
    EXPECT_EQ(job.breaks, (std::array<int, 6>{5, 0, 0, 0, 0, 30}));
    EXPECT_EQ(job.pieces, 3);
    EXPECT_EQ(job.weight, 12);
    EXPECT_EQ(job.volume, 4);
    // reqtime fills timeR and leaves this one invalid. It holds a changed time, which
    // EditedJobReplacedAndReloaded sets and then finds written out as reqtime.
    EXPECT_FALSE(job.reqTimeChanged.isValid());
}

TEST(BookingReader, AbsentAttributesGiveEmptyValues)
{
    const TZELJob job = readBooking(QString());
    EXPECT_EQ(job.book, 0);
    EXPECT_FALSE(job.bday.isValid());
    EXPECT_TRUE(job.clno.isEmpty());
    EXPECT_FALSE(job.ReturnJob);
    EXPECT_FALSE(job.timeB.isValid());
    // Zero would mean the first box, so a booking without a box needs -1.
    EXPECT_EQ(job.boxno, -1);
    EXPECT_TRUE(job.levy.isZero());
    EXPECT_TRUE(job.Stops.empty());
}

TEST(BookingReader, FlagsAndNumbersByTheirOwnRules)
{
    // attrs is the booking's whole attribute text. holds checks a single rule, and what names that
    // rule when it fails, because a lambda says nothing useful in the failure output.
    struct Case {
        const char *attrs;
        std::function<bool(const TZELJob &)> holds;
        const char *what;
    };
    // The yes/no attributes don't share one rule, so one parser for all of them would break some
    // cases: isnegotiated accepts yes, jobcosted refuses Y, and queriesExist is Y in the full
    // booking but refuses 1. Letters in btype and flags are matched by case, anywhere in the text.
    // The name is cut at exactly 30 characters with its last blank kept, so it isn't trimmed after
    // the cut. A number with a stray letter gives 0, not its leading digits.
    const Case cases[] = {
        {R"(boxno="3")", [](const TZELJob &j) { return j.boxno == 2; }, "box 3 is index 2"},
        {R"(boxno="")", [](const TZELJob &j) { return j.boxno == -1; }, "no box is -1"},
        {R"(boxno="x")", [](const TZELJob &j) { return j.boxno == -1; }, "unreadable box is -1"},
        {R"(btype="xRy")", [](const TZELJob &j) { return j.ReturnJob; }, "R anywhere is a return"},
        {R"(btype="r")", [](const TZELJob &j) { return !j.ReturnJob; }, "lower-case r is not"},
        {R"(jobcosted="True")", [](const TZELJob &j) { return j.IsCosted; }, "costed only for true"},
        {R"(jobcosted="Y")", [](const TZELJob &j) { return !j.IsCosted; }, "Y is not true here"},
        {R"(queriesExist="1")", [](const TZELJob &j) { return !j.queriesExist; }, "1 is false"},
        {R"(isnegotiated="yes")", [](const TZELJob &j) { return j.isNegotiated; }, "yes is true"},
        {R"(flags="f")", [](const TZELJob &j) { return !j.IsFixedPrice(); }, "f is not fixed price"},
        {R"(flags="oF")", [](const TZELJob &j) { return j.IsFixedPrice(); }, "F is fixed price"},
        {R"(name="A name far longer than thirty characters")",
         [](const TZELJob &j) { return j.cname == "A name far longer than thirty "; }, "cut to 30"},
        {R"(book="12a")", [](const TZELJob &j) { return j.book == 0; }, "malformed number is 0"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(c.holds(readBooking(QString::fromLatin1(c.attrs)))) << c.what;
}

// The mark sits on the booking but acts on Stops[0]. It must be the word true, in lower or upper
// case; yes has no effect here, although isnegotiated accepts it. The second stop is a delivery in
// all four cases.
TEST(BookingReader, FirstStopIsPickupUnlessMarkedAsDrop)
{
    const struct {
        const char *attrs;
        bool pickup;
    } cases[] = {{R"(pickupisdrop="true")", false}, {R"(pickupisdrop="TRUE")", false},
                 {R"(pickupisdrop="yes")", true},   {"", true}};
    for (const auto &c : cases) {
        const TZELJob job = readBooking(QString::fromLatin1(c.attrs), QStringLiteral("<puaddress/><stopaddress/>"));
        ASSERT_EQ(job.Stops.size(), 2u);
        EXPECT_EQ(job.Stops[0].isPickup, c.pickup) << c.attrs;
        EXPECT_FALSE(job.Stops[1].isPickup);
    }
}

// Amounts on a service line are whole cents, unlike the booking's own levy: fee 1250 is 12.50 and
// -1 is -0.01. Units are not scaled, so 2.5 stays 2.5. Driver pay comes from pay when it is there,
// so pay 700 beats dpay 900, and dpay alone gives 9.00. An empty or unreadable amount is 0.
TEST(BookingReader, ServiceMoneyIsInCents)
{
    const struct {
        const char *attrs;
        const char *charge, *scharge, *gst, *dpay, *levy, *qty;
        char basis;
    } cases[] = {
        {R"(fee="1250" schfee="1300" gst="125" pay="700" levy="50" units="1" basis="F")",
         "12.50", "13.00", "1.25", "7.00", "0.50", "1", 'F'},
        {R"(pay="700" dpay="900")", "0", "0", "0", "7.00", "0", "0", ' '},
        {R"(dpay="900" units="2.5" basis="Time")", "0", "0", "0", "9.00", "0", "2.5", 'T'},
        {R"(fee="" gst="x" units="")", "0", "0", "0", "0", "0", "0", ' '},
        {R"(fee="-1")", "-0.01", "0", "0", "0", "0", "0", ' '},
    };
    for (const auto &c : cases) {
        const TService s = readService(QString::fromLatin1(c.attrs));
        EXPECT_EQ(s.charge, money(c.charge)) << c.attrs;
        EXPECT_EQ(s.scharge, money(c.scharge)) << c.attrs;
        EXPECT_EQ(s.gst, money(c.gst)) << c.attrs;
        EXPECT_EQ(s.dpay, money(c.dpay)) << c.attrs;
        EXPECT_EQ(s.levy, money(c.levy)) << c.attrs;
        EXPECT_EQ(s.qty, money(c.qty)) << c.attrs;
        // Just the first letter of the basis is kept, so Time becomes T. A blank stands for no
        // basis.
        EXPECT_EQ(s.basis, QLatin1Char(c.basis)) << c.attrs;
        // f10 marks a charge typed by hand, which a quote must not replace (see
        // QuoteRepricesTheLines). A line that was merely read must not carry it.
        EXPECT_FALSE(s.f10);
    }
}

TEST(BookingReader, ServiceNamesAndNumbers)
{
    // In a booking, servno fills rateno. In a quote reply it is the index of the line instead, and
    // number carries the rate, as QuoteReplyRulesOnScriptedReplies shows.
    const TService s = readService(R"(servno="4" code="STD" name="Standard service with long name")");
    EXPECT_EQ(s.rateno, 4);
    EXPECT_EQ(s.Code, "STD");
    EXPECT_EQ(s.desc, "Standard service wit"); // 20 characters
}

TEST(BookingReader, StopsWithAddressTimesAndLists)
{
    // The sources of a stop's times disagree here on purpose of the checks below: the pickup
    // arrives at 9:15 by its own element but at 9:20 by the booking's arrivepu. A time of all
    // zeros counts as not given, so it must not wipe out a real one.
    const TZELJob job = readBooking(
        R"(arrivepu="20210107092000" leavepu="00000000000000")",
        R"(<puaddress subno="101" postcode="2000" suburb="SYDNEY" arrive="20210107091500" leave="20210107094000"
                      ptime="20210107093000" stoptime="20210107100000" stopid="501" ref1="P1">Acme Pty Ltd
1 George St<service code="STD"/></puaddress>
           <stopaddress subno="202" postcode="2150" suburb="PARRAMATTA" arrive="20210107100000" leave="20210107101000"
                        arrivedrp="00000000000000" leavedrp="20210107102000" stoptime="20210107101500"
                        signaturename="J SMITH" signatureid="88" pieces="2" weight="7" ownno="O2" stopid="502"
                        dropispickup="TRUE">Level 2
3 Church St<stoptime type="ArriveStop" time="20210107100500" lat="-33.81" lon="151.0"/>
             <stopaddinfo key="hourlyPay" seq="0" value="4550" kind="money"/>
             <service code="STD"/><service code="WT"/></stopaddress>
           <stopaddress suburb="RYDE"/>)");
    ASSERT_EQ(job.Stops.size(), 3u);

    const TStop &pu = job.Stops[0];
    // The address is the element's own text ahead of its child elements, with the line break kept.
    EXPECT_EQ(pu.SAddress, "Acme Pty Ltd\n1 George St");
    EXPECT_EQ(pu.SCode, 101);
    EXPECT_EQ(pu.SPostcode, 2000);
    EXPECT_EQ(pu.SSuburb, "SYDNEY");
    EXPECT_EQ(pu.SArrive, at(2021, 1, 7, 9, 20)); // the job's arrivepu wins
    EXPECT_EQ(pu.SLeave, at(2021, 1, 7, 9, 40));  // leavepu all zeros does not
    // The pickup also has a stoptime of 10:00, which loses to its ptime. The delivery below has no
    // ptime and takes 10:15 from its stoptime.
    EXPECT_EQ(pu.StopDone, at(2021, 1, 7, 9, 30)); // ptime for the pickup
    EXPECT_EQ(pu.stopid, 501);
    EXPECT_EQ(pu.ref1, "P1");
    EXPECT_TRUE(pu.isPickup);
    EXPECT_EQ(pu.SServices.size(), 1u);

    const TStop &drop = job.Stops[1];
    EXPECT_EQ(drop.SAddress, "Level 2\n3 Church St");
    // The 10:05 comes from the stoptime child whose type is ArriveStop, not from an attribute.
    EXPECT_EQ(drop.SArrive, at(2021, 1, 7, 10, 5)); // arrivestop beats arrive (arrivedrp is zeros)
    EXPECT_EQ(drop.SLeave, at(2021, 1, 7, 10, 20)); // leavedrp replaces leave
    EXPECT_EQ(drop.StopDone, at(2021, 1, 7, 10, 15));
    EXPECT_EQ(drop.SPODName, "J SMITH");
    EXPECT_EQ(drop.SSigId, 88);
    EXPECT_EQ(drop.pieces, 2);
    EXPECT_EQ(drop.weight, 7);
    EXPECT_EQ(drop.ownno, "O2");
    // dropispickup is set on the stop itself, the reverse of pickupisdrop, which is set on the
    // booking and turns the first stop into a delivery.
    EXPECT_TRUE(drop.isPickup);
    EXPECT_FALSE(drop.NArrive.isValid());
    // stoptime is both an attribute and a child element: the attribute went to StopDone above, and
    // the child is listed here.
    ASSERT_EQ(drop.SStopTimes.size(), 1u);
    EXPECT_EQ(drop.SStopTimes[0].sttype, "ArriveStop");
    EXPECT_DOUBLE_EQ(drop.SStopTimes[0].lat, -33.81);
    ASSERT_EQ(drop.sStopAddInfo.size(), 1u);
    EXPECT_EQ(drop.sStopAddInfo[0].key, "hourlyPay");
    // The value stays text at this point. GetRateOverrideRate turns it into money later, taking it
    // as cents.
    EXPECT_EQ(drop.sStopAddInfo[0].value, "4550");
    EXPECT_EQ(drop.SServices.size(), 2u);

    // The pickup and the first delivery, whatever follows them.
    EXPECT_EQ(job.GetFromSub(), "SYDNEY");
    EXPECT_EQ(job.GetToSub(), "PARRAMATTA");
    EXPECT_EQ(job.GetPrimaryServiceCode(), "STD");
}

TEST(BookingReader, DimNoteGivesGoodsInstructionsAndIsDropped)
{
    // The dim note stands after the first goods line and before the other two, yet all three get
    // its instructions, so they can't be handed out just to lines read after it. The text runs
    // from the Instructions label to the end of that line, trimmed, and replaces the first line's
    // own instruction. The note itself is then left out of the job's notes.
    const TZELJob job = readBooking(QString(), QStringLiteral(
        "<goodsdetail line=\"1\" count=\"2\" x=\"10\" y=\"20\" z=\"30\" itemkg=\"2.5\" description=\"Boxes\" instruction=\"own\"/>"
        "<note code=\"dim\">2 x box\nInstructions:  Keep upright \nmore</note>"
        "<note code=\"GEN\" name=\"anna\" id=\"4\" index=\"1\" time=\"20210107083100\">Call on arrival</note>"
        "<goodsdetail line=\"2\" kg=\"12.3\" dgclass=\"3\" dgunnumber=\"1203\" dgqty=\"20L\"/>"
        "<goodsdetail line=\"3\"/>"));
    ASSERT_EQ(job.notes.size(), 1u);
    EXPECT_EQ(job.notes[0].code, "GEN");
    EXPECT_EQ(job.notes[0].optr, "anna");
    EXPECT_EQ(job.notes[0].id, 4);
    EXPECT_EQ(job.notes[0].note, "Call on arrival");
    EXPECT_EQ(job.notes[0].timestamp, at(2021, 1, 7, 8, 31));
    ASSERT_EQ(job.dimensions.size(), 3u);
    for (const TDimensions &d : job.dimensions)
        EXPECT_EQ(d.instructions, "Keep upright");
    // The weight is worked out from the pieces when no kg is given: 2 items of 2.5 kg make 5.0.
    // The second line states its kg directly.
    EXPECT_FLOAT_EQ(job.dimensions[0].kg, 5.0f);
    EXPECT_EQ(job.dimensions[0].weight, "5.0 kg");
    EXPECT_EQ(job.dimensions[0].items, 2);
    EXPECT_FLOAT_EQ(job.dimensions[1].kg, 12.3f);
    EXPECT_EQ(job.dimensions[1].weight, "12.3 kg");
    EXPECT_EQ(job.dimensions[1].dgUN, "1203");
    // With no weight at all the text is empty, not a zero followed by the unit.
    EXPECT_TRUE(job.dimensions[2].weight.isEmpty());
}

TEST(BookingReader, AssetsSortedByCategoryThenCode)
{
    // Case is ignored in both sort keys. Compared by raw letters, TRUCK would come before trailer
    // and split the two trucks; instead trailer leads, then tr1 and TR2. The category keeps the
    // case it was sent in.
    const TZELJob job = readBooking(QString(), QStringLiteral(
        "<asset code=\"TR2\" id=\"2\" cat=\"TRUCK\"/><asset code=\"A1\" id=\"1\" cat=\"trailer\"/>"
        "<asset code=\"tr1\" id=\"3\" cat=\"truck\"/>"));
    ASSERT_EQ(job.assets.size(), 3u);
    EXPECT_EQ(job.assets[0].code, "A1");
    EXPECT_EQ(job.assets[1].code, "tr1");
    EXPECT_EQ(job.assets[2].code, "TR2");
    EXPECT_EQ(job.assets[2].id, 2);
    EXPECT_EQ(job.assets[2].acat, "TRUCK");
}

TEST(BookingReader, WithoutBookingElementTheJobIsEmpty)
{
    // The job element carries a book number so that a reader taking whatever follows the version
    // would show up as 5.
    const auto doc = parseXml(QStringLiteral("<zel><version/><job book=\"5\"/></zel>"));
    const TZELJob job = TZELJob::fromXML(doc->document_element().first_child());
    EXPECT_EQ(job.book, 0);
    EXPECT_TRUE(job.Stops.empty());
    // A null node is accepted too and gives an empty job.
    EXPECT_EQ(TZELJob::fromXML(pugi::xml_node()).book, 0);
}

TEST(JobLookups, StopsAndLinesOutsideTheJobAreNone)
{
    TZELJob job;
    EXPECT_EQ(job.GetStopNo(0), nullptr);
    EXPECT_EQ(job.GetPrimaryService(), nullptr);
    EXPECT_TRUE(job.GetPrimaryServiceName().isEmpty());
    job.Stops.resize(3);
    EXPECT_NE(job.GetStopNo(2), nullptr);
    EXPECT_EQ(job.GetStopNo(5), nullptr);
    EXPECT_EQ(job.GetStopNo(-1), nullptr);
    // The stops exist now but have no lines, so there is still no primary service.
    EXPECT_EQ(job.GetPrimaryService(), nullptr);

    TStop &stop = job.Stops[1];
    // The second argument says whether missing lines may be made. With false the answer is null;
    // with true the list grows to reach the index, so index 2 leaves three lines. A negative index
    // gives null either way.
    EXPECT_EQ(stop.GetServNumber(0, false), nullptr);
    TService *third = stop.GetServNumber(2, true);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(stop.SServices.size(), 3u);
    EXPECT_EQ(stop.GetServNumber(-1, true), nullptr);
    // The pointer goes into the stop's own list, so use it before anything else adds a line, as
    // growing the list can move the lines in memory.
    third->Code = "X";
    EXPECT_EQ(job.GetPrimaryServiceCode(), "");
}

TEST(JobLookups, StartAndFinishTimes)
{
    TZELJob job;
    job.timeP = at(2021, 1, 7, 9, 30);
    job.Stops.resize(2);
    // The pickup has no arrival yet, so timeP alone decides. Once both are known the earlier one
    // is the start: 9:10 beats 9:30, and 9:45 does not.
    EXPECT_EQ(job.GetJobStartTime(), at(2021, 1, 7, 9, 30));
    job.Stops[0].SArrive = at(2021, 1, 7, 9, 10);
    EXPECT_EQ(job.GetJobStartTime(), at(2021, 1, 7, 9, 10));
    job.Stops[0].SArrive = at(2021, 1, 7, 9, 45);
    EXPECT_EQ(job.GetJobStartTime(), at(2021, 1, 7, 9, 30));

    EXPECT_FALSE(TZELJob().GetJobFinishTime().isValid());
    job.Stops[1].SArrive = at(2021, 1, 7, 10, 0);
    job.Stops[1].StopDone = at(2021, 1, 7, 10, 20);
    job.Stops[1].SLeave = at(2021, 1, 7, 10, 15);
    // StopDone at 10:20 is the answer although the stop was left at 10:15. Once timeC is set
    // below, the finish moves to it.
    EXPECT_EQ(job.GetJobFinishTime(), at(2021, 1, 7, 10, 20));
    job.timeC = at(2021, 1, 7, 11, 0);
    EXPECT_EQ(job.GetJobFinishTime(), at(2021, 1, 7, 11, 0));
}

TEST(JobLookups, RateOverridesInStopOneExtraInformation)
{
    TZELJob job;
    // Without any stops there is nowhere to look, and the caller's default comes back.
    EXPECT_EQ(job.GetRateOverrideRate("hourlyPay", 0, money("3")), money("3"));
    job.Stops.resize(2);
    job.Stops[1].sStopAddInfo = {{"hourlyPay", 1, "4550", ""}, {"HOURLYPAY", 0, "6000", ""},
                                 {"hourlyCharge", 0, "abc", ""}, {"hourlyPay", 0, "1", ""}};
    // The key is matched without regard to case and the sequence number must match too. Two
    // entries fit here, and the first in the list wins, so 6000 cents give 60.00.
    EXPECT_EQ(job.GetRateOverrideRate("hourlypay", 0, Currency()), money("60.00"));
    EXPECT_EQ(job.GetRateOverrideRate("hourlyPay", 1, Currency()), money("45.50"));
    EXPECT_EQ(job.GetRateOverrideRate("hourlyPay", 2, money("7")), money("7"));
    // An entry that is found but can't be read as a number counts as absent, so the default is
    // used, not zero.
    EXPECT_EQ(job.GetRateOverrideRate("hourlyCharge", 0, money("7")), money("7"));

    // One call removes one entry, the first that matches. The duplicate holding 1 then comes to
    // light as 0.01, and it takes a second call before nothing is left to clear.
    EXPECT_TRUE(job.ClearRateOverrideRate("hourlyPay", 0));
    EXPECT_EQ(job.GetRateOverrideRate("hourlyPay", 0, Currency()), money("0.01")); // the next one
    EXPECT_TRUE(job.ClearRateOverrideRate("hourlyPay", 0));
    EXPECT_FALSE(job.ClearRateOverrideRate("hourlyPay", 0));
    EXPECT_EQ(job.Stops[1].sStopAddInfo.size(), 2u);
}

TEST(JobCopy, CarriesEverythingIncludingLaterLineDrivers)
{
    TZELJob job = readBooking(QString::fromLatin1(FullBooking),
                              QStringLiteral("<puaddress/><stopaddress><service code=\"A\"/></stopaddress>"
                                             "<note code=\"GEN\">n</note><asset code=\"T\" cat=\"TRUCK\"/>"));
    // High slots are filled as well as a low one, so a copy that stops partway through the array
    // is noticed. despatchNote is a different field from despnote, which the booking text fills.
    job.multiDrno[7] = 12;
    job.multiDrno[50] = 99;
    job.despatchNote = "window";
    const TZELJob copy = job;
    EXPECT_EQ(copy.multiDrno[7], 12);
    EXPECT_EQ(copy.multiDrno[50], 99);
    EXPECT_EQ(copy.timeP, job.timeP);
    EXPECT_EQ(copy.despatchNote, "window");
    EXPECT_EQ(copy.assets.size(), 1u);
    EXPECT_EQ(copy.notes.size(), 1u);
    ASSERT_EQ(copy.Stops.size(), 2u);
    // The original is changed after the copy was made; if the two shared their lines, the copy
    // would now read B.
    job.Stops[1].SServices[0].Code = "B";
    EXPECT_EQ(copy.Stops[1].SServices[0].Code, "A");
}
