/*
 * Sends booking requests to a test job server and checks both ends: the XML the server received,
 * and the job or stored booking that results. The first tests load jobs, including loads that fail
 * and reads still waiting for an answer. The next ones write a job out with CreateXMLJob inside a
 * replace or add request and load it again to see what survived. The last ones price a job with
 * PriceJob and look at which fields of a line the quote may change. The fixture supplies the
 * server, its store of bookings and the usual connection, and a test can hold, cut off or script a
 * reply when it needs a special case.
 */
#include "JobServerFixture.h"
#include "JobXml.h"
#include "support/TestMain.h"

#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "platform/StateReset.h"

#include <QTimer>
#include "link/XMLValues.h"

// The requests alone: the windows send them within their own words.
class BookingRequests : public JobServerTest {
    // As a member this lasts as long as the test object, so it also covers requests sent during
    // the fixture's SetUp and TearDown, which a local in a test body would not.
    const corvane::test::WordlessSendsAllowed m_requestsAlone;
};

namespace {

// Every attribute the server sent on node is sent back unchanged on other.
void expectSameAttributes(const pugi::xml_node &sent, const pugi::xml_node &back, const std::string &where)
{
    // The check goes one way: it walks what was sent, so attributes added on the way back pass
    // unnoticed. Values are compared as text, so a number written in another form counts as a
    // change.
    for (const pugi::xml_attribute &a : sent.attributes())
        EXPECT_EQ(XMLGetNodeRawString(back, QString::fromUtf8(a.name())), QString::fromUtf8(a.value()))
            << where << " " << a.name();
}

std::vector<pugi::xml_node> childrenNamed(const pugi::xml_node &node, std::initializer_list<const char *> names)
{
    // Found nodes stay in document order whatever the order of names, because the outer loop walks
    // the children. The callers depend on this when they pair stops and lines by index. The nodes
    // are handles into the document, which must outlive them.
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        for (const char *name : names)
            if (XMLNameIs(c, name))
                found.push_back(c);
    return found;
}

// The job form's replacement: a `job` "replace" element holding the written
// booking. message gets the server's message.
bool replaceOnServer(const TZELJob &job, const QString &note = QString(), QString *message = nullptr)
{
    DespatchCommand request(QStringLiteral("despatch"), "job", QStringLiteral("replace"), 25);
    request.book(job.book).bday(job.bday).driver(job.driver).attribute("optr", QStringLiteral("anna"));
    pugi::xml_node b = request.element().append_child("booking");
    // false is passed for a job the server already has; NewBookingIsAddedAndLoadsBack passes true
    // for a new one.
    job.CreateXMLJob(b, false);
    // An empty note adds no element, which lets an unchanged job go back with the same number of
    // notes.
    if (!note.isEmpty()) {
        pugi::xml_node n = b.append_child("note");
        XMLSetAttribute(n, "note", note);
        XMLSetAttribute(n, "optr", QStringLiteral("anna"));
        XMLSetAttribute(n, "code", QStringLiteral("MOD"));
    }
    const bool sent = request.send(DCConvention::Sent);
    // The message is read whatever the outcome, since a refusal is when the caller wants it.
    if (message)
        *message = XMLGetNodeRawString(request.reply(), "message");
    // Getting a reply and being accepted are separate things: a request can be sent and answered
    // and still be refused, so both must hold.
    return sent && XMLGetNodeString(request.reply(), "STATUS") == QLatin1String("SUCCESS");
}

}

TEST_F(BookingRequests, LoadsTheWholeJob)
{
    const TZELJob job = load(1002);
    const pugi::xml_node sent = lastRequest();
    EXPECT_EQ(server.received().last().module, "booking");
    EXPECT_EQ(attr(sent.child("version"), "version"), "1.0");
    const pugi::xml_node booking = sent.child("booking");
    EXPECT_EQ(attr(booking, "command"), "STATUS");
    EXPECT_EQ(attr(booking, "book"), "1002");
    EXPECT_EQ(attr(booking, "bday"), "07012021");
    EXPECT_EQ(attr(booking, "cust"), "*");
    // The attribute is left out altogether unless the caller asks for it with the third argument,
    // as the load at the end of this test does.
    EXPECT_TRUE(booking.attribute("fromdocket").empty());

    EXPECT_EQ(job.book, 1002);
    EXPECT_EQ(job.bday, day());
    EXPECT_EQ(job.cname, "Acme Pty Ltd");
    EXPECT_EQ(job.driver, 12);
    ASSERT_EQ(job.Stops.size(), 3u);
    EXPECT_EQ(job.Stops[0].SAddress, "Acme Warehouse\n10 Pitt St");
    EXPECT_EQ(job.Stops[1].SArrive, QDateTime(day(), QTime(8, 58)));
    ASSERT_EQ(job.Stops[1].SServices.size(), 2u);
    EXPECT_EQ(job.Stops[1].SServices[1].charge, money("20.00"));
    EXPECT_EQ(job.Stops[1].SServices[1].dpay, money("12.00"));
    EXPECT_EQ(job.Stops[1].SServices[1].qty, money("40"));
    EXPECT_EQ(job.notes.size(), 1u);
    ASSERT_EQ(job.dimensions.size(), 1u);
    EXPECT_EQ(job.dimensions[0].instructions, "Keep upright");
    EXPECT_EQ(job.assets.size(), 1u);
    // This job has no box, while 1004 has one, so the two loads show both sides of the box index.
    EXPECT_EQ(job.boxno, -1);
    EXPECT_EQ(load(1004).boxno, 2);

    ASSERT_TRUE(LoadZELJob(1001, day(), true));
    EXPECT_EQ(attr(lastRequest().child("booking"), "fromdocket"), "true");
}

TEST_F(BookingRequests, LoadFailures)
{
    // LoadZELJob has a single way to fail: it returns nothing, whether the job is unknown, the
    // reply never came or there is no connection.
    EXPECT_FALSE(LoadZELJob(999, day())) << "unknown job";
    EXPECT_FALSE(LoadZELJob(1001, day().addDays(1))) << "other day";
    hangUp("booking", "version", ""); // the load opens with its version element
    EXPECT_FALSE(LoadZELJob(1001, day())) << "no reply";
    // Clearing the shared connection pointer must come last, because the loads above need it.
    FZELP = nullptr;
    EXPECT_FALSE(LoadZELJob(1001, day())) << "no connection";
}

// A read of a job on its way on a connection that closes before its answer
// came answers no one who asks after it: the next read goes itself.
TEST_F(BookingRequests, AReadWhoseConnectionClosedServesNoOneAfter)
{
    // A connection of its own lets this read be cut off while the fixture's connection stays up
    // for the second one.
    auto own = std::make_unique<TFZELP>();
    own->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    ASSERT_TRUE(PostJobStatus(1001, day(), nullptr, nullptr, own.get()));
    // The connection goes right after the read was posted, without waiting for its answer.
    own.reset();
    std::optional<bool> answered;
    // No connection is named, so this read uses the usual one. Had it joined the dead read
    // instead, it would have been left without an answer. The optional tells a callback that never
    // ran from one that ran with no answer.
    ASSERT_TRUE(PostJobStatus(1001, day(), [&](const DespatchReply &r) { answered = r.answered(); }));
    ASSERT_TRUE(corvane::test::waitFor([&] { return answered.has_value(); })) << "the read was answered";
    EXPECT_TRUE(*answered);
}

// A load waiting for a read on its way on another connection ends, with
// nothing, when that connection is freed before the answer came.
TEST_F(BookingRequests, ALoadWaitingForAReadEndsWithItsConnection)
{
    // Holding the reply keeps the first read open for as long as the test needs; otherwise the
    // load might find it already answered.
    server.holdRequests(QStringLiteral("booking"), QStringLiteral("version"));
    auto own = std::make_unique<TFZELP>();
    own->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
    ASSERT_TRUE(PostJobStatus(1001, day(), nullptr, nullptr, own.get()));
    // The load must start after the server has the first read, or the count at the end would prove
    // nothing.
    ASSERT_TRUE(corvane::test::waitFor([&] { return server.received().size() == 1; })) << "the read held";
    std::optional<bool> loaded;
    // LoadZELJob doesn't return until it has a result, so the connection has to be freed from
    // inside its wait. The inner timer is set before the load starts and fires while the load runs
    // the event loop. A reset placed after the load would come too late.
    QTimer::singleShot(0, zelp.get(), [&] {
        // The connection freed while the load waits.
        QTimer::singleShot(0, zelp.get(), [&] { own.reset(); });
        loaded = LoadZELJob(1001, day()).has_value();
    });
    ASSERT_TRUE(corvane::test::waitFor([&] { return loaded.has_value(); })) << "the load ended";
    EXPECT_FALSE(*loaded);
    // The count is still one, so the load was waiting on the first read and did not send its own.
    EXPECT_EQ(server.received().size(), 1) << "the load sent no read of its own";
}

// Each test starts with no read on its way: one the test before left
// unanswered is no answer for the next.
TEST_F(BookingRequests, AReadOnItsWayIsForgottenBetweenTests)
{
    server.holdRequests(QStringLiteral("booking"), QStringLiteral("version"));
    int answers = 0;
    ASSERT_TRUE(PostJobStatus(1001, day(), [&](const DespatchReply &) { ++answers; }));
    // This drops the record of the pending read. Without it the second post would share the first
    // one's answer, and the server would see one request instead of two.
    platform::resetProcessState();
    ASSERT_TRUE(PostJobStatus(1001, day(), [&](const DespatchReply &) { ++answers; }));
    ASSERT_TRUE(corvane::test::waitFor([&] { return server.received().size() == 1; })) << "the first read held";
    server.releaseHeld();
    // Both callbacks run: the reset stops the first read from being shared but doesn't cancel it.
    ASSERT_TRUE(corvane::test::waitFor([&] { return answers == 2; }));
    EXPECT_EQ(server.received().size(), 2) << "each read went itself";
}

TEST_F(BookingRequests, UnchangedJobWrittenBackKeepsWhatTheServerSent)
{
    for (const int book : {1001, 1002, 1003, 1004}) {
        // The replace changes the store, so the booking is copied first. Comparing with the
        // store's own node would be comparing it with itself.
        pugi::xml_document before;
        before.append_copy(store.booking(book, 1210107));
        const TZELJob job = load(book);
        ASSERT_TRUE(replaceOnServer(job)) << book;

        const pugi::xml_node after = store.booking(book, 1210107);
        const std::string where = "job " + std::to_string(book);
        expectSameAttributes(before.document_element(), after, where);
        const auto stopsBefore = childrenNamed(before.document_element(), {"puaddress", "stopaddress"});
        const auto stopsAfter = childrenNamed(after, {"puaddress", "stopaddress"});
        ASSERT_EQ(stopsAfter.size(), stopsBefore.size()) << where;
        for (std::size_t i = 0; i < stopsBefore.size(); ++i) {
            // The element name is compared as well, so a pickup that comes back as a delivery is
            // caught even with equal attributes.
            EXPECT_STREQ(stopsAfter[i].name(), stopsBefore[i].name());
            expectSameAttributes(stopsBefore[i], stopsAfter[i], where + " stop " + std::to_string(i));
            EXPECT_EQ(XMLGetNodeText(stopsAfter[i]), XMLGetNodeText(stopsBefore[i]));
            const auto linesBefore = childrenNamed(stopsBefore[i], {"service"});
            const auto linesAfter = childrenNamed(stopsAfter[i], {"service"});
            ASSERT_EQ(linesAfter.size(), linesBefore.size());
            for (std::size_t j = 0; j < linesBefore.size(); ++j)
                expectSameAttributes(linesBefore[j], linesAfter[j], where + " line " + std::to_string(j));
        }
        // Notes, goods lines and assets are only counted here; their contents are not compared.
        EXPECT_EQ(childrenNamed(after, {"note", "goodsdetail", "asset"}).size(),
                  childrenNamed(before.document_element(), {"note", "goodsdetail", "asset"}).size());
    }
}

TEST_F(BookingRequests, EditedJobReplacedAndReloaded)
{
    TZELJob job = load(1001);
    job.ref2 = "GATE 3";
    // The changed time is kept apart from timeR and takes its place when the job is written. It
    // goes out as day, month, year, hour and minute, so 11:15 on 7 January 2021 is 070120211115,
    // and after reloading it is the job's timeR.
    job.reqTimeChanged = QDateTime(day(), QTime(11, 15));
    job.reqTimeChangeReason = "Customer late";
    job.Stops[1].SAddress = "Beta House\nDock 2\n3 Church St";
    job.Stops[1].SServices[0].qty = money("2");
    TService added;
    added.Code = "WT";
    added.qty = money("12.5");
    added.charge = money("6.25");
    job.Stops[1].SServices.push_back(added);
    // The new stop has just a code and an address. Its suburb and stopid are left for the server
    // to fill in, and the checks after the reload look for both.
    TStop extra;
    extra.SCode = 4;
    extra.SAddress = "New drop";
    extra.SServices.push_back(added);
    job.Stops.push_back(extra);
    ASSERT_TRUE(replaceOnServer(job, "Moved the gate"));
    EXPECT_EQ(attr(lastRequest().child("job").child("booking"), "reqtime"), "070120211115");

    const TZELJob again = load(1001);
    EXPECT_EQ(again.ref2, "GATE 3");
    EXPECT_EQ(again.timeR, QDateTime(day(), QTime(11, 15)));
    ASSERT_EQ(again.Stops.size(), 3u);
    EXPECT_EQ(again.Stops[1].SAddress, "Beta House\nDock 2\n3 Church St");
    // The edited stop keeps its id, so the server changed the stop it had and did not make a new
    // one.
    EXPECT_EQ(again.Stops[1].stopid, 5002);
    ASSERT_EQ(again.Stops[1].SServices.size(), 2u);
    EXPECT_EQ(again.Stops[1].SServices[0].qty, money("2"));
    EXPECT_EQ(again.Stops[1].SServices[1].charge, money("6.25"));
    // No description was given for the added line; it came from the server along with the code.
    EXPECT_EQ(again.Stops[1].SServices[1].desc, "Weight");
    EXPECT_EQ(again.Stops[2].SSuburb, "CLAREWOOD");
    EXPECT_GT(again.Stops[2].stopid, 5009);
    ASSERT_EQ(again.notes.size(), 1u);
    EXPECT_EQ(again.notes[0].code, "MOD");
    EXPECT_EQ(again.notes[0].note, "Moved the gate");

    // The same job under a number the server doesn't have: the replace is refused, and the reason
    // reaches the caller through message.
    job.book = 999;
    QString message;
    EXPECT_FALSE(replaceOnServer(job, QString(), &message));
    EXPECT_EQ(message, "Job not found");
}

TEST_F(BookingRequests, NewBookingIsAddedAndLoadsBack)
{
    TZELJob job = load(1002);
    // The reply's answer, kept in answer.
    const auto book = [&job](pugi::xml_document &answer) {
        // The lambda holds job by reference, so the change of customer further down is seen by the
        // second call.
        DespatchCommand request(QStringLiteral("booking"), "booking", QStringLiteral("ADD"), 25);
        request.bday(job.bday)
            .attribute("smartrating", QStringLiteral("true"))
            .attribute("operator", QStringLiteral("anna"));
        job.CreateXMLJob(request.element(), true);
        // A refused booking still counts as sent, so this holds for both calls. The verdict is in
        // the answer's status.
        EXPECT_TRUE(request.send(DCConvention::Sent));
        // The request ends with this lambda, so its answer is copied into the caller's document,
        // and the returned node stays good as long as that document does.
        answer.reset();
        answer.append_copy(request.replyRoot().first_child());
        return answer.document_element();
    };
    pugi::xml_document bookedAnswer;
    const pugi::xml_node booked = book(bookedAnswer);
    ASSERT_EQ(attr(booked, "status"), "BOOKED");
    // The new job's number is known only from the answer, and the load needs it.
    const int number = XMLGetNodeInteger(booked, "book");
    const TZELJob copy = load(number);
    EXPECT_EQ(copy.clno, "ACME");
    EXPECT_EQ(copy.cname, "Acme Pty Ltd");
    // The name comes from the operator attribute on the request.
    EXPECT_EQ(copy.optrB, "anna");
    EXPECT_EQ(copy.driver, 12);
    ASSERT_EQ(copy.Stops.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.Stops[i].SAddress, job.Stops[i].SAddress);
        EXPECT_EQ(copy.Stops[i].SSuburb, job.Stops[i].SSuburb);
        EXPECT_NE(copy.Stops[i].stopid, job.Stops[i].stopid); // stops of its own
        ASSERT_EQ(copy.Stops[i].SServices.size(), job.Stops[i].SServices.size());
        for (std::size_t j = 0; j < job.Stops[i].SServices.size(); ++j)
            EXPECT_EQ(copy.Stops[i].SServices[j].charge, job.Stops[i].SServices[j].charge);
    }

    job.clno = "NOBODY";
    pugi::xml_document refusedAnswer;
    const pugi::xml_node refused = book(refusedAnswer);
    EXPECT_EQ(attr(refused, "status"), "FAILED");
    EXPECT_EQ(attr(refused, "message"), "Unknown customer");
}

TEST_F(BookingRequests, QuoteRepricesTheLines)
{
    TZELJob job = load(1002);
    // The line was loaded as 40 units for 20.00, which is 0.50 a unit, so 50 units should come
    // back as 25.00 with 2.50 GST.
    job.Stops[1].SServices[1].qty = money("50");
    job.Stops[1].SServices[0].charge = money("30.00"); // typed by hand
    job.Stops[1].SServices[0].gst = money("3.00");
    // This flag is what makes the quote leave the typed charge alone. It doesn't protect the
    // driver's pay, so the 1 typed below is replaced by 15.00.
    job.Stops[1].SServices[0].f10 = true;
    job.Stops[1].SServices[0].dpay = money("1");
    ASSERT_TRUE(job.PriceJob());

    const pugi::xml_node sent = lastRequest().child("booking");
    EXPECT_EQ(attr(sent, "command"), "QUOTE");
    EXPECT_EQ(attr(sent, "book"), "1002");
    EXPECT_EQ(attr(sent, "quotebook"), "1002");
    EXPECT_EQ(attr(sent, "bday"), "07012021");
    EXPECT_EQ(attr(sent, "smartrating"), "true");
    EXPECT_EQ(attr(sent, "drno"), "12"); // the whole job follows

    const TService &hand = job.Stops[1].SServices[0];
    EXPECT_EQ(hand.charge, money("30.00"));
    EXPECT_EQ(hand.scharge, money("25.00"));
    EXPECT_EQ(hand.gst, money("3.00")) << "GST follows the kept charge";
    EXPECT_EQ(hand.dpay, money("15.00"));
    const TService &weight = job.Stops[1].SServices[1];
    EXPECT_EQ(weight.charge, money("25.00"));
    EXPECT_EQ(weight.gst, money("2.50"));
    EXPECT_EQ(weight.levy, money("0.50"));
    EXPECT_EQ(weight.qty, money("50"));
    EXPECT_EQ(weight.rateno, 4);

    TZELJob done = load(1003);
    ASSERT_TRUE(done.PriceJob());
    EXPECT_EQ(attr(lastRequest().child("booking"), "command"), "QUOTEWITHDPAY");
    EXPECT_EQ(done.Stops[1].SServices[0].charge, money("270.00"));
}

TEST_F(BookingRequests, HandTypedLineKeepsItsChargeWithMatchingGst)
{
    // For a kept charge the GST is worked out again from that charge, not taken from the reply:
    // 30.00 at 10 percent is 3.00 and at 15 percent 4.50, though the server sent 2.50. When the
    // server sends 0 the line has no GST, and it stays 0.
    const struct {
        double gstValue;
        const char *serverGst;
        const char *gst;
    } cases[] = {{10, "250", "3.00"}, {15, "250", "4.50"}, {10, "0", "0"}};
    for (const auto &c : cases) {
        // The rate is a global setting, so it must be in place before PriceJob reads it.
        PrefGSTValue = c.gstValue;
        script("booking", "booking", "QUOTE", QStringLiteral(
            R"(<zel><booking><stopaddress stopno="1"><service servno="0" code="STD" fee="2500" schfee="2600"
                 gst="%1" pay="1500" levy="50"/></stopaddress></booking></zel>)").arg(QString::fromLatin1(c.serverGst)));
        TZELJob job = load(1001);
        TService &line = job.Stops[1].SServices[0];
        line.charge = money("30.00");
        line.scharge = money("30.00");
        line.f10 = true;
        ASSERT_TRUE(job.PriceJob());
        EXPECT_EQ(line.charge, money("30.00"));
        // The reply offers 26.00 as scheduled charge, and the line keeps its own here too. Pay and
        // levy are still taken from the reply.
        EXPECT_EQ(line.scharge, money("30.00"));
        EXPECT_EQ(line.gst, money(c.gst)) << c.gstValue << " " << c.serverGst;
        EXPECT_EQ(line.dpay, money("15.00"));
        EXPECT_EQ(line.levy, money("0.50"));
    }
}

TEST_F(BookingRequests, FixedPriceJobKeepsItsFirstLines)
{
    TZELJob job = load(1004);
    // Checked first because the rest depends on it: on an ordinary job the quote would be free to
    // replace these charges.
    ASSERT_TRUE(job.IsFixedPrice());
    ASSERT_TRUE(job.PriceJob());
    const TService &fixed = job.Stops[1].SServices[0];
    EXPECT_EQ(fixed.charge, money("20.00")); // the rate table says 25.00
    EXPECT_EQ(fixed.gst, money("2.00"));
    EXPECT_EQ(fixed.dpay, money("12.00"));
    const TService &levy = job.Stops[1].SServices[1];
    EXPECT_EQ(levy.charge, money("3.00"));
    EXPECT_EQ(levy.gst, money("0.30"));
}

TEST_F(BookingRequests, QuoteReplyRulesOnScriptedReplies)
{
    TZELJob job = load(1004); // fixed price
    job.Stops[1].SServices[0].basis = QLatin1Char('E');
    script("booking", "booking", "QUOTE", QStringLiteral(
        R"(<zel><booking STATUS="SUCCESS"><puaddress><service servno="0" code="X" fee="1"/></puaddress>
             <stopaddress stopno="1"><service servno="0" number="9" code="FL" name="Fuel" basis="E" fee="999" gst="123" units="0"/>
               <service servno="3" number="1" code="STD" name="Standard" basis="f" fee="2500" gst="250" pay="1500" units="0" dunits="2"/>
             </stopaddress>
             <stopaddress stopno="2"><service servno="0" code="NO" fee="1"/></stopaddress>
             <stopaddress stopno="1"><service servno="1" code="LATE" fee="1"/></stopaddress></booking></zel>)"));
    ASSERT_TRUE(job.PriceJob());

    // Missing lines are made but missing stops are not, so the job still has two stops after a
    // reply that named stop 2.
    ASSERT_EQ(job.Stops.size(), 2u);
    EXPECT_TRUE(job.Stops[0].SServices.empty()) << "the pickup is not priced";
    const auto &lines = job.Stops[1].SServices;
    // servno is the index of the line, so servno 3 grows the list to four.
    ASSERT_EQ(lines.size(), 4u) << "line 3 made as asked";
    EXPECT_EQ(lines[0].Code, "FL");
    EXPECT_EQ(lines[0].rateno, 9);
    EXPECT_EQ(lines[0].charge, money("20.00")) << "fixed line 0 keeps its charge";
    EXPECT_EQ(lines[0].gst, money("1.23")) << "but an E line takes the GST";
    EXPECT_EQ(lines[0].qty, money("1"));
    EXPECT_EQ(lines[1].Code, "FL") << "stop 2 ends the reading before the later stop 1";
    EXPECT_EQ(lines[3].charge, money("25.00"));
    EXPECT_EQ(lines[3].dpay, money("15.00"));
    EXPECT_EQ(lines[3].basis, QLatin1Char('f'));
    EXPECT_EQ(lines[3].qty, money("1")) << "flat line quoted with no units";
    EXPECT_EQ(lines[3].dqty, money("2"));
}

TEST_F(BookingRequests, QuoteFailures)
{
    TZELJob job = load(1001);
    job.clno = "NOBODY";
    const TZELJob before = job;
    // The result says whether an answer came, not whether prices were set. A caller that needs to
    // know if the job was really priced can't tell from true alone.
    EXPECT_TRUE(job.PriceJob()) << "an error answer prices nothing";
    EXPECT_EQ(job.Stops[1].SServices[0].charge, before.Stops[1].SServices[0].charge);

    hangUp("booking", "booking", "QUOTE");
    job.clno = "ACME";
    // The quantity is changed first, so a charge that is still the old one shows the failed quote
    // touched nothing.
    job.Stops[1].SServices[0].qty = money("3");
    EXPECT_FALSE(job.PriceJob());
    EXPECT_EQ(job.Stops[1].SServices[0].charge, before.Stops[1].SServices[0].charge);
}
